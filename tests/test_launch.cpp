// The command line and the choice of folders: a build tree or a game folder
// plays the working directory; an installed game reads its content beside
// its executable and keeps the player's files in the per-user folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Folds both results of the parser into one string, the error text or the name of the action, so
// one kind of comparison covers accepted and refused command lines alike.
std::string outcome(const std::vector<std::string_view>& args) {
    Res<launch::Options> options = launch::parse(args);
    if (!options)
        return options.error();
    switch (options->action) {
    case launch::Action::Play:
        return "play";
    case launch::Action::Help:
        return "help";
    case launch::Action::Version:
        return "version";
    }
    // Reached when the action is none of the three above; the question mark then shows up as a
    // mismatch in the comparison.
    return "?";
}

TEST(Launch, Arguments) {
    EXPECT_EQ(outcome({}), "play");
    EXPECT_EQ(outcome({"--help"}), "help");
    EXPECT_EQ(outcome({"-h"}), "help");
    EXPECT_EQ(outcome({"--version"}), "version");
    EXPECT_EQ(outcome({"--maze-of-doom"}), "unknown argument \"--maze-of-doom\"");
    // An accepted --help does not end the parsing: the unknown argument after it still turns the
    // whole command line into an error.
    EXPECT_EQ(outcome({"--help", "x"}), "unknown argument \"x\"");
    EXPECT_EQ(outcome({"--maze", "1", "--maze", "2"}), "--maze is given twice: start on one maze");
    // The second --maze has no value here, yet the answer is about the repetition, so that check
    // comes before the one for a missing value.
    EXPECT_EQ(outcome({"--maze", "1", "--maze"}), "--maze is given twice: start on one maze");
    EXPECT_EQ(launch::version(), "velthorn " VELTHORN_VERSION "\n");
    EXPECT_EQ(outcome({"--edit"}), "--edit needs the path of a maze folder");
    EXPECT_EQ(outcome({"--edit", "a", "--edit", "b"}), "--edit is given twice: edit one maze");
    EXPECT_EQ(outcome({"--edit", "a", "--maze", "1"}),
              "--edit and --maze do not go together: the editor's F5 plays its maze");
    // The star unwraps edit_path, not the parse result, as the arrow binds tighter. The temporary
    // result lives until the end of the full expression, so the path is still there when it is
    // compared.
    EXPECT_EQ(*launch::parse({"--edit", "some/maze"})->edit_path, "some/maze");
}

TEST(Launch, TheEditorMakesNoFolderTheMazeChooserCannotRead) {
    TempFolder game("launch-edit");
    game.write("config.json", "{}");
    fs::create_directories(game / "mazes/0001");
    fs::create_directories(game / "elsewhere");
    // A plain file under a name of four characters: it passes the rule on the length of names, so
    // the refusal must come from its not being a folder.
    game.write("mazes/0002", "not a folder");
    // What the editor takes, and what it says of the rest.
    const struct {
        // Relative to the test's folder. The last folder of a path need not exist, as mazes/0003
        // shows, but its parent must, as nowhere/prism shows. The four character rule holds under
        // mazes and not under elsewhere, where the same name prism is taken.
        std::string path;
        // Either "ok" or a fragment of the expected error; a fragment is enough because the check
        // below searches for it within the message.
        std::string outcome;
    } cases[] = {
        {"mazes/0001", "ok"},
        {"mazes/0003", "ok"},
        {"elsewhere/prism", "ok"},
        {"elsewhere/prism/", "ok"},
        {"mazes/prism", "'prism' does not consist of 4 chars: the maze chooser would fail on it"},
        {"mazes/0100.bak",
         "'0100.bak' does not consist of 4 chars: the maze chooser would fail on it"},
        {"mazes/0002", "is not a folder"},
        {"nowhere/prism", "there is no folder"},
    };
    for (const auto& c : cases) {
        const std::string path = (game / c.path).string();
        const Res<std::string> dir = launch::edit_maze_dir(path);
        if (c.outcome == "ok") {
            ASSERT_TRUE(dir) << c.path << ": " << dir.error();
            std::string expected = path;
            // The folder comes back without its trailing slash: elsewhere/prism/ is expected as
            // elsewhere/prism. The loop ends because the path starts with the name of the
            // temporary folder.
            while (expected.back() == '/')
                expected.pop_back();
            EXPECT_EQ(*dir, expected);
        } else {
            ASSERT_FALSE(dir) << c.path;
            EXPECT_NE(dir.error().find(c.outcome), std::string::npos) << dir.error();
        }
    }
}

TEST(Launch, PlayerFolderFollowsTheBaseDirectoryRules) {
    EXPECT_EQ(launch::player_folder("/x/data", "/home/p"), "/x/data/velthorn");
    EXPECT_EQ(launch::player_folder(nullptr, "/home/p"), "/home/p/.local/share/velthorn");
    // An empty value counts as unset and falls back to the home folder, just as a null one does.
    EXPECT_EQ(launch::player_folder("", "/home/p"), "/home/p/.local/share/velthorn");
    EXPECT_EQ(launch::player_folder("relative", "/home/p"), "/home/p/.local/share/velthorn")
        << "a relative XDG_DATA_HOME is ignored";
    EXPECT_EQ(launch::player_folder(nullptr, nullptr), std::nullopt);
    // The home folder has to be absolute too; with both values relative there is no answer, rather
    // than a folder that depends on the working directory.
    EXPECT_EQ(launch::player_folder("rel", "also-rel"), std::nullopt);
}

// An installed tree: prefix/bin/velthorn and the content where this build
// installs it (prefix/share/velthorn, or prefix/share/games/velthorn in a
// games layout) with its shipped settings.
class Installed : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root / "prefix/bin");
        fs::create_directories(data());
        // The content folder is an absolute path while write takes one relative to the temporary
        // folder, hence the conversion.
        root.write(fs::relative(fs::path(data()) / "config.json", root.path()).string(),
                   "{\"shipped\": true}");
    }
    // No file is made at this path: the tests hand it over as text, and the content is looked for
    // relative to it.
    std::string exe() const { return (root / "prefix/bin/velthorn").string(); }
    std::string data() const {
        // The way from bin to the content may climb with "..", so it is folded here; otherwise the
        // string comparisons with the found folder would fail on spelling alone.
        return (root / "prefix/bin" / launch::data_from_bin()).lexically_normal().string();
    }

    TempFolder root{"launch"};
};

TEST_F(Installed, ContentIsFoundBesideTheExecutable) {
    EXPECT_EQ(launch::installed_data(exe()), data());
    EXPECT_EQ(launch::installed_data((root / "elsewhere/bin/velthorn").string()), std::nullopt)
        << "a build tree has no installed content";
    // The shipped config.json is what marks an install: the content folder itself still exists
    // after this, and is no longer accepted.
    fs::remove(fs::path(data()) / "config.json");
    EXPECT_EQ(launch::installed_data(exe()), std::nullopt)
        << "content without its shipped settings is not an install";
}

TEST_F(Installed, FirstStartMakesThePlayersFolderWithTheShippedSettings) {
    // Nothing creates this folder beforehand, so resolving has to make it as well as the velthorn
    // folder inside it.
    const std::string xdg = (root / "xdg").string();
    Res<Folders> folders = launch::resolve(exe(), xdg.c_str(), nullptr);
    ASSERT_TRUE(folders) << folders.error();
    EXPECT_EQ(folders->data, data());
    EXPECT_EQ(folders->player, xdg + "/velthorn");
    std::ifstream copied(xdg + "/velthorn/config.json");
    // A copy that was not made reads as an empty string, so a missing file fails this comparison
    // too.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "{\"shipped\": true}");

    // The player's own settings are never replaced.
    root.write("xdg/velthorn/config.json", "{\"mine\": 1}");
    ASSERT_TRUE(launch::resolve(exe(), xdg.c_str(), nullptr));
    std::ifstream kept(xdg + "/velthorn/config.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{\"mine\": 1}");
}

// A new player's copy of the shipped settings speaks their language; every
// other byte of it stays as shipped.
TEST_F(Installed, FirstStartSpeaksTheLanguageOfTheLocale) {
    // Replaces the settings from SetUp, which hold no "lang" member. The line break and spacing
    // let the final comparison show that the text is edited in place and not written out anew.
    root.write(fs::relative(fs::path(data()) / "config.json", root.path()).string(),
               "{\"mute\": false,\n \"lang\": \"en\"}");
    // Empty folders are enough here: the shipped languages are known by the names of the folders
    // under lingua.
    for (const char* lang : {"en", "fr", "pt_BR"})
        fs::create_directories(fs::path(data()) / "_" / "lingua" / lang);
    const std::string xdg = (root / "xdg").string();
    // The locale's members are LC_ALL, LC_MESSAGES and LANG in that order. There is no fr_CA
    // folder, so fr_CA.UTF-8 settles on fr.
    ASSERT_TRUE(launch::resolve(exe(), xdg.c_str(), nullptr, {nullptr, nullptr, "fr_CA.UTF-8"}));
    std::ifstream copied(xdg + "/velthorn/config.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}),
              "{\"mute\": false,\n \"lang\": \"fr\"}");
}

TEST(LanguageFor, TheFirstLocaleValueSetNamesAShippedLanguageOrEnglish) {
    const std::vector<std::string> shipped{"de", "en", "fr", "pt_BR"};
    struct Case {
        launch::Locale locale;
        const char* lang;
    };
    // The case with three values names three shipped languages, so nothing but the order of
    // precedence can yield fr. For pt_PT.UTF-8 neither pt_PT nor pt is in the list, which leaves
    // pt_BR.
    const Case cases[] = {
        {{nullptr, nullptr, "de_DE.UTF-8"}, "de"},
        {{nullptr, nullptr, "pt_BR"}, "pt_BR"},
        {{nullptr, nullptr, "pt_PT.UTF-8"}, "pt_BR"}, // the language's other country
        {{nullptr, nullptr, "fr"}, "fr"},
        {{nullptr, nullptr, "de_AT@euro"}, "de"},
        {{nullptr, nullptr, "C"}, "en"},
        {{nullptr, nullptr, "C.UTF-8"}, "en"},
        {{nullptr, nullptr, "POSIX"}, "en"},
        {{nullptr, nullptr, nullptr}, "en"},
        {{nullptr, nullptr, "xx_YY.UTF-8"}, "en"},
        {{"fr_FR.UTF-8", "de_DE.UTF-8", "pt_BR.UTF-8"}, "fr"}, // LC_ALL first
        {{nullptr, "de_DE.UTF-8", "fr_FR.UTF-8"}, "de"},       // then LC_MESSAGES
        {{"", "", "fr_FR.UTF-8"}, "fr"},                       // an empty value is unset
    };
    for (const Case& c : cases) {
        // Null members are shown as a dash, since building a string from a null pointer is
        // undefined.
        SCOPED_TRACE(std::string(c.locale.lc_all ? c.locale.lc_all : "-") + " " +
                     (c.locale.lc_messages ? c.locale.lc_messages : "-") + " " +
                     (c.locale.lang ? c.locale.lang : "-"));
        EXPECT_EQ(launch::language_for(c.locale, shipped), c.lang);
    }
    // Here plain pt is shipped, so it is matched exactly, unlike in the list above where
    // Portuguese exists only as pt_BR.
    EXPECT_EQ(launch::language_for({nullptr, nullptr, "pt"}, {"en", "pt"}), "pt");
}

TEST_F(Installed, FailuresToPrepareThePlayersFolderAreErrors) {
    EXPECT_EQ(launch::resolve(exe(), nullptr, nullptr).error(),
              "cannot find the player's folder: neither XDG_DATA_HOME nor HOME is an absolute "
              "path");
    // A file where the folder should be.
    root.write("blocked", "");
    // No folder can be created below a regular file, whatever the user's permissions, so this
    // failure does not depend on who runs the test.
    const std::string blocked = (root / "blocked").string();
    Res<Folders> folders = launch::resolve(exe(), blocked.c_str(), nullptr);
    ASSERT_FALSE(folders);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The system's own reason follows it and is left uncompared.
    EXPECT_EQ(folders.error().rfind("cannot prepare the player's folder: cannot create \"" +
                                        blocked + "/velthorn\": ",
                                    0),
              0u)
        << folders.error();
}

TEST(Launch, ABuildTreePlaysTheWorkingDirectory) {
    // No installed content beside the executable: both folders are ".", so
    // a missing "config.json" is reported as it always was.
    TempFolder root{"launch-build"};
    // Both base folders are absolute and would give a valid player's folder, so getting "." shows
    // that they are not consulted without installed content.
    Res<Folders> folders =
        launch::resolve((root / "build/velthorn").string(), "/nowhere", "/nowhere");
    ASSERT_TRUE(folders) << folders.error();
    EXPECT_EQ(folders->data, ".");
    EXPECT_EQ(folders->player, ".");
}

} // namespace

namespace {

TEST(Launch, ThePlayTestTakesThePlayersSettingsAndOptionsWhenTheyChange) {
    TempFolder player("launch-test-folder");
    player.write("config.json", R"({"lang":"fr"})");
    player.write("options.json", R"({"text_scale":"auto"})");
    const Res<std::string> folder = launch::play_test_folder(player.str());
    ASSERT_TRUE(folder) << folder.error();
    // Opens the file anew on each call, so each check sees what the latest call left on disk.
    const auto text = [](const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(text(fs::path(*folder) / "config.json"), R"({"lang":"fr"})");
    EXPECT_EQ(text(fs::path(*folder) / "options.json"), R"({"text_scale":"auto"})");
    // The test's own options stand, until the player's change again; a
    // file of the player's only touched (a checkout) is no change.
    player.write("play-test/options.json", R"({"text_scale":150})");
    ASSERT_TRUE(launch::play_test_folder(player.str()));
    // The test's 150 differs from the player's "auto" and still stands: a difference between the
    // two files is not what triggers a copy, a change of the player's file since it was last taken
    // is.
    EXPECT_EQ(text(fs::path(*folder) / "options.json"), R"({"text_scale":150})");
    // An hour ahead makes the player's file clearly newer than the test's copy while its bytes
    // stay the same, so a rule based on times alone would wrongly overwrite the 150.
    fs::last_write_time(player / "options.json",
                        fs::file_time_type::clock::now() + std::chrono::hours(1));
    ASSERT_TRUE(launch::play_test_folder(player.str()));
    EXPECT_EQ(text(fs::path(*folder) / "options.json"), R"({"text_scale":150})");
    player.write("config.json", R"({"lang":"de"})");
    ASSERT_TRUE(launch::play_test_folder(player.str()));
    EXPECT_EQ(text(fs::path(*folder) / "config.json"), R"({"lang":"de"})");
    // Each file is judged by itself: the changed config.json is taken again while the test's own
    // options survive the same call.
    EXPECT_EQ(text(fs::path(*folder) / "options.json"), R"({"text_scale":150})");
}

} // namespace
