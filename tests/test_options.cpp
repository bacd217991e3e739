// The player's options file: every key optional, a damaged file kept aside,
// and the text scale the frame's height chooses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sys/options.h"
#include "temp_folder.h"

namespace {

// A file that cannot be opened gives an empty string rather than an exception, so a missing file
// shows up as a failed text comparison in the caller.
std::string read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Options loaded(const TempFolder& folder) {
    // The flag starts out true, so the check below can only catch a load that clears it. The
    // damaged file test comes through here too, so the flag must also stay true once the bad file
    // has been moved aside.
    bool writable = true;
    const Options options = Options::load(folder.str(), writable);
    EXPECT_TRUE(writable);
    return options;
}

} // namespace

TEST(OptionsFile, ParsesEachKeyAndRefusesWhatItCannotMean) {
    struct Case {
        const char* json;
        Res<Options> want;
    };
    // Cases that leave out `vol_effects` leave out the last argument too, and so expect
    // kEffectsVolume.
    const auto options = [](bool queue, Palette palette, int32_t scale,
                            int32_t effects = kEffectsVolume) {
        return Res<Options>(Options{queue, palette, scale, effects});
    };
    // Columns count from 1 and point at the first character of the refused value: in
    // `{"text_scale": 99}` the key's quotes span columns 2 to 13, the colon is 14, the space 15
    // and the value starts at 16. The unknown key `comment` is passed over, even with an array as
    // its value.
    const Case cases[] = {
        {"{}", options(false, Palette::Standard, 100)},
        {R"({"queue_moves": true})", options(true, Palette::Standard, 100)},
        {R"({"palette": "high-contrast", "text_scale": "auto"})",
         options(false, Palette::HighContrast, kTextScaleAuto)},
        {R"({"text_scale": 200, "comment": [1, 2]})", options(false, Palette::Standard, 200)},
        {R"({"text_scale": 99})", err("invalid value: `text_scale` 99, expected \"auto\" or 100 to "
                                      "200 at line 1 column 16")},
        {R"({"text_scale": "large"})",
         err("unknown variant `large`, expected one of `auto` at line 1 column 16")},
        {R"({"palette": "neon"})",
         err("unknown variant `neon`, expected one of `standard`, `high-contrast` at line 1 "
             "column 13")},
        {R"({"vol_effects": 0})", options(false, Palette::Standard, 100, 0)},
        {R"({"vol_effects": 101})", err("invalid value: `vol_effects` 101, expected 0 to 100 at "
                                        "line 1 column 17")},
        {R"({"queue_moves": 1})", err("invalid type: integer `1`, expected a boolean at line 1 "
                                      "column 17")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Res<Options> got = Options::parse(c.json);
        // This must be an ASSERT: the branches below read the value or the error of both sides,
        // which is only valid when both hold the same kind.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << (got ? "" : got.error());
        if (got)
            EXPECT_EQ(*got, *c.want);
        else
            EXPECT_EQ(got.error(), c.want.error());
    }
}

TEST(OptionsFile, SavedOptionsLoadBackAndNoFileMeansTheDefaults) {
    TempFolder folder("options");
    EXPECT_EQ(loaded(folder), Options{});
    const Options chosen{true, Palette::HighContrast, kTextScaleAuto, 30};
    ASSERT_TRUE(chosen.save(folder.str()));
    // The whole text is compared, so key order and the lack of spaces count, and the automatic
    // scale must be written as the word `auto`, not as a number.
    EXPECT_EQ(
        read(folder / "options.json"),
        R"({"vol_effects":30,"queue_moves":true,"palette":"high-contrast","text_scale":"auto"})");
    EXPECT_EQ(loaded(folder), chosen);
}

TEST(OptionsFile, ADamagedFileIsKeptAsideWithOneWarning) {
    TempFolder folder("options");
    // The closing parenthesis belongs to the raw string literal, so the text ends after `tru`, 19
    // characters long, and the error at column 20 lies just past its end.
    const std::string damaged = R"({"queue_moves": tru)";
    folder.write("options.json", damaged);
    ::testing::internal::CaptureStderr();
    const Options got = loaded(folder);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, Options{});
    EXPECT_EQ(read(folder / "options.json.bad"), damaged);
    // The file must be moved, not copied: the original name is free afterwards.
    EXPECT_FALSE(std::filesystem::exists(folder / "options.json"));
    const std::string path = (folder / "options.json").string();
    EXPECT_EQ(told, "Warning: cannot load options from '" + path +
                        "': cannot parse options json: invalid value at line 1 column 20; "
                        "kept aside as '" +
                        path + ".bad'\n");
}

TEST(TextScale, FollowsTheFrameHeightWithinItsBounds) {
    struct Case {
        int32_t option, height, percent;
    };
    // The text grows no further than the frame's height allows against 720
    // rows, so that the menu always fits. Automatic: the menu's text 2.2 %
    // of the frame's height at 1080 and 2160 rows.
    const Case cases[] = {
        {kTextScaleAuto, 720, 100},
        {kTextScaleAuto, 1080, 120},
        {kTextScaleAuto, 1440, 160},
        {kTextScaleAuto, 2160, 240},
        {kTextScaleAuto, 4320, 240},
        {150, 360, 100},
        {150, 720, 100},
        {150, 1080, 150},
        {200, 1080, 150},
        {200, 2160, 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_scale_for(c.option, c.height), c.percent) << c.option << " at " << c.height;
}
