// The font set: the description file's rules, the role contexts of every
// failure, and no font left open when loading stops half way.
#include <gtest/gtest.h>

#include <SDL_ttf.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/folders.h"
#include "content/fonts_desc.h"
#include "content/fontset.h"
#include "font_folder.h"
#include "sys/video/font_context.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using sys::video::FontContextHandle;

namespace {

// Each test has a data folder of its own whose "_/fonts/" holds two DejaVu
// fonts, with the text engine up.
class FontsetTest : public FontFolderTest {
  protected:
    FontsetTest() : FontFolderTest("fontset") {}
    // The engine has to be running before a test opens a font, because TTF_OpenFont fails until
    // SDL_ttf is initialised.
    void SetUp() override {
        FontFolderTest::SetUp();
        start_engine();
    }
    // Drops the fixture's own hold on the engine. A font set local to a test body is destroyed
    // before this runs, so its fonts have let go by then.
    void TearDown() override { m_context.reset(); }
    void describe(const std::string& json) const { m_dir.write("_/fonts/fonts.json", json); }
    Res<Fontset> load() const { return Fontset::load_fonts(m_context, m_dir.str()); }
    // A description with the five roles' entries in order.
    static std::string five(const std::string& system, const std::string& meta,
                            const std::string& maze_title, const std::string& states,
                            const std::string& player, const std::string& extra = "") {
        return "{" + extra + "\"system\": " + system + ", \"meta\": " + meta +
               ", \"maze_title\": " + maze_title + ", \"states_distribution\": " + states +
               ", \"player_distribution\": " + player + "}";
    }
    // The file name goes in without escaping, so it must not hold quotes or backslashes.
    static std::string font(const std::string& file, int size) {
        return "{\"file\": \"" + file + "\", \"size\": " + std::to_string(size) + "}";
    }
    // The line height of `file` at `size`, straight from the engine.
    int engine_height(const std::string& file, int size) const {
        // Opened through SDL_ttf directly rather than through a font set, so this font does not
        // show up in the use count of m_context.
        TTF_Font* font = TTF_OpenFont(in_data("_/fonts/" + file).c_str(), size);
        EXPECT_NE(font, nullptr) << TTF_GetError();
        // The check above is an EXPECT because gtest's ASSERT macros need a function returning
        // void. After a failed open the -1 cannot equal a real line height, so the caller's
        // comparison fails too.
        const int height = font ? TTF_FontHeight(font) : -1;
        if (font)
            TTF_CloseFont(font);
        return height;
    }
};

} // namespace

TEST_F(FontsetTest, FiveRolesFromOneFileAtDifferentSizes) {
    describe(five(font("sans.ttf", 10), font("sans.ttf", 14), font("sans.ttf", 20),
                  font("sans.ttf", 28), font("sans.ttf", 40)));
    auto set = load();
    ASSERT_TRUE(set) << set.error();
    // All five sizes differ, so a role given another role's font shows up as a wrong height.
    const std::pair<FontSlot, int> roles[] = {
        {FontSlot::System, 10},
        {FontSlot::Meta, 14},
        {FontSlot::MazeTitle, 20},
        {FontSlot::StatesDistribution, 28},
        {FontSlot::PlayerDistribution, 40},
    };
    for (const auto& [slot, size] : roles)
        EXPECT_EQ(set->get(slot).height(), engine_height("sans.ttf", size)) << size;
    // Five independent fonts, each holding the engine up.
    EXPECT_EQ(m_context.use_count(), 6);
}

TEST_F(FontsetTest, DescriptionFormsThatLoad) {
    // The roles may come as an array in the order system, meta, maze title, states, player. Each
    // entry may be a [file, size] pair or an object with its keys in either order, and the two
    // forms mix freely.
    const std::string arrays = "[[\"mono.ttf\", 11], [\"sans.ttf\", 12], {\"size\": 13, \"file\": "
                               "\"sans.ttf\"}, [\"mono.ttf\", 14], [\"sans.ttf\", 15]]";
    // An unknown key beside the roles is skipped together with its nested value.
    const std::string extra_key =
        five(font("mono.ttf", 11), font("sans.ttf", 12), font("sans.ttf", 13), font("mono.ttf", 14),
             font("sans.ttf", 15), "\"comment\": [1, {\"x\": null}], ");
    // An unknown key inside a role's object is skipped in the same way.
    const std::string extra_inner = five(font("mono.ttf", 11), font("sans.ttf", 12),
                                         "{\"file\": \"sans.ttf\", \"bold\": true, \"size\": 13}",
                                         font("mono.ttf", 14), font("sans.ttf", 15));
    // All three texts describe the same five fonts, so one set of expectations serves them all.
    // The first, middle and last roles are enough to reveal a shift in the order.
    for (const std::string& json : {arrays, extra_key, extra_inner}) {
        describe(json);
        auto set = load();
        ASSERT_TRUE(set) << json << "\n" << set.error();
        EXPECT_EQ(set->get(FontSlot::System).height(), engine_height("mono.ttf", 11)) << json;
        EXPECT_EQ(set->get(FontSlot::MazeTitle).height(), engine_height("sans.ttf", 13)) << json;
        EXPECT_EQ(set->get(FontSlot::PlayerDistribution).height(), engine_height("sans.ttf", 15))
            << json;
    }
}

TEST_F(FontsetTest, FailuresCarryTheirContexts) {
    struct Case {
        const char* what;
        std::string json; // empty: no description file at all
        std::string expected;
    };
    const std::string ok = font("sans.ttf", 12);
    // Each test has a folder of its own, so the path in the engine's message is built at run time.
    const std::string nope = "Couldn't open " + in_data("_/fonts/nope.ttf");
    // The expected columns follow from the exact spacing that font() and five() write. The usual
    // entry is 32 characters long, so four of them in an array take 1 + 4 * 32 + 3 * 2 + 1 = 136
    // characters, and the length error is reported at the closing bracket. Changing a space in
    // either helper moves these numbers.
    const Case cases[] = {
        {"no description", "", "cannot read fonts file: No such file or directory"},
        {"missing role",
         "{\"system\": " + ok + ", \"meta\": " + ok + ", \"maze_title\": " + ok +
             ", \"states_distribution\": " + ok + "}",
         "cannot parse fonts json: missing field `player_distribution` at line 1 column 191"},
        {"fractional size", five(ok, ok, "{\"file\": \"sans.ttf\", \"size\": 12.5}", ok, ok),
         "cannot parse fonts json: invalid type: floating point `12.5`, expected i32 at line 1 "
         "column 131"},
        {"role twice", five(ok, ok, ok, ok, ok, "\"meta\": " + ok + ", "),
         "cannot parse fonts json: duplicate field `meta` at line 1 column 88"},
        {"missing file key", five(ok, "{\"size\": 12}", ok, ok, ok),
         "cannot parse fonts json: missing field `file` at line 1 column 65"},
        {"four roles as an array", "[" + ok + ", " + ok + ", " + ok + ", " + ok + "]",
         "cannot parse fonts json: invalid length 4, expected an array of 5 elements at line 1 "
         "column 136"},
        {"size out of range",
         five(ok, ok, ok, ok, "{\"file\": \"sans.ttf\", \"size\": 2147483648}"),
         "cannot parse fonts json: invalid value: integer `2147483648`, expected i32 at line 1 "
         "column 245"},
        {"system file missing", five(font("nope.ttf", 12), ok, ok, ok, ok),
         "cannot load System font: " + nope},
        {"meta file missing", five(ok, font("nope.ttf", 12), ok, ok, ok),
         "cannot load Meta font: " + nope},
        {"maze title file missing", five(ok, ok, font("nope.ttf", 12), ok, ok),
         "cannot load Maze Title font: " + nope},
        {"states file missing", five(ok, ok, ok, font("nope.ttf", 12), ok),
         "cannot load States Distribution font: " + nope},
        {"player file missing", five(ok, ok, ok, ok, font("nope.ttf", 12)),
         "cannot load Player Distribution font: " + nope},
    };
    // The last five cases fail one role later each time. With the player file missing, four fonts
    // are already open and must be released again, leaving only the fixture's reference.
    for (const Case& c : cases) {
        // Removing a file that is not there is no error for fs::remove, so the first case needs no
        // special treatment. It also keeps one case's description from reaching the next.
        fs::remove(m_dir / "_" / "fonts" / "fonts.json");
        if (!c.json.empty())
            describe(c.json);
        auto set = load();
        ASSERT_FALSE(set) << c.what;
        EXPECT_EQ(set.error(), c.expected) << c.what;
        // Every font opened before the failure was closed again: none still
        // holds the engine.
        EXPECT_EQ(m_context.use_count(), 1) << c.what;
    }
}

TEST_F(FontsetTest, ADirectoryInPlaceOfTheDescriptionCannotBeRead) {
    // On Linux a directory can be opened for reading and only the read itself fails, so this
    // covers a different failure from the missing file above.
    fs::create_directory(m_dir / "_" / "fonts" / "fonts.json");
    auto set = load();
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error(), "cannot read fonts file: Is a directory");
}

// The keys are shuffled, yet in_role_order() must list the roles in their fixed order. The size -3
// gets through because parsing only asks for a 32-bit integer, not a positive one.
TEST(FontsDesc, ParsesEachRoleIntoItsField) {
    auto desc = FontsDesc::parse(R"({"player_distribution": ["p.ttf", 5], "system": ["s.ttf", 1],
        "meta": ["m.ttf", 2], "maze_title": ["t.ttf", -3], "states_distribution": ["d.ttf", 4]})");
    ASSERT_TRUE(desc) << desc.error();
    std::string order;
    for (const FontDesc* role : desc->in_role_order())
        order += role->file + ":" + std::to_string(role->size) + " ";
    EXPECT_EQ(order, "s.ttf:1 m.ttf:2 t.ttf:-3 d.ttf:4 p.ttf:5 ");
}
