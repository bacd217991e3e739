/*
 * Builds each picture set by probing file names instead of listing a directory: it asks for one
 * picture per letter of the sprite alphabet, in that order, until `square_sprite` returns nothing.
 * A picture's index in its set is thus the position of its letter, and a gap in the files hides
 * everything after it. The directed sets work the same way, but need four pictures for each
 * letter.
 */
#include "content/cosmos.h"

#include <optional>
#include <string_view>
#include <utility>

#include "base/sprite_alphabet.h"

namespace {

// Facing letters in facing order: east, north, west, south.
constexpr std::string_view kFacings = "enws";

// The picture at `path`, if it loads and is square. Why a load failed is of
// no use here: the set simply ends.
std::optional<Image> square_sprite(std::string_view data, const std::string& path) {
    Res<Image> image = Image::load(data, path);
    // The failed load is tested first, so the size is only asked of a picture that exists.
    if (!image || image->width() != image->height())
        return std::nullopt;
    return std::move(*image);
}

} // namespace

Cosmos Cosmos::new_load(std::string_view data) {
    Cosmos cosmos;
    cosmos.floors = load_sprites(data, "sprites/floors");
    cosmos.walls = load_sprites(data, "sprites/walls");
    cosmos.chasms = load_sprites(data, "sprites/chasms");
    cosmos.exits = load_sprites(data, "sprites/exits");
    cosmos.splitters = load_sprites(data, "sprites/splitters");
    cosmos.players = load_directed_sprites(data, "sprites/players");
    return cosmos;
}

std::vector<Image> Cosmos::load_sprites(std::string_view data, const std::string& directory) {
    std::vector<Image> sprites;
    for (char c : kSpriteAlphabet) {
        std::optional<Image> sprite = square_sprite(data, directory + "/" + c + ".png");
        if (!sprite)
            break;
        sprites.push_back(std::move(*sprite));
    }
    return sprites;
}

std::vector<std::array<Image, 4>> Cosmos::load_directed_sprites(std::string_view data,
                                                                const std::string& directory) {
    std::vector<std::array<Image, 4>> sets;
    for (char c : kSpriteAlphabet) {
        std::array<Image, 4> set;
        for (size_t facing = 0; facing < kFacings.size(); ++facing) {
            std::optional<Image> sprite =
                square_sprite(data, directory + "/" + c + "_" + kFacings[facing] + ".png");
            // A letter counts only with all four facings: if east, north and west load but south
            // does not, those three are dropped with `set` and only the sets of earlier letters
            // are returned.
            if (!sprite)
                return sets;
            set[facing] = std::move(*sprite);
        }
        sets.push_back(std::move(set));
    }
    return sets;
}
