#include "check.h"

#include <string_view>

#include "cosmos.h"
#include "files.h"
#include "master/ether.h"
#include "master/meta/catalogue.h"
#include "printable.h"

namespace {

// Sprite numbers as the sprite maps write them.
constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

// Any frame size serves: the checks read the grid, not the layout.
constexpr int32_t kFrameWidth = 1280;
constexpr int32_t kFrameHeight = 720;

// One sprite number of one set that some cells name but the set lacks.
struct MissingSprite {
    std::string_view what; // "floor", "wall", ...
    std::string_view set;  // the set's directory under "_/sprites/"
    size_t sprite = 0;
    size_t have = 0;
    size_t row = 0;
    size_t col = 0;
    size_t more = 0; // further cells naming the same sprite
};

bool four_digits(const std::string& name) {
    if (name.size() != 4)
        return false;
    for (char c : name)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A sprite set: what its pictures show, its directory under "_/sprites/",
// and how many pictures it holds.
struct SpriteSet {
    std::string_view what;
    std::string_view dir;
    size_t have = 0;
};

// The object set a cell kind draws from; floor and start cells have none.
std::optional<SpriteSet> object_set(CellKind kind, const SpriteCounts& sprites) {
    switch (kind) {
    case CellKind::Wall:
        return SpriteSet{"wall", "walls", sprites.walls};
    case CellKind::Chasm:
        return SpriteSet{"chasm", "chasms", sprites.chasms};
    case CellKind::Exit:
        return SpriteSet{"exit", "exits", sprites.exits};
    case CellKind::Splitter:
        return SpriteSet{"splitter", "splitters", sprites.splitters};
    default:
        return std::nullopt;
    }
}

void note_missing(std::vector<MissingSprite>& missing, MissingSprite found) {
    for (MissingSprite& known : missing) {
        if (known.set == found.set && known.sprite == found.sprite) {
            ++known.more;
            return;
        }
    }
    missing.push_back(found);
}

std::vector<MissingSprite> missing_sprites(const Ether& ether, const SpriteCounts& sprites) {
    const SpriteSet floors{"floor", "floors", sprites.floors};
    std::vector<MissingSprite> missing;
    const auto check = [&](const SpriteSet& set, size_t sprite, size_t r, size_t c) {
        if (sprite >= set.have)
            note_missing(missing, {set.what, set.dir, sprite, set.have, r, c, 0});
    };
    for (size_t r = 0; r < ether.rows; ++r) {
        for (size_t c = 0; c < ether.cols; ++c) {
            const Cell& cell = ether.cell(r, c);
            check(floors, cell.floor_sprite, r, c);
            if (const std::optional<SpriteSet> objects = object_set(cell.kind, sprites))
                check(*objects, cell.object_sprite, r, c);
        }
    }
    return missing;
}

std::string describe(const MissingSprite& m) {
    std::string where = "row " + std::to_string(m.row) + ", column " + std::to_string(m.col);
    if (m.more > 0)
        where += ", and " + std::to_string(m.more) + " more cell" + (m.more > 1 ? "s" : "");
    const char sprite = m.sprite < kAlphabet.size() ? kAlphabet[m.sprite] : '?';
    return std::string(m.what) + " sprite '" + sprite + "' is beyond the " +
           std::to_string(m.have) + " pictures of '_/sprites/" + std::string(m.set) + "' (" +
           where + ")";
}

bool has_kind(const Ether& ether, CellKind kind) {
    for (const Cell& cell : ether.cells)
        if (cell.kind == kind)
            return true;
    return false;
}

// The sound file `name` of `dir`, if it cannot be read.
std::optional<std::string> missing_sound(std::string_view what, const std::string& dir,
                                         const std::string& name) {
    const std::string path = dir + name;
    Res<std::string> bytes = read_file(path);
    if (bytes)
        return std::nullopt;
    return std::string(what) + " '" + visible(name) + "' names no readable file: cannot read '" +
           visible(path) + "': " + bytes.error();
}

} // namespace

SpriteCounts count_sprites() {
    const Cosmos cosmos = Cosmos::new_load(".");
    return {cosmos.floors.size(), cosmos.walls.size(), cosmos.chasms.size(), cosmos.exits.size(),
            cosmos.splitters.size()};
}

std::vector<std::string> check_maze(const MazeRef& ref, const SpriteCounts& sprites) {
    std::vector<std::string> problems;
    if (!four_digits(ref.name))
        problems.push_back("the name '" + visible(ref.name) +
                           "' is not four digits 0-9: the maze chooser fails while it is there");
    if (ref.symlink)
        problems.push_back("a symbolic link: the maze chooser does not list it");
    if (!ref.slot) {
        problems.push_back("the name '" + visible(ref.name) +
                           "' is no maze number: the game cannot load it");
        return problems;
    }
    State state;
    state.i_mazeslot = *ref.slot;
    Res<Ether> loaded = Ether::new_(kFrameWidth, kFrameHeight, ".", state);
    if (!loaded) {
        problems.push_back(visible(loaded.error()));
        return problems;
    }
    const Ether& ether = *loaded;
    for (const MissingSprite& missing : missing_sprites(ether, sprites))
        problems.push_back(describe(missing));
    if (!has_kind(ether, CellKind::Start))
        problems.push_back("no start cell 'P': the player has no mass to move");
    if (!has_kind(ether, CellKind::Exit))
        problems.push_back("no exit 'E': no mass can ever go free");
    if (auto music = missing_sound("music", "_/audio/musics/", ether.music))
        problems.push_back(*music);
    if (auto ambient = missing_sound("ambient", "_/audio/sounds/ambients/", ether.ambient))
        problems.push_back(*ambient);
    return problems;
}

std::optional<std::string> check_catalogue() {
    Res<meta::MazeTitles> titles = meta::build_catalogue("mazes");
    if (titles)
        return std::nullopt;
    return "the maze chooser cannot open: " + visible(titles.error());
}

std::string visible(const std::string& text) {
    return printable(text);
}
