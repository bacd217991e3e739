// Sprite sets: the longest run of loadable square pictures from "0" on, and
// the player sets that need all four facings. Pictures are written into a
// fresh data folder for each test.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <spng.h>

#include "content/cosmos.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Each test writes PNG files under "_" in its temporary folder, loads them back through Cosmos and
// checks how many sprites came back. Where order matters, each picture gets its own red byte,
// which is compared after loading. The folder names given to the loaders leave out the "_" that
// the writing helpers add. Loading reads the disk anew, so a test can add or remove files and load
// again to see the difference.
class CosmosTest : public testing::Test {
  protected:
    // A w x h PNG at "_/<path>", every pixel opaque with the given red: the
    // red byte tells the pictures apart after loading.
    void picture(const std::string& path, uint32_t w, uint32_t h, uint8_t red = 0) {
        const fs::path file = m_dir / "_" / path;
        fs::create_directories(file.parent_path());
        std::vector<uint8_t> rgba;
        for (uint32_t i = 0; i < w * h; ++i)
            rgba.insert(rgba.end(), {red, 0, 0, 255});
        spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
        // Without this option the encoder keeps no buffer of its own, and spng_get_png_buffer
        // below would have nothing to hand over.
        spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
        spng_ihdr ihdr{};
        ihdr.width = w;
        ihdr.height = h;
        ihdr.bit_depth = 8;
        ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
        spng_set_ihdr(ctx, &ihdr);
        // SPNG_FMT_PNG takes the pixels in the layout the header declares, so rgba must hold
        // exactly w * h * 4 bytes. A failed ASSERT returns from picture() only: the calling test
        // is marked failed but runs on.
        ASSERT_EQ(
            spng_encode_image(ctx, rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
            0);
        size_t size = 0;
        int error = 0;
        void* png = spng_get_png_buffer(ctx, &size, &error);
        ASSERT_EQ(error, 0);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a loader opens it. An existing file is replaced.
        std::ofstream(file, std::ios::binary).write(static_cast<const char*>(png), size);
        // The buffer passes to the caller, and freeing the context does not release it.
        free(png);
        spng_ctx_free(ctx);
    }

    void text_file(const std::string& path) { m_dir.write(fs::path("_") / path, "not a picture"); }

    std::vector<Image> sprites(const std::string& dir) const {
        return Cosmos::load_sprites(m_dir.str(), dir);
    }
    std::vector<std::array<Image, 4>> directed_sprites(const std::string& dir) const {
        return Cosmos::load_directed_sprites(m_dir.str(), dir);
    }

    // The framework builds a new fixture for each test, so several tests can fill
    // "sprites/players" without seeing each other's files.
    TempFolder m_dir{"cosmos"};
};

// The red byte (pixel byte 2) of each sprite, in order.
std::vector<int> reds(const std::vector<Image>& sprites) {
    std::vector<int> out;
    out.reserve(sprites.size());
    // Red is written as byte 0 but read as byte 2, since loaded pixels hold blue first. The other
    // two colours are 0, so an unswapped picture would read 0.
    for (const Image& image : sprites)
        out.push_back(image.pixels()[2]);
    return out;
}

} // namespace

TEST_F(CosmosTest, PlainSetIsTheRunFromZero) {
    for (char c : std::string("01234"))
        picture(std::string("sprites/floors/") + c + ".png", 4, 4, static_cast<uint8_t>(c));
    EXPECT_EQ(reds(sprites("sprites/floors")), (std::vector<int>{'0', '1', '2', '3', '4'}));

    // A file beyond a gap is never looked at; filling the gap finds it.
    picture("sprites/floors/6.png", 4, 4);
    // 0 to 4 are present and 5 is missing, so 6 does not count; once 5 exists the run is 0 to 6,
    // seven sprites.
    EXPECT_EQ(sprites("sprites/floors").size(), 5u);
    picture("sprites/floors/5.png", 4, 4);
    EXPECT_EQ(sprites("sprites/floors").size(), 7u);
}

TEST_F(CosmosTest, PlainSetEndsAtTheFirstUnusablePicture) {
    // Sprites 0, 1, 3 and 4 are fine; sprite 2 is missing or spoilt.
    const auto make_set = [this](const std::string& dir) {
        // With four good pictures around the gap, a loader that skipped a bad one would return 4
        // instead of 2.
        for (char c : std::string("0134"))
            picture(dir + "/" + c + ".png", 8, 8);
    };
    make_set("sprites/a");
    EXPECT_EQ(sprites("sprites/a").size(), 2u) << "0, 1, 3 present gives 2";

    make_set("sprites/b");
    // This picture decodes without error, so only its shape can end the set.
    picture("sprites/b/2.png", 32, 31);
    EXPECT_EQ(sprites("sprites/b").size(), 2u) << "a 32 x 31 picture ends the set";

    make_set("sprites/c");
    text_file("sprites/c/2.png");
    EXPECT_EQ(sprites("sprites/c").size(), 2u) << "an unreadable picture ends it";

    make_set("sprites/d");
    picture("sprites/d/2.png", 5, 5);
    EXPECT_EQ(sprites("sprites/d").size(), 5u) << "sizes may differ between sprites";
}

TEST_F(CosmosTest, PlainSetUsesTheLowerCaseAlphabetUpTo36) {
    const std::string alphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (char c : alphabet.substr(0, 10))
        picture(std::string("sprites/walls/") + c + ".png", 2, 2);
    picture("sprites/walls/A.png", 2, 2);
    EXPECT_EQ(sprites("sprites/walls").size(), 10u) << "upper case is never looked for";

    // Writes 0 to 9 again, now with red equal to the index, and adds a to z.
    for (size_t k = 0; k < alphabet.size(); ++k)
        picture(std::string("sprites/walls/") + alphabet[k] + ".png", 2, 2,
                static_cast<uint8_t>(k));
    const std::vector<Image> all = sprites("sprites/walls");
    // Stops here on a wrong count, as back() on an empty vector is undefined.
    ASSERT_EQ(all.size(), 36u);
    EXPECT_EQ(reds(all).back(), 35) << "sprite 35 is z.png";
    EXPECT_TRUE(sprites("sprites/nowhere").empty());
}

TEST_F(CosmosTest, DirectedSetsNeedAllFourFacings) {
    // A letter's position here is also its slot in the loaded array: "1_w" gets red 1 * 10 + 2 =
    // 12 and is expected at sets[1][2].
    const std::string facings = "enws";
    // Sets 0, 1 and 3 complete, set 2 without its south picture.
    for (int k : {0, 1, 2, 3})
        for (size_t f = 0; f < facings.size(); ++f) {
            if (k == 2 && facings[f] == 's')
                continue;
            picture("sprites/players/" + std::to_string(k) + "_" + facings[f] + ".png", 6, 6,
                    static_cast<uint8_t>(k * 10 + f));
        }
    const auto sets = directed_sprites("sprites/players");
    // Set 3 is complete but lies beyond the broken set 2, so it does not count.
    ASSERT_EQ(sets.size(), 2u) << "a set missing one facing ends the sets";
    for (size_t k = 0; k < sets.size(); ++k)
        for (size_t f = 0; f < 4; ++f)
            EXPECT_EQ(sets[k][f].pixels()[2], k * 10 + f) << "set " << k << " facing " << f;
}

TEST_F(CosmosTest, DirectedSetEndsAtANonSquareFacing) {
    for (const char* name : {"0_e", "0_n", "0_w", "0_s", "1_e", "1_n", "1_s"})
        picture(std::string("sprites/players/") + name + ".png", 6, 6);
    // All four facings of set 1 exist, so only the shape of this one can rule the set out; set 0
    // stays.
    picture("sprites/players/1_w.png", 6, 7);
    EXPECT_EQ(directed_sprites("sprites/players").size(), 1u);
    EXPECT_TRUE(directed_sprites("sprites/none").empty());
}

// The six sets come from their own directories under "sprites"; a missing
// directory gives an empty set and no failure.
TEST_F(CosmosTest, NewLoadReadsEverySet) {
    const char* plain[] = {"floors", "walls", "chasms", "exits", "splitters"};
    // Folder number `set` gets set + 1 pictures, from 1 for floors to 5 for splitters, so two
    // plain sets loaded from each other's folders would show in the counts.
    for (size_t set = 0; set < 5; ++set)
        for (size_t k = 0; k <= set; ++k)
            picture("sprites/" + std::string(plain[set]) + "/" + std::to_string(k) + ".png", 3, 3);
    for (const char* name : {"0_e", "0_n", "0_w", "0_s"})
        picture(std::string("sprites/players/") + name + ".png", 3, 3);
    const Cosmos cosmos = Cosmos::new_load(m_dir.str());
    EXPECT_EQ(cosmos.floors.size(), 1u);
    EXPECT_EQ(cosmos.walls.size(), 2u);
    EXPECT_EQ(cosmos.chasms.size(), 3u);
    EXPECT_EQ(cosmos.exits.size(), 4u);
    EXPECT_EQ(cosmos.splitters.size(), 5u);
    EXPECT_EQ(cosmos.players.size(), 1u);

    fs::remove_all(m_dir / "_");
    const Cosmos empty = Cosmos::new_load(m_dir.str());
    EXPECT_TRUE(empty.floors.empty() && empty.walls.empty() && empty.chasms.empty() &&
                empty.exits.empty() && empty.splitters.empty() && empty.players.empty());
}
