// The settings file: its parsing rules, and the error chains of loading it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "sys/config.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A complete settings file, one key a line (the keys may come in any order).
const std::string kSettings = R"({
  "lang": "en",
  "window_mode": "Windowed",
  "width": 1280,
  "height": 720,
  "vsync": true,
  "frame_rate": 60,
  "parallel": false,
  "cpu_count_mode": "Physical",
  "mute": true,
  "vol_ambient": 40,
  "vol_music": 7
})";

// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence changes, so `from` has to be text that appears nowhere earlier.
    // "60" works for the frame rate because neither 1280 nor 720 before it contains it.
    size_t at = text.find(from);
    // A miss is recorded without ending the function, and the replace below then throws
    // std::out_of_range because npos lies past the end of the text. A mistyped `from` therefore
    // cannot pass unnoticed as an unchanged document.
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

std::string without_line(const std::string& text, const std::string& key) {
    // The two spaces of indentation are part of the pattern, so the cut starts at the beginning of
    // the line and leaves no stray blanks.
    size_t at = text.find("  \"" + key + "\"");
    return std::string(text).erase(at, text.find('\n', at) + 1 - at);
}

// What a parse gave: the settings in one line, or "error: " and the error.
std::string summary(std::string_view json) {
    Res<Config> config = Config::parse(json);
    // The error must be taken here, before the dereference below, which needs a config that
    // parsed.
    if (!config)
        return "error: " + config.error();
    const Config& c = *config;
    // Enums print as their numbers and booleans as 0 or 1, so one string comparison covers all
    // eleven settings. By the expected lines, Windowed, Fullscreen and FullscreenDesktop are 0, 1
    // and 2, and Logical and Physical are 0 and 1.
    return std::to_string(static_cast<int>(c.window_mode)) + " " + std::to_string(c.width) + "x" +
           std::to_string(c.height) + " vsync=" + std::to_string(c.vsync) +
           " rate=" + std::to_string(c.frame_rate) + " parallel=" + std::to_string(c.parallel) +
           " cpu=" + std::to_string(static_cast<int>(c.cpu_count_mode)) +
           " mute=" + std::to_string(c.mute) + " vol=" + std::to_string(c.vol_ambient) + "/" +
           std::to_string(c.vol_music) + " lang=" + c.lang;
}

// The summary of kSettings without its leading window mode, so a case that changes only the mode
// puts its own digit in front: "2" + kRest for FullscreenDesktop. It has to be kept in step with
// the values in kSettings.
const std::string kRest = " 1280x720 vsync=1 rate=60 parallel=0 cpu=1 mute=1 vol=40/7 lang=en";

TEST(Config, ParsingRules) {
    const std::string modes = "one of `Windowed`, `Fullscreen`, `FullscreenDesktop`";
    const std::string lang = "  \"lang\": \"en\",";
    struct Case {
        std::string name;
        std::string json;
        std::string want;
    };
    // Keys that are not settings are skipped, but their values are still checked: `[1,]` fails at
    // the bracket after the comma, and 1.5e400 fails because it exceeds a double, while -1.5e40
    // passes. In the array form position replaces the key, with lang last. Too few elements are
    // reported at the closing bracket, too many at the first extra element.
    const Case cases[] = {
        {"every key", kSettings, "0" + kRest},
        {"extra keys skipped, whatever they hold",
         replaced(kSettings, lang,
                  lang + "\n  \"comment\": {\"any\": [1, null, \"thing\"]},\n  \"z\": 1.5e400,"),
         "error: number too big to be stored in double at line 4 column 8"},
        {"extra keys skipped, whatever valid JSON they hold",
         replaced(kSettings, lang,
                  lang + "\n  \"comment\": {\"any\": [1, null, \"thing\"]},\n  \"z\": -1.5e40,"),
         "0" + kRest},
        {"extra key must still be valid JSON",
         replaced(kSettings, lang, lang + "\n  \"comment\": [1,],"),
         "error: invalid value at line 3 column 17"},
        {"missing lang", without_line(kSettings, "lang"),
         "error: missing field `lang` at line 12 column 1"},
        {"missing width", without_line(kSettings, "width"),
         "error: missing field `width` at line 12 column 1"},
        {"duplicate key", replaced(kSettings, lang, lang + "\n  \"width\": 640,"),
         "error: duplicate field `width` at line 5 column 3"},
        {"third window mode", replaced(kSettings, "\"Windowed\"", "\"FullscreenDesktop\""),
         "2" + kRest},
        {"variant names are case-sensitive", replaced(kSettings, "\"Windowed\"", "\"fullscreen\""),
         "error: unknown variant `fullscreen`, expected " + modes + " at line 3 column 18"},
        {"variant as an object with null",
         replaced(kSettings, "\"Windowed\"", "{\"Fullscreen\": null}"), "1" + kRest},
        {"variant object with a value",
         replaced(kSettings, "\"Windowed\"", "{\"Fullscreen\": true}"),
         "error: invalid type: boolean `true`, expected null at line 3 column 33"},
        {"integer written with a fraction", replaced(kSettings, "60", "60.0"),
         "error: invalid type: floating point `60.0`, expected i32 at line 7 column 17"},
        {"integer beyond 32 bits", replaced(kSettings, "60", "2147483648"),
         "error: invalid value: integer `2147483648`, expected i32 at line 7 column 17"},
        {"boolean written as a number", replaced(kSettings, "\"mute\": true", "\"mute\": 1"),
         "error: invalid type: integer `1`, expected a boolean at line 10 column 11"},
        {"frame rate of zero", replaced(kSettings, "60", "0"),
         "error: invalid value: `frame_rate` 0, expected 1 to 1000 at line 7 column 17"},
        {"negative frame rate", replaced(kSettings, "60", "-30"),
         "error: invalid value: `frame_rate` -30, expected 1 to 1000 at line 7 column 17"},
        {"frame rate beyond its bound", replaced(kSettings, "60", "2000000000"),
         "error: invalid value: `frame_rate` 2000000000, expected 1 to 1000 at line 7 column 17"},
        {"frame rate at its bound", replaced(kSettings, "60", "1000"),
         "0 1280x720 vsync=1 rate=1000 parallel=0 cpu=1 mute=1 vol=40/7 lang=en"},
        {"frame rate of one", replaced(kSettings, "60", "1"),
         "0 1280x720 vsync=1 rate=1 parallel=0 cpu=1 mute=1 vol=40/7 lang=en"},
        {"negative volume", replaced(kSettings, "\"vol_music\": 7", "\"vol_music\": -10"),
         "error: invalid value: `vol_music` -10, expected 0 to 100 at line 12 column 16"},
        {"volume beyond 100", replaced(kSettings, "\"vol_ambient\": 40", "\"vol_ambient\": 1000"),
         "error: invalid value: `vol_ambient` 1000, expected 0 to 100 at line 11 column 18"},
        {"volumes at their bounds",
         replaced(replaced(kSettings, "\"vol_music\": 7", "\"vol_music\": 0"),
                  "\"vol_ambient\": 40", "\"vol_ambient\": 100"),
         "0 1280x720 vsync=1 rate=60 parallel=0 cpu=1 mute=1 vol=100/0 lang=en"},
        {"array of eleven",
         "[\"FullscreenDesktop\", 800, 600, false, 30, true, \"Logical\", false, 100, 100, "
         "\"fr\"]",
         "2 800x600 vsync=0 rate=30 parallel=1 cpu=0 mute=0 vol=100/100 lang=fr"},
        {"array of ten",
         "[\"FullscreenDesktop\", 800, 600, false, 30, true, \"Logical\", false, 100, 100]",
         "error: invalid length 10, expected an array of 11 elements at line 1 column 76"},
        {"array of twelve",
         "[\"Windowed\", 800, 600, false, 30, true, \"Logical\", false, 100, 100, \"fr\", 1]",
         "error: too many elements, expected an array of 11 elements at line 1 column 75"},
        {"array with frame rate zero",
         "[\"Windowed\", 800, 600, false, 0, true, \"Logical\", false, 100, 100, \"fr\"]",
         "error: invalid value: `frame_rate` 0, expected 1 to 1000 at line 1 column 31"},
        {"trailing garbage", kSettings + "\n}",
         "error: trailing characters after the value at line 14 column 1"},
        {"two documents", kSettings + " {}",
         "error: trailing characters after the value at "
         "line 13 column 3"},
        {"white space around", "\n\t " + kSettings + "\r\n\n", "0" + kRest},
        {"not a record", "\"Windowed\"",
         "error: invalid type: string \"Windowed\", expected a record: an object or an array "
         "at line 1 column 1"},
        {"empty text", "", "error: the document is empty at line 1 column 1"},
    };
    // A failing case does not stop the loop, and the document is printed with it so that the line
    // and column can be counted.
    for (const Case& c : cases)
        EXPECT_EQ(summary(c.json), c.want) << c.name << "\n" << c.json;
}

// A player's folder of the test's own, so that "config.json" is the test's.
class ConfigLoad : public ::testing::Test {
  protected:
    // Writing again replaces the earlier text, so one test can go through several documents.
    void write(const std::string& text) { m_dir.write("config.json", text); }
    Res<Config> load() const { return Config::load(m_dir.str()); }

    // GoogleTest builds a new fixture object for each test, so each starts without a config.json.
    // The missing-file check and the count of files left behind both rely on that.
    TempFolder m_dir{"config"};
};

// Fullscreen differs from the Windowed of kSettings, so the value checked has to come from the
// edited text.
TEST_F(ConfigLoad, ReadsTheFileInThePlayersFolder) {
    write(replaced(kSettings, "\"Windowed\"", "\"Fullscreen\""));
    Res<Config> config = load();
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->window_mode, WindowMode::Fullscreen);
    EXPECT_EQ(config->lang, "en");
}

// The steps share one folder and their order matters: the missing file has to be checked before
// anything is created. Each error is a prefix naming the failed stage, reading or parsing,
// followed by the cause.
TEST_F(ConfigLoad, ErrorChains) {
    Res<Config> missing = load();
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "cannot read config file: No such file or directory");

    // A directory under the file's name exists but cannot be read as a file, which gives a
    // different system error from a missing one.
    fs::create_directory(m_dir / "config.json");
    Res<Config> directory = load();
    ASSERT_FALSE(directory);
    EXPECT_EQ(directory.error(), "cannot read config file: Is a directory");
    // The directory has to go first, since no file can be written under a name it occupies.
    fs::remove(m_dir / "config.json");

    write(replaced(kSettings, "60", "60.0"));
    Res<Config> bad = load();
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "cannot parse config json: invalid type: floating point `60.0`, "
                           "expected i32 at line 7 column 17");

    // A value outside its range is refused during parsing as well, so it carries the same prefix
    // as a value of the wrong type.
    write(replaced(kSettings, "60", "0"));
    Res<Config> zero = load();
    ASSERT_FALSE(zero);
    EXPECT_EQ(zero.error(), "cannot parse config json: invalid value: `frame_rate` 0, expected 1 "
                            "to 1000 at line 7 column 17");
}

} // namespace

// The settings page writes its changes back into the player's own file:
// only the changed values' text is replaced; every other key, its value,
// the order and the spacing stay, in either form of the file.
TEST_F(ConfigLoad, WriteBackChangesOnlyTheEditedValues) {
    // Built to mislead a plain text search: the comment holds its own "lang" and "width" and a
    // brace inside a string, the note has escaped quotes, and the spacing is uneven. Only the
    // top-level keys may be matched.
    const std::string object = R"({
  "lang": "en",   "comment": {"lang": "xx", "width": [1e2, "}"]},
  "window_mode": {"Windowed": null},
  "width": 1280, "height": 720,
  "vsync": true, "frame_rate": 60, "parallel": false,
  "cpu_count_mode": "Physical", "mute": true,
  "vol_ambient": 40, "vol_music": 7, "note": "say \"hi\""
})";
    // There are no keys to look for here, so an edit has to be turned into a position: "lang"
    // means the eleventh element.
    const std::string array =
        R"([ "Windowed", 1280, 720, true, 60, false, "Logical", true, 40, 7, "en" ])";
    struct Case {
        const char* name;
        std::string before;
        // Each edit is a key and the raw JSON text of its new value, so a string brings its own
        // quotes.
        std::vector<json::Edit> edits;
        std::string after;
    };
    // The edits need not follow the order of the file: vol_music comes before lang here. Some
    // change the length of the text, such as 720 to 1080, which moves every value behind it by one
    // character.
    const Case cases[] = {
        {"object, scalars",
         object,
         {{"vol_music", "30"}, {"lang", "\"de\""}, {"mute", "false"}},
         replaced(replaced(replaced(object, "\"vol_music\": 7", "\"vol_music\": 30"),
                           "\"lang\": \"en\"", "\"lang\": \"de\""),
                  "\"mute\": true", "\"mute\": false")},
        {"object, an enum in its object form",
         object,
         {{"window_mode", "\"FullscreenDesktop\""}},
         replaced(object, R"({"Windowed": null})", "\"FullscreenDesktop\"")},
        {"array",
         array,
         {{"width", "1920"}, {"height", "1080"}, {"lang", "\"de\""}},
         R"([ "Windowed", 1920, 1080, true, 60, false, "Logical", true, 40, 7, "de" ])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.before);
        const Res<std::string> written = Config::write_back(m_dir.str(), c.edits);
        ASSERT_TRUE(written) << written.error();
        EXPECT_EQ(*written, c.before) << "the text it replaced";
        std::ifstream in(m_dir / "config.json");
        // The stream buffer iterator does not skip white space, so spacing and line breaks are
        // part of the comparison.
        const std::string after((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(after, c.after);
        EXPECT_TRUE(load()) << "the file still starts the game";
    }
}

TEST_F(ConfigLoad, WriteBackNeverLeavesAFileTheGameRefuses) {
    // Written once only: each refused edit must leave this text in place for the next one to start
    // from.
    write(kSettings);
    const std::vector<json::Edit> refused[] = {
        {{"frame_rate", "0"}},                    // the game would not start with it
        {{"no_such_key", "1"}},                   // nothing to change
        {{"vol_music", "\"loud\""}},              // not a number
        {{"vol_music", "1"}, {"vol_music", "2"}}, // one value, two changes
    };
    for (const auto& edits : refused) {
        EXPECT_FALSE(Config::write_back(m_dir.str(), edits)) << edits[0].first;
        std::ifstream in(m_dir / "config.json");
        // Compared after each refusal, so a damaged file is noticed at the edit that caused it.
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), kSettings);
    }
    // Nothing was left beside it: the file is replaced whole or not at all.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_dir.path()))
        ++files;
    // The one entry is config.json itself; a temporary file left by any of the four attempts would
    // raise the count.
    EXPECT_EQ(files, 1u);
}
