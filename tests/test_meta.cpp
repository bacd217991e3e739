// The meta screen: the menu, the text pages, the restart step and the
// state-loss dialog as functions of the record, the keys and the grid,
// checked cell by cell on an 80 x 25 grid; and the master around them: its
// start in order, the opening frame, drawing only when unlocked, and the
// frame's sync.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/folders.h"
#include "base/saturate.h"
#include "content/cosmos.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "facade_fixture.h"
#include "grid_text.h"
#include "master/context.h"
#include "master/mastermind.h"
#include "master/meta/meta.h"
#include "master/meta/record.h"
#include "master/meta/screens.h"
#include "persist/progress.h"
#include "persist/state.h"
#include "temp_folder.h"
#include "world/ether.h"
#include "world/session.h"

namespace fs = std::filesystem;
using meta::Answer;
using meta::MetaRecord;
using meta::Screen;

namespace {

// The monospaced DejaVu font the repository ships with the game.
const fs::path kMono = fs::path(VELTHORN_SOURCE_DIR) / "game/_/fonts/DejaVuSansMono.ttf";

const char* kFontsJson = R"({
  "system": {"file": "mono.ttf", "size": 16},
  "meta": {"file": "mono.ttf", "size": 16},
  "maze_title": {"file": "mono.ttf", "size": 16},
  "states_distribution": {"file": "mono.ttf", "size": 16},
  "player_distribution": {"file": "mono.ttf", "size": 16}
})";

const char* kMetaJson = R"({
  "meta menu resume": "Resume",
  "meta menu restart": "Restart maze",
  "meta menu mazes": "Mazes",
  "meta menu help": "Help",
  "meta menu credits": "Credits",
  "meta menu about": "About",
  "meta menu settings": "Settings",
  "meta menu quit": "Quit",
  "meta help title": "Help",
  "meta help 01": "Arrows move",
  "meta help 03": "never shown",
  "meta credits title": "Credits",
  "meta credits 01": "c1",
  "meta credits 02": "c2",
  "meta credits 03": "c3",
  "meta about title": "About",
  "meta about gpl 01": "g1",
  "meta about gpl 02": "g2",
  "meta state-loss warning": "Warning",
  "meta state-loss description": "Progress in this maze will be lost.",
  "meta state-loss question": "Go on?",
  "meta state-loss answer yes": "Yes, restart",
  "meta state-loss answer no": "No"
})";

// A data folder of the test's own holding the monospaced font with its
// description, the English "meta" table and a mazes tree, and a facade on
// the dummy drivers that reads from it.
class MetaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(m_dir / "_" / "fonts");
        fs::copy_file(kMono, m_dir / "_" / "fonts" / "mono.ttf");
        write("_/fonts/fonts.json", kFontsJson);
        write("_/lingua/en/meta.json", kMetaJson);
        write("mazes/0000/title", "Zero");
        write("mazes/0003/title", "Three");
        system.emplace(make_system(test_config(800, 500), {m_dir.str(), m_dir.str()}));
    }
    void TearDown() override { system.reset(); }

    void write(const fs::path& relative, std::string_view bytes) const {
        m_dir.write(relative, bytes);
    }
    // `relative` inside the data folder, as the loaders name it.
    std::string in_data(std::string_view relative) const {
        return in_folder(m_dir.str(), relative);
    }

    Lingua loaded(const std::string& lang) const {
        Lingua lingua(lang, m_dir.str());
        Res<void> loaded = lingua.load({"meta"});
        EXPECT_TRUE(loaded) << loaded.error();
        return lingua;
    }

    TempFolder m_dir{"meta"};
    std::optional<System> system;
};

// The screens on an 80 x 25 grid of one-pixel cells with the English texts.
class MetaScreens : public MetaTest {
  protected:
    void SetUp() override {
        MetaTest::SetUp();
        lingua = loaded("en");
        layout(80, 25);
        rec.menu_width = meta::menu_width(*lingua);
    }

    void layout(int32_t cols, int32_t rows) {
        Res<meta::Terminal> term = meta::Terminal::with_cell(1, 1, cols, rows);
        ASSERT_TRUE(term) << term.error();
        rec.terminal = std::move(*term);
    }
    // One frame of the current screen with `keys` pressed, on a cleared grid.
    void frame(std::initializer_list<Key> keys = {}) {
        for (Key key : keys)
            system->input().press(key);
        rec.terminal.clear();
        meta::show_screen(rec, {*lingua, state, ether, system->input(), *session});
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        out.reserve(static_cast<size_t>(rec.terminal.rows));
        for (int32_t y = 0; y < rec.terminal.rows; ++y)
            out.push_back(rec.terminal.row_text(y));
        return out;
    }
    std::string row(int32_t y) const { return rec.terminal.row_text(y); }
    // The session around play: bare unless a test sets its own.
    BareSession bare_session;
    Session* session = &bare_session.session;

    std::optional<Lingua> lingua;
    State state;
    Ether ether;
    MetaRecord rec;
};

const std::string kBlank = repeat(" ", 80);

} // namespace

TEST_F(MetaScreens, MenuCellByCell) {
    state.maze_start_instant = 10'000'000;
    state.playtime = 10'000'000 + i128{3725} * 1'000'000;
    rec.menu_item = "resume";
    ASSERT_EQ(rec.menu_width, 12);

    frame();

    std::vector<std::string> want(25, kBlank);
    want[1] = grid_row(80, {{36, "vElThOrN"}});
    // The box fits the longest label ("Restart maze", 12): columns 31 to 49.
    want[5] = grid_row(80, {{31, "┌" + repeat("─", 17) + "┐"}});
    want[6] = grid_row(80, {{31, "│"}, {37, "Resume"}, {49, "│"}});
    want[7] = grid_row(80, {{31, "└" + repeat("─", 17) + "┘"}});
    want[8] = grid_row(80, {{34, "Restart maze"}});
    want[10] = grid_row(80, {{37, "Mazes"}});
    want[12] = grid_row(80, {{38, "Help"}});
    want[14] = grid_row(80, {{36, "Credits"}});
    want[16] = grid_row(80, {{37, "About"}});
    want[18] = grid_row(80, {{36, "Settings"}});
    want[20] = grid_row(80, {{38, "Quit"}});
    want[24] = grid_row(80, {{0, "v1.0.2"}, {73, "1:02:05"}});
    EXPECT_EQ(rows(), want);
}

TEST_F(MetaScreens, MenuClockAtTheEndsOfTheRange) {
    // Saves may hold any 128-bit times: the span stops at the end of the
    // range rather than wrapping to the other sign.
    struct Case {
        i128 playtime, start;
        std::string clock;
    };
    const std::string longest = meta::clock_text(kI128Max);
    ASSERT_TRUE(longest.starts_with("47261439850130342147690917698:")) << longest;
    const Case cases[] = {
        {kI128Max, -1, longest},
        {kI128Min, 1, "0:00:00"},
        {0, kI128Min, longest},
        {1'000'000, 2'000'000, "0:00:00"},
    };
    for (const Case& c : cases) {
        state.playtime = c.playtime;
        state.maze_start_instant = c.start;
        frame();
        EXPECT_TRUE(row(24).ends_with(c.clock)) << row(24);
    }
}

TEST_F(MetaScreens, MenuBoxFollowsTheSelectedItem) {
    for (int32_t i = 0; i < static_cast<int32_t>(meta::kMenuItems.size()); ++i) {
        const std::string item(meta::kMenuItems[static_cast<size_t>(i)]);
        SCOPED_TRACE(item);
        rec.menu_item = item;
        frame();
        const int32_t r = 6 + 2 * i;
        EXPECT_EQ(row(r - 1), grid_row(80, {{31, "┌" + repeat("─", 17) + "┐"}}));
        EXPECT_EQ(row(r + 1), grid_row(80, {{31, "└" + repeat("─", 17) + "┘"}}));
        EXPECT_EQ(row(r).substr(0, 34), repeat(" ", 31) + "│");
    }
}

TEST_F(MetaScreens, MissingLabelsShowTheirIdsAndCountInTheWidth) {
    write("_/lingua/xx/meta.json", R"({"meta menu resume": "Go"})");
    lingua = loaded("xx");
    rec.menu_width = meta::menu_width(*lingua);
    // "{meta menu settings}" is the longest: 20 characters.
    EXPECT_EQ(rec.menu_width, 20);
    rec.menu_item = "quit";
    frame();
    EXPECT_EQ(row(6), grid_row(80, {{39, "Go"}}));
    // (80 - 16) >> 1 = 32; the box is 20 >> 1 = 10 wide on each side.
    EXPECT_EQ(row(20), grid_row(80, {{27, "│"}, {32, "{meta menu quit}"}, {53, "│"}}));
}

TEST_F(MetaScreens, SelectionMovesAreClamped) {
    struct Case {
        std::string from;
        std::vector<Key> keys;
        std::string to;
    };
    const Case cases[] = {
        {"resume", {Key::Up}, "resume"},
        {"quit", {Key::Down}, "quit"},
        {"restart", {Key::Up}, "resume"},
        {"help", {Key::Kp8}, "mazes"},
        {"help", {Key::Down}, "credits"},
        {"help", {Key::Kp2}, "credits"},
        {"about", {Key::Home}, "resume"},
        {"about", {Key::Kp7}, "resume"},
        {"mazes", {Key::PageUp}, "resume"},
        {"mazes", {Key::Kp9}, "resume"},
        {"resume", {Key::End}, "quit"},
        {"resume", {Key::Kp1}, "quit"},
        {"help", {Key::PageDown}, "quit"},
        {"help", {Key::Kp3}, "quit"},
        // Up is tested first and wins over the keys after it.
        {"help", {Key::Up, Key::Down, Key::End}, "mazes"},
        {"help", {Key::Down, Key::Home}, "credits"},
        {"help", {Key::Home, Key::End}, "resume"},
        // An unknown item counts as the first.
        {"nothing", {Key::Down}, "restart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " to " + c.to);
        rec.screen = Screen::Menu;
        rec.menu_item = c.from;
        for (Key key : c.keys)
            system->input().press(key);
        frame();
        EXPECT_EQ(rec.menu_item, c.to);
        EXPECT_EQ(rec.screen, Screen::Menu);
        // The frame's sync would drop the presses the menu left.
        for (Key key : c.keys)
            system->input().poll_key(key);
    }
}

TEST_F(MetaScreens, ConfirmActsOnTheSelectedItem) {
    struct Case {
        std::string item;
        Screen screen;
        Answer answer;
        bool meta;
        bool quit;
    };
    const Case cases[] = {
        {"resume", Screen::Menu, Answer::Yes, false, false},
        {"restart", Screen::Restart, Answer::None, true, false},
        {"mazes", Screen::Mazes, Answer::None, true, false},
        {"help", Screen::Help, Answer::Yes, true, false},
        {"credits", Screen::Credits, Answer::Yes, true, false},
        {"about", Screen::About, Answer::Yes, true, false},
        {"quit", Screen::Menu, Answer::Yes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        rec.screen = Screen::Menu;
        rec.menu_item = c.item;
        rec.answer = Answer::Yes; // only restart and mazes reset it
        ether = Ether();
        ether.meta = true;
        frame({Key::Enter});
        EXPECT_EQ(rec.screen, c.screen);
        EXPECT_EQ(rec.answer, c.answer);
        EXPECT_EQ(ether.meta, c.meta);
        EXPECT_EQ(ether.quit, c.quit);
        EXPECT_FALSE(ether.reload);
    }
}

TEST_F(MetaScreens, AMoveAndConfirmInOneFrameOpenTheNewItem) {
    rec.menu_item = "help";
    frame({Key::Down, Key::Enter});
    EXPECT_EQ(rec.menu_item, "credits");
    EXPECT_EQ(rec.screen, Screen::Credits);
}

TEST_F(MetaScreens, EscapeLeavesTheMenuUnlessConfirmWasPressed) {
    ether.meta = true;
    rec.menu_item = "help";
    frame({Key::Escape});
    EXPECT_FALSE(ether.meta);
    EXPECT_EQ(rec.screen, Screen::Menu);

    ether.meta = true;
    frame({Key::Enter, Key::Escape});
    EXPECT_TRUE(ether.meta);
    EXPECT_EQ(rec.screen, Screen::Help);
    EXPECT_TRUE(system->input().is_pressed(Key::Escape));
}

TEST(MetaClock, HoursMinutesSeconds) {
    struct Case {
        i128 micros;
        std::string text;
    };
    const i128 s = 1'000'000;
    const Case cases[] = {
        {0, "0:00:00"},
        {999'999, "0:00:00"},
        {425 * s, "0:07:05"},
        {(12 * 3600 + 59) * s, "12:00:59"},
        {(100 * 3600 + 59 * 60 + 59) * s + 999'999, "100:59:59"},
        // Beyond 64 bits of hours: 10^24 seconds.
        {i128{1'000'000'000'000} * i128{1'000'000'000'000} * s, "277777777777777777777:46:40"},
        // A start after the play time (a hand-edited save) is no time at all.
        {-1, "0:00:00"},
        {-(61 * s), "0:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(meta::clock_text(c.micros), c.text);
}

TEST_F(MetaScreens, HelpStopsAtTheFirstMissingLine) {
    rec.screen = Screen::Help;
    frame();
    std::vector<std::string> want(25, kBlank);
    want[0] = grid_row(80, {{38, "Help"}});
    want[2] = grid_row(80, {{0, "Arrows move"}});
    EXPECT_EQ(rows(), want);

    frame({Key::Escape});
    EXPECT_EQ(rec.screen, Screen::Menu);
}

TEST_F(MetaScreens, CreditsLinesFromRowTwo) {
    rec.screen = Screen::Credits;
    frame({Key::Enter, Key::Down});
    std::vector<std::string> want(25, kBlank);
    want[0] = grid_row(80, {{36, "Credits"}});
    want[2] = grid_row(80, {{0, "c1"}});
    want[3] = grid_row(80, {{0, "c2"}});
    want[4] = grid_row(80, {{0, "c3"}});
    EXPECT_EQ(rows(), want);
    // Only Escape leaves a page.
    EXPECT_EQ(rec.screen, Screen::Credits);
}

TEST_F(MetaScreens, AboutPageLayout) {
    rec.screen = Screen::About;
    frame();
    EXPECT_EQ(row(0), grid_row(80, {{37, "About"}}));
    EXPECT_EQ(row(1), kBlank);
    EXPECT_EQ(row(2), grid_row(80, {{36, "vElThOrN"}}));
    EXPECT_EQ(row(3), grid_row(80, {{37, "v1.0.2"}}));
    // The attribution: two centred lines.
    for (int32_t r : {4, 5}) {
        const std::string text = row(r);
        const size_t first = text.find_first_not_of(' ');
        ASSERT_NE(first, std::string::npos) << "row " << r;
        const size_t length = text.find_last_not_of(' ') + 1 - first;
        EXPECT_EQ(first, (80 - length) / 2) << "row " << r;
    }
    EXPECT_EQ(row(6), kBlank);
    EXPECT_EQ(row(7), "└" + repeat("─", 78) + "┘");
    EXPECT_EQ(row(8), kBlank);
    EXPECT_EQ(row(9), grid_row(80, {{0, "g1"}}));
    EXPECT_EQ(row(10), grid_row(80, {{0, "g2"}}));
    EXPECT_EQ(row(11), kBlank);
}

TEST_F(MetaScreens, LineNumbersGrowToThreeDigitsAndFallOffTheGrid) {
    std::string json = R"({"meta help title": "Many")";
    for (int n = 1; n <= 101; ++n) {
        char id[32];
        std::snprintf(id, sizeof id, "meta help %02d", n);
        json += std::string(", \"") + id + "\": \"line " + std::to_string(n) + "\"";
    }
    write("_/lingua/many/meta.json", json + "}");
    lingua = loaded("many");
    rec.screen = Screen::Help;

    layout(80, 105);
    frame();
    EXPECT_EQ(row(2), grid_row(80, {{0, "line 1"}}));
    EXPECT_EQ(row(100), grid_row(80, {{0, "line 99"}}));
    EXPECT_EQ(row(101), grid_row(80, {{0, "line 100"}}));
    EXPECT_EQ(row(102), grid_row(80, {{0, "line 101"}}));
    EXPECT_EQ(row(103), kBlank);

    layout(80, 25);
    frame();
    EXPECT_EQ(row(24), grid_row(80, {{0, "line 23"}}));
}

TEST_F(MetaScreens, DialogCellByCell) {
    rec.screen = Screen::StateLoss;
    rec.answer = Answer::No;
    frame();
    std::vector<std::string> want(25, kBlank);
    want[8] = grid_row(80, {{36, "Warning"}});
    want[10] = grid_row(80, {{22, "Progress in this maze will be lost."}});
    want[11] = grid_row(80, {{37, "Go on?"}});
    want[14] = grid_row(80, {{34, "Yes, restart"}});
    // The box fits the longer answer (12): columns 31 to 49, on "No".
    want[15] = grid_row(80, {{31, "┌" + repeat("─", 17) + "┐"}});
    want[16] = grid_row(80, {{31, "│"}, {39, "No"}, {49, "│"}});
    want[17] = grid_row(80, {{31, "└" + repeat("─", 17) + "┘"}});
    EXPECT_EQ(rows(), want);
}

TEST_F(MetaScreens, DialogBoxSitsOnTheAnswer) {
    struct Case {
        Answer answer;
        int32_t row;
    };
    for (const Case& c : {Case{Answer::Yes, 14}, Case{Answer::No, 16}, Case{Answer::None, 18}}) {
        SCOPED_TRACE(c.row);
        rec.screen = Screen::StateLoss;
        rec.answer = c.answer;
        frame();
        EXPECT_EQ(row(c.row - 1), grid_row(80, {{31, "┌" + repeat("─", 17) + "┐"}}));
        EXPECT_EQ(row(c.row + 1), grid_row(80, {{31, "└" + repeat("─", 17) + "┘"}}));
        EXPECT_EQ(row(c.row).substr(0, 34), repeat(" ", 31) + "│");
    }
}

TEST_F(MetaScreens, DialogKeys) {
    struct Case {
        const char* name;
        Answer from;
        std::vector<Key> keys;
        Answer to;
        Screen screen;
    };
    const Case cases[] = {
        {"Up", Answer::No, {Key::Up}, Answer::Yes, Screen::StateLoss},
        {"Kp8", Answer::No, {Key::Kp8}, Answer::Yes, Screen::StateLoss},
        {"PageUp", Answer::No, {Key::PageUp}, Answer::Yes, Screen::StateLoss},
        {"Kp9", Answer::No, {Key::Kp9}, Answer::Yes, Screen::StateLoss},
        {"Home", Answer::No, {Key::Home}, Answer::Yes, Screen::StateLoss},
        {"Kp7", Answer::No, {Key::Kp7}, Answer::Yes, Screen::StateLoss},
        {"Down", Answer::Yes, {Key::Down}, Answer::No, Screen::StateLoss},
        {"Kp2", Answer::Yes, {Key::Kp2}, Answer::No, Screen::StateLoss},
        {"PageDown", Answer::Yes, {Key::PageDown}, Answer::No, Screen::StateLoss},
        {"Kp3", Answer::Yes, {Key::Kp3}, Answer::No, Screen::StateLoss},
        {"End", Answer::Yes, {Key::End}, Answer::No, Screen::StateLoss},
        {"Kp1", Answer::Yes, {Key::Kp1}, Answer::No, Screen::StateLoss},
        {"Enter", Answer::Yes, {Key::Enter}, Answer::Yes, Screen::Mazes},
        {"Escape does nothing", Answer::No, {Key::Escape}, Answer::No, Screen::StateLoss},
        {"yes before confirm", Answer::No, {Key::Up, Key::Enter}, Answer::Yes, Screen::StateLoss},
        {"yes before no", Answer::No, {Key::Down, Key::Up}, Answer::Yes, Screen::StateLoss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.screen = Screen::StateLoss;
        rec.return_screen = Screen::Mazes;
        rec.answer = c.from;
        for (Key key : c.keys)
            system->input().press(key);
        frame();
        EXPECT_EQ(rec.answer, c.to);
        EXPECT_EQ(rec.screen, c.screen);
        for (Key key : c.keys)
            system->input().poll_key(key);
    }
}

TEST_F(MetaScreens, RestartDeclinedAtOnceChangesNothing) {
    rec.menu_item = "restart";
    frame({Key::Enter});
    ASSERT_EQ(rec.screen, Screen::Restart);
    frame(); // the restart step opens the dialog, showing nothing itself
    EXPECT_EQ(rows(), std::vector<std::string>(25, kBlank));
    ASSERT_EQ(rec.screen, Screen::StateLoss);
    EXPECT_EQ(rec.return_screen, Screen::Restart);
    EXPECT_EQ(rec.answer, Answer::No);
    frame({Key::Enter});
    frame();
    EXPECT_EQ(rec.screen, Screen::Menu);
    EXPECT_EQ(rec.answer, Answer::None);
    EXPECT_FALSE(state.need_reset_player);
    EXPECT_FALSE(ether.reload);
}

TEST_F(MetaScreens, RestartConfirmedAsksForANewEpisode) {
    rec.menu_item = "restart";
    frame({Key::Enter});
    frame();
    frame({Key::Up});
    frame({Key::Enter});
    ASSERT_EQ(rec.screen, Screen::Restart);
    EXPECT_FALSE(ether.reload);
    frame();
    EXPECT_TRUE(state.need_reset_player);
    EXPECT_TRUE(ether.reload);
}

TEST_F(MetaScreens, TheDialogBeforeLeavingAMazeNotDone) {
    Progress progress((m_dir.path() / "progress.json").string(), {});
    const MazeTitles titles{{3, "Three"}, {7, "Seven"}};
    Session play(progress, &titles);
    play.offer.next_maze = 7;
    play.offer.next_known = true;
    play.offer.way_on = true;
    session = &play;
    state.i_mazeslot = 3;
    ether.meta = true;
    // Declined (the dialog opens on "no"): back to the attempt.
    rec.screen = Screen::StateLoss;
    rec.return_screen = Screen::NextMaze;
    rec.answer = Answer::No;
    frame({Key::Enter});
    frame();
    EXPECT_FALSE(ether.meta);
    EXPECT_FALSE(ether.reload);
    EXPECT_EQ(state.i_mazeslot, 3);
    // Confirmed: the next maze, from its start.
    ether.meta = true;
    rec.screen = Screen::StateLoss;
    rec.answer = Answer::No;
    frame({Key::Up});
    frame({Key::Enter});
    frame();
    EXPECT_TRUE(ether.reload);
    EXPECT_EQ(state.i_mazeslot, 7);
    EXPECT_TRUE(state.need_reset_player);
}

TEST_F(MetaScreens, TheEndingPageSumsUpTheCampaign) {
    Progress progress((m_dir.path() / "progress.json").string(),
                      {{3, {1.0, 5, 5, true}}, {7, {0.5, 9, 12, false}}, {40, {1.0, 1, 1, true}}});
    const MazeTitles titles{{3, "Three"}, {7, "Seven"}, {9, "Nine"}};
    Session play(progress, &titles);
    session = &play;
    rec.maze_titles = titles;
    state.playtime = i128{3725} * 1000000;
    state.maze_start_instant = i128{3700} * 1000000;
    rec.screen = Screen::Ending;
    frame();
    std::string page;
    for (const std::string& line : rows())
        page += line + "\n";
    // Maze 40 is not in the campaign: it counts nowhere. The whole play
    // time, and this maze's as the menu's clock shows it.
    for (const char* want :
         {"{meta ending par}: 1 / 3", "{meta ending played}: 2", "{meta ending moves}: 14",
          "{meta ending time}: 1:02:05", "{meta ending maze time}: 0:00:25"})
        EXPECT_NE(page.find(want), std::string::npos) << want << "\n" << page;
    // Every maze of the campaign in number order, with the player's marks.
    const size_t three = page.find("0003 Three"), seven = page.find("0007 Seven"),
                 nine = page.find("0009 Nine");
    ASSERT_NE(three, std::string::npos) << page;
    ASSERT_NE(seven, std::string::npos) << page;
    ASSERT_NE(nine, std::string::npos) << page;
    EXPECT_LT(three, seven);
    EXPECT_LT(seven, nine);
    EXPECT_NE(page.substr(three, page.find('\n', three) - three).find("✓"), std::string::npos);
    frame({Key::Enter});
    EXPECT_EQ(rec.screen, Screen::Menu);

    // With the clock: the mazes roll in one by one from the page's opening.
    const auto mazes_shown = [&] {
        rec.terminal.clear();
        meta::show_screen(rec, {*lingua, state, ether, system->input(), play, &*system});
        size_t count = 0;
        for (const std::string& line : rows())
            count += line.find(" 000") != std::string::npos ? 1 : 0;
        return count;
    };
    rec.screen = Screen::Ending;
    EXPECT_EQ(mazes_shown(), 1u);
    system->time().advance(160000);
    EXPECT_EQ(mazes_shown(), 2u);
    system->time().advance(10000000);
    EXPECT_EQ(mazes_shown(), 3u);

    // On a grid with room for one maze the last shows; Up goes back to the
    // one before it, and no further than the first.
    layout(80, 13);
    const auto shown_line = [&] {
        mazes_shown();
        for (const std::string& line : rows())
            if (line.find(" 000") != std::string::npos)
                return line.substr(2, 4);
        return std::string();
    };
    // A key shows from the frame after the one that took it.
    const auto press = [&](Key key) {
        system->input().press(key);
        mazes_shown();
    };
    EXPECT_EQ(shown_line(), "0009");
    press(Key::Up);
    EXPECT_EQ(shown_line(), "0007");
    for (int i = 0; i < 5; ++i)
        press(Key::Up);
    EXPECT_EQ(shown_line(), "0003");
    press(Key::Down);
    EXPECT_EQ(shown_line(), "0007");
}

namespace {

// The master with a whole context: fonts from the description, the state,
// a world with the meta flag up, and no sprites.
class MetaMaster : public MetaTest {
  protected:
    void SetUp() override {
        MetaTest::SetUp();
        Res<Fontset> fonts = Fontset::load_fonts(system->font_context_rclone(), m_dir.str());
        ASSERT_TRUE(fonts) << fonts.error();
        fontset.emplace(std::move(*fonts));
        ether.meta = true;
    }
    void TearDown() override {
        fontset.reset();
        MetaTest::TearDown();
    }

    Context ctx() { return Context{*system, *fontset, lingua, cosmos, state, ether, bare.session}; }
    Res<void> run(std::initializer_list<Key> keys = {}) {
        for (Key key : keys)
            system->input().press(key);
        Context c = ctx();
        return master.run(c);
    }
    sys::video::Framebuffer& fb() { return system->video().framebuffer(); }

    std::optional<Fontset> fontset;
    Lingua lingua{"en", m_dir.str()};
    Cosmos cosmos;
    State state;
    Ether ether;
    BareSession bare;
    MMeta master;
};

} // namespace

TEST_F(MetaMaster, DrivenOutOfOrder) {
    Context c = ctx();
    EXPECT_EQ(master.id(), "Meta");
    EXPECT_EQ(master.run(c).error(), "Meta master not set, cannot run");
    EXPECT_EQ(master.finish(c).error(), "Meta master not set, cannot finish");
    ASSERT_TRUE(master.start(c));
    EXPECT_EQ(master.start(c).error(), "Meta master already set");
    EXPECT_TRUE(master.finish(c));
}

TEST_F(MetaMaster, StartFailuresPassUnchangedAndLeaveItUnset) {
    fs::remove(m_dir / "_/lingua/en/meta.json");
    Context c = ctx();
    EXPECT_EQ(master.start(c).error(),
              "cannot read '" + in_data("_/lingua/en/meta.json") + "': No such file or directory");
    EXPECT_FALSE(master.record());

    write("_/lingua/en/meta.json", kMetaJson);
    fs::remove_all(m_dir / "mazes");
    Lingua fresh("en", m_dir.str());
    Context c2{*system, *fontset, fresh, cosmos, state, ether, bare.session};
    EXPECT_EQ(master.start(c2).error(), "cannot hashmap maze titles from '" + in_data("mazes") +
                                            "': cannot read mazes dir: No such file or directory");
    EXPECT_FALSE(master.record());
    EXPECT_EQ(master.run(c2).error(), "Meta master not set, cannot run");
}

TEST_F(MetaMaster, StartFillsTheRecord) {
    state.i_mazeslot = 3;
    Context c = ctx();
    ASSERT_TRUE(master.start(c));
    const MetaRecord& rec = *master.record();
    EXPECT_EQ(rec.screen, Screen::Menu);
    EXPECT_EQ(rec.return_screen, Screen::Restart);
    EXPECT_EQ(rec.answer, Answer::None);
    EXPECT_EQ(rec.menu_width, 12);
    EXPECT_EQ(rec.menu_item, "resume");
    EXPECT_EQ(rec.maze_cursor, 3);
    EXPECT_EQ(rec.maze_max, 9999);
    EXPECT_EQ(rec.maze_titles, (MazeTitles{{0, "Zero"}, {3, "Three"}}));
    // The grid covers the real framebuffer in cells of the Meta font's space.
    Res<sys::video::Image> space =
        system->make_text_image(fontset->get(FontSlot::Meta), " ", 0, 0xF0F0);
    ASSERT_TRUE(space) << space.error();
    EXPECT_EQ(rec.terminal.cols, 800 / space->width());
    EXPECT_EQ(rec.terminal.rows, 500 / space->height());
    // The language file is loaded into the episode's table.
    EXPECT_EQ(lingua.get("meta menu quit"), "Quit");
}

TEST_F(MetaMaster, StartCountsMissingLabelsByTheirIds) {
    write("_/lingua/en/meta.json", R"({"meta menu resume": "Resume", "meta menu restart": "R",
        "meta menu mazes": "M", "meta menu help": "H", "meta menu credits": "C",
        "meta menu about": "A", "meta menu settings": "S"})");
    Context c = ctx();
    ASSERT_TRUE(master.start(c));
    EXPECT_EQ(master.record()->menu_width, 16);
}

TEST_F(MetaMaster, OpeningFramePausesAndShowsTheMenuOnResume) {
    state.i_mazeslot = 3;
    Context c = ctx();
    ASSERT_TRUE(master.start(c));

    // Down and Enter: "restart" is opened in this first frame.
    ASSERT_TRUE(run({Key::Down, Key::Enter}));
    EXPECT_TRUE(ether.paused);
    EXPECT_EQ(master.record()->screen, Screen::Restart);
    ASSERT_TRUE(run()); // the restart step opens the dialog
    EXPECT_EQ(master.record()->screen, Screen::StateLoss);

    // Play went on in between (its sync clears `paused`) and the chooser's
    // cursor wandered: the next opening starts afresh.
    state.i_mazeslot = 0;
    ether.paused = false;
    ASSERT_TRUE(run());
    EXPECT_TRUE(ether.paused);
    EXPECT_EQ(master.record()->screen, Screen::Menu);
    EXPECT_EQ(master.record()->menu_item, "resume");
    EXPECT_EQ(master.record()->maze_cursor, 0);

    // While it stays open, nothing is reset.
    ASSERT_TRUE(run({Key::End}));
    ASSERT_TRUE(run());
    EXPECT_EQ(master.record()->menu_item, "quit");
}

TEST_F(MetaMaster, DrawsOnlyWhenUnlockedAndEndsWithTheSync) {
    Context c = ctx();
    ASSERT_TRUE(master.start(c));
    // A new framebuffer is white; the clock stands still, so no sync presents.
    ASSERT_EQ(fb().pixels[0], 0xFF);
    ASSERT_FALSE(system->draw_locked());

    system->input().press(Key::F1); // a key no screen asks for
    ASSERT_TRUE(run());
    // Blackened and drawn: the product title in row 1 left some ink.
    EXPECT_EQ(fb().pixels[0], 0);
    const meta::Terminal& term = master.record()->terminal;
    bool ink = false;
    for (int32_t y = term.offset_y + term.cell_height; y < term.offset_y + 2 * term.cell_height;
         ++y)
        for (int32_t x = 0; x < fb().width && !ink; ++x)
            ink = fb().row(y)[x * 4 + 2] != 0;
    EXPECT_TRUE(ink);
    // The sync ran: the frame's keys are gone and drawing is locked.
    EXPECT_FALSE(system->input().is_pressed(Key::F1));
    EXPECT_TRUE(system->draw_locked());

    // Locked: the finished frame waits for its present untouched.
    std::fill(fb().pixels.begin(), fb().pixels.end(), uint8_t{0x77});
    ASSERT_TRUE(run());
    EXPECT_EQ(fb().pixels[0], 0x77);

    // The period runs out: this frame's sync presents and unlocks, the next one draws.
    system->time().advance(20'000);
    ASSERT_TRUE(run());
    EXPECT_FALSE(system->draw_locked());
    ASSERT_TRUE(run());
    EXPECT_EQ(fb().pixels[0], 0);
}

TEST_F(MetaMaster, EscapeResumesPlayWithoutReopening) {
    Mastermind mastermind(std::make_unique<MMeta>());
    Context c = ctx();
    ASSERT_TRUE(mastermind.start(c));
    system->input().press(Key::Escape);
    ASSERT_TRUE(mastermind.run(c));
    EXPECT_FALSE(ether.meta);
    // The press was taken in the meta frame; the pipeline's test after it
    // does not see it again.
    EXPECT_FALSE(system->poll_key(Key::Escape));
    EXPECT_TRUE(mastermind.finish(c));
}

TEST_F(MetaMaster, QuitFromTheMenu) {
    Context c = ctx();
    ASSERT_TRUE(master.start(c));
    ASSERT_TRUE(run({Key::End, Key::Enter}));
    EXPECT_TRUE(ether.quit);
    EXPECT_FALSE(ether.reload);
}

// What play asks of the flow: one that opens the menu raises `meta` and is
// taken when the menu opens, on the screen it names; one that ends the
// episode raises `reload` and is left for the run's loop of episodes.
TEST_F(MetaMaster, TheMenuOpensOnWhatPlayAsked) {
    Progress progress = Progress::open("");
    Session play(progress, nullptr);
    struct Case {
        Transition asked;
        Screen screen;
        bool taken;
    };
    const Case cases[] = {
        {{Transition::To::ConfirmNext}, Screen::StateLoss, true},
        {{Transition::To::Ending}, Screen::Ending, true},
        {{Transition::To::Settings, 3, "the last change failed"}, Screen::Settings, true},
        {{Transition::To::TakeSettings, 3}, Screen::Menu, false},
        {{Transition::To::ShowLine, 7}, Screen::Menu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.asked.to));
        MMeta fresh;
        Ether world;
        Lingua words{"en", m_dir.str()};
        Context ctx{*system, *fontset, words, cosmos, state, world, play};
        const Res<void> started = fresh.start(ctx);
        ASSERT_TRUE(started) << started.error();
        session::ask(play, world, c.asked);
        EXPECT_EQ(world.meta, c.asked.opens_menu());
        EXPECT_EQ(world.reload, c.asked.ends_episode());
        world.meta = true;
        ASSERT_TRUE(fresh.run(ctx));
        const MetaRecord& rec = *fresh.record();
        EXPECT_EQ(rec.screen, c.screen);
        EXPECT_EQ(play.transition.to, c.taken ? Transition::To::None : c.asked.to);
        if (c.screen == Screen::StateLoss) {
            EXPECT_EQ(rec.return_screen, Screen::NextMaze);
            EXPECT_EQ(rec.answer, Answer::No);
        }
        if (c.screen == Screen::Settings) {
            EXPECT_EQ(rec.settings.item, 3);
            EXPECT_EQ(rec.settings.note, "the last change failed");
        }
        play.transition = {};
    }
}

// Help leads on to the cells in pictures: a line beside each picture's
// place, whole on the 80-column grid in every language, and back to help.
TEST_F(MetaScreens, HelpLeadsToTheCellsInPictures) {
    for (const std::string& lang : Lingua::languages(std::string(VELTHORN_SOURCE_DIR) + "/game")) {
        SCOPED_TRACE(lang);
        lingua.emplace(lang, std::string(VELTHORN_SOURCE_DIR) + "/game");
        ASSERT_TRUE(lingua->load({"meta"}));
        rec.screen = Screen::Help;
        frame({Key::Enter});
        ASSERT_EQ(rec.screen, Screen::Legend);
        frame();
        const std::vector<std::string> page = rows();
        const meta::LegendLayout layout = meta::legend_layout(rec.terminal);
        EXPECT_EQ(layout.entry_rows, 3) << "three rows an entry on 25 rows";
        for (size_t i = 0; i < meta::kLegendItems.size(); ++i) {
            const std::string line(
                *lingua->get("meta legend " + std::string(meta::kLegendItems[i])));
            const int32_t row = layout.first_row + static_cast<int32_t>(i) * layout.entry_rows + 1;
            EXPECT_NE(page[static_cast<size_t>(row)].find(line), std::string::npos)
                << page[static_cast<size_t>(row)];
        }
        frame({Key::Escape});
        EXPECT_EQ(rec.screen, Screen::Help);
    }
}
