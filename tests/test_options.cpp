// The player's options file: every key optional, a damaged file kept aside,
// and the text scale the frame's height chooses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sys/options.h"
#include "temp_folder.h"

namespace {

std::string read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(OptionsFile, ParsesEachKeyAndRefusesWhatItCannotMean) {
    struct Case {
        const char* json;
        Res<Options> want;
    };
    const auto options = [](bool queue, Palette palette, int32_t scale) {
        return Res<Options>(Options{queue, palette, scale});
    };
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
        {R"({"queue_moves": 1})", err("invalid type: integer `1`, expected a boolean at line 1 "
                                      "column 17")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Res<Options> got = Options::parse(c.json);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << (got ? "" : got.error());
        if (got)
            EXPECT_EQ(*got, *c.want);
        else
            EXPECT_EQ(got.error(), c.want.error());
    }
}

TEST(OptionsFile, SavedOptionsLoadBackAndNoFileMeansTheDefaults) {
    TempFolder folder("options");
    EXPECT_EQ(Options::load(folder.str()), Options{});
    const Options chosen{true, Palette::HighContrast, kTextScaleAuto};
    ASSERT_TRUE(chosen.save(folder.str()));
    EXPECT_EQ(read(folder / "options.json"),
              R"({"queue_moves":true,"palette":"high-contrast","text_scale":"auto"})");
    EXPECT_EQ(Options::load(folder.str()), chosen);
}

TEST(OptionsFile, ADamagedFileIsKeptAsideWithOneWarning) {
    TempFolder folder("options");
    const std::string damaged = R"({"queue_moves": tru)";
    folder.write("options.json", damaged);
    ::testing::internal::CaptureStderr();
    const Options loaded = Options::load(folder.str());
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded, Options{});
    EXPECT_EQ(read(folder / "options.json.bad"), damaged);
    EXPECT_FALSE(std::filesystem::exists(folder / "options.json"));
    const std::string path = (folder / "options.json").string();
    EXPECT_EQ(told, "Warning: cannot load options from '" + path +
                        "': cannot parse options json: invalid value at line 1 column 20; "
                        "kept aside as '" +
                        path + ".bad'\n");
}

TEST(TextScale, AutomaticFollowsTheFrameHeightWithinItsBounds) {
    struct Case {
        int32_t option, height, percent;
    };
    const Case cases[] = {
        {kTextScaleAuto, 720, 100},
        {kTextScaleAuto, 1080, 100},
        {kTextScaleAuto, 1440, 133},
        {kTextScaleAuto, 2160, 200},
        {kTextScaleAuto, 4320, 200},
        {150, 720, 150},
        {150, 2160, 150},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_scale_for(c.option, c.height), c.percent) << c.option << " at " << c.height;
}
