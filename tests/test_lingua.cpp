// The language table: loading files into it with every failure message,
// members visited in byte order of their names, and the look-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/folders.h"
#include "content/lingua.h"
#include "temp_folder.h"
#include "json/reader.h"

namespace fs = std::filesystem;

namespace {

// Each test has a data folder of its own holding "_/lingua/en/".
class LinguaTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(m_dir / "_" / "lingua" / "en"); }
    void write(const std::string& name, const std::string& content) const {
        m_dir.write("_/lingua/en/" + name + ".json", content);
    }
    // A table for `lang` that reads from the test's data folder.
    Lingua table(const std::string& lang) const { return Lingua(lang, m_dir.str()); }
    // The file `name` of `lang` quoted, as the errors name it.
    std::string file(const std::string& lang, const std::string& name) const {
        return "'" + in_folder(m_dir.str(), "_/lingua/" + lang + "/" + name + ".json") + "'";
    }
    static std::string error_of(const Res<void>& outcome) {
        return outcome ? std::string("<success>") : outcome.error();
    }

    TempFolder m_dir{"lingua"};
    const std::string m_states = file("en", "states");
};

} // namespace

TEST_F(LinguaTest, LoadOutcomes) {
    struct Case {
        const char* what;
        std::string json;
        std::string expected; // the whole error, or "<success>"
    };
    const std::string not_object = "cannot load " + m_states + ": content is not a json object";
    const auto not_string = [this](const std::string& id) {
        return "cannot load " + m_states + ": value for '" + id + "' key is not a string";
    };
    const Case cases[] = {
        {"empty object", "{}", "<success>"},
        {"white space around", " \n{ \"a\" : \"b\" }\n ", "<success>"},
        {"array", "[\"a\", \"b\"]", not_object},
        {"string", "\"meta\"", not_object},
        {"number", "12", not_object},
        {"null member", R"({"ok": "x", "nil": null})", not_string("nil")},
        {"number member", R"({"n": 3})", not_string("n")},
        {"bool member", R"({"t": true})", not_string("t")},
        {"array member", R"({"arr": ["x"]})", not_string("arr")},
        {"object member", R"({"obj": {"x": "y"}})", not_string("obj")},
        // Of several bad members the first by name is reported, byte-wise:
        // 'B' (0x42) before 'b' (0x62), and 'z' before the two-byte 'é'.
        {"first bad by name", R"({"b": 1, "B": null, "c": "fine"})", not_string("B")},
        {"byte order beyond ascii", R"({"é": 1, "z": 2})", not_string("z")},
        {"bad member named with an escape", R"({"\u0041x": 1, "b": 2})", not_string("Ax")},
    };
    for (const Case& c : cases) {
        write("states", c.json);
        Lingua lingua = table("en");
        EXPECT_EQ(error_of(lingua.load({"states"})), c.expected) << c.what;
    }
}

TEST_F(LinguaTest, ReadAndParseFailuresCarryThePath) {
    Lingua lingua = table("en");
    EXPECT_EQ(error_of(lingua.load({"states"})),
              "cannot read " + m_states + ": No such file or directory");

    // Another language reads only its own directory.
    write("states", R"({"a": "b"})");
    Lingua german = table("de");
    EXPECT_EQ(error_of(german.load({"states"})),
              "cannot read " + file("de", "states") +
                  ": No such file or directory (there is no language 'de'; the languages "
                  "present are: en)");

    // The reader's own description follows the context; a syntax error
    // after a top-level array is still a parse error, not "content is not a
    // json object".
    const std::pair<std::string, std::string> broken[] = {
        {"{\"a\": \"b\",}", "missing a name for object member at line 1 column 11"},
        {"[1, 2", "missing a comma or ']' after an array element at line 1 column 6"},
        {"{\"a\": \"b\"} x", "trailing characters after the value at line 1 column 12"},
        {"", "the document is empty at line 1 column 1"},
    };
    for (const auto& [json, reader_error] : broken) {
        write("states", json);
        EXPECT_EQ(error_of(lingua.load({"states"})),
                  "cannot parse " + m_states + ": " + reader_error)
            << json;
    }
}

TEST_F(LinguaTest, MembersLoadInNameOrderUntilTheFirstBadOne) {
    write("states", R"({"c": "3", "b": null, "a": "1"})");
    Lingua lingua = table("en");
    EXPECT_EQ(error_of(lingua.load({"states"})),
              "cannot load " + m_states + ": value for 'b' key is not a string");
    EXPECT_EQ(lingua.get("a"), std::optional<std::string>("1"));
    EXPECT_EQ(lingua.get("c"), std::nullopt);
}

TEST_F(LinguaTest, AnIdFromTwoFilesIsRefusedNamingTheSecondFile) {
    write("states", R"({"hud title": "old one", "only states": "s"})");
    write("meta", R"({"a first": "m", "hud title": "new one", "z last": "z"})");
    Lingua lingua = table("en");
    EXPECT_EQ(error_of(lingua.load({"states", "meta"})),
              "cannot load " + file("en", "meta") +
                  ": cannot add (id 'hud title' -> text 'new "
                  "one'), because (id 'hud title' -> text 'old one') already exists");
    EXPECT_EQ(lingua.get("hud title"), std::optional<std::string>("old one"));
    EXPECT_EQ(lingua.get("a first"), std::optional<std::string>("m"));
    EXPECT_EQ(lingua.get("z last"), std::nullopt);

    // A new table, as a new episode makes, loads both files again.
    write("meta", R"({"menu": "m"})");
    Lingua next = table("en");
    EXPECT_EQ(error_of(next.load({"states"})), "<success>");
    EXPECT_EQ(error_of(next.load({"meta"})), "<success>");
    EXPECT_EQ(error_of(next.load({"meta"})), "cannot load " + file("en", "meta") +
                                                 ": cannot add (id 'menu' -> text 'm'), because "
                                                 "(id 'menu' -> text 'm') already exists");
}

TEST_F(LinguaTest, LoadStopsAtTheFirstFailingName) {
    write("meta", R"({"m": "x"})");
    Lingua lingua = table("en");
    EXPECT_EQ(error_of(lingua.load({"states", "meta"})),
              "cannot read " + m_states + ": No such file or directory");
    EXPECT_EQ(lingua.get("m"), std::nullopt);
}

TEST_F(LinguaTest, TextsAreKeptAsDecoded) {
    write("states", R"({"twice": "first", "empty": "", "twice": "second",)"
                    R"( "esc": "a\"b\u00e9\n", "spaced": "  x  "})");
    Lingua lingua = table("en");
    ASSERT_EQ(error_of(lingua.load({"states"})), "<success>");
    EXPECT_EQ(lingua.get("twice"), std::optional<std::string>("second"));
    EXPECT_EQ(lingua.get("empty"), std::optional<std::string>(""));
    EXPECT_EQ(lingua.get("esc"), std::optional<std::string>("a\"b\xc3\xa9\n"));
    EXPECT_EQ(lingua.get("spaced"), std::optional<std::string>("  x  "));
    EXPECT_EQ(lingua.get_or_echo("empty"), "");
    EXPECT_EQ(lingua.get_or_echo("twice"), "second");
}

TEST_F(LinguaTest, MissingIdsAreAbsentOrEchoed) {
    Lingua lingua = table("en");
    EXPECT_EQ(lingua.lang(), "en");
    EXPECT_EQ(lingua.get("meta menu quit"), std::nullopt);
    EXPECT_EQ(lingua.get_or_echo("meta menu quit"), "{meta menu quit}");
    EXPECT_EQ(lingua.get_or_echo(""), "{}");
}

// An echo is kept with the table so that asking again costs nothing; it must
// never hide a text that a later load brings.
TEST_F(LinguaTest, AKeptEchoGivesWayToALaterText) {
    write("states", R"({"states moves": "Moves"})");
    Lingua lingua = table("en");
    const std::string_view echo = lingua.get_or_echo("states moves");
    EXPECT_EQ(echo, "{states moves}");
    EXPECT_EQ(lingua.get_or_echo("states moves"), "{states moves}");
    ASSERT_EQ(error_of(lingua.load({"states"})), "<success>");
    EXPECT_EQ(lingua.get_or_echo("states moves"), "Moves");
    EXPECT_EQ(echo, "{states moves}") << "a view handed out stays valid";
}

namespace {

// Each id of a shipped table with the placeholders ("{n}", "{key W}") its
// text holds, in order. The numbered lines of a page ("meta help 07") are
// left out: each language has as many as its wording needs.
std::map<std::string, std::vector<std::string>> ids_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::string, std::vector<std::string>> ids;
    const Res<void> read = json::read_document(text, [&](json::Value& v) {
        return v.read_members([&](std::string_view id, json::Value& member) -> Res<void> {
            std::string value;
            TRY_VOID(member.read_string(value));
            const bool page_line = id.size() > 3 && id[id.size() - 3] == ' ' &&
                                   std::isdigit(static_cast<unsigned char>(id[id.size() - 2])) &&
                                   std::isdigit(static_cast<unsigned char>(id.back()));
            if (page_line)
                return {};
            std::vector<std::string>& holes = ids[std::string(id)];
            for (size_t open = value.find('{'); open != std::string::npos;
                 open = value.find('{', open + 1))
                holes.push_back(value.substr(open, value.find('}', open) + 1 - open));
            return {};
        });
    });
    EXPECT_TRUE(read) << file << ": " << read.error();
    return ids;
}

} // namespace

// A text missing from one language shows its id in braces to the player,
// and a placeholder missing from a text loses what it stands for.
TEST(ShippedLanguages, EveryLanguageHasEveryTextWithTheSamePlaceholders) {
    const fs::path lingua = fs::path(VELTHORN_SOURCE_DIR) / "game" / "_" / "lingua";
    for (const char* table : {"states.json", "meta.json"}) {
        const auto english = ids_of(lingua / "en" / table);
        ASSERT_FALSE(english.empty()) << table;
        for (const auto& entry : fs::directory_iterator(lingua)) {
            const auto other = ids_of(entry.path() / table);
            for (const auto& [id, holes] : english) {
                const auto found = other.find(id);
                if (found == other.end()) {
                    ADD_FAILURE() << entry.path().filename() << "/" << table << " lacks " << id;
                    continue;
                }
                auto want = holes, have = found->second;
                std::sort(want.begin(), want.end());
                std::sort(have.begin(), have.end());
                EXPECT_EQ(have, want) << entry.path().filename() << "/" << table << " " << id;
            }
            EXPECT_EQ(other.size(), english.size()) << entry.path().filename() << "/" << table;
        }
    }
}
