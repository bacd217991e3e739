// The maze catalogue (the scan of the mazes tree with its error texts) and the
// chooser screen (the list around the cursor, the cursor moves, and choosing
// a maze through the state-loss dialog), checked cell by cell.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/folders.h"
#include "content/lingua.h"
#include "facade_fixture.h"
#include "grid_text.h"
#include "master/meta/chooser.h"
#include "master/meta/record.h"
#include "master/meta/screens.h"
#include "persist/progress.h"
#include "persist/state.h"
#include "temp_folder.h"
#include "world/catalogue.h"
#include "world/ether.h"
#include "world/par.h"
#include "world/session.h"

namespace fs = std::filesystem;
using meta::Answer;
using meta::MetaRecord;
using meta::Screen;

namespace {

// A fresh, empty data folder per test.
class TempDirTest : public ::testing::Test {
  protected:
    // `relative` inside the data folder, as the loaders name it.
    std::string at(std::string_view relative) const { return in_folder(m_dir.str(), relative); }
    std::string mazes() const { return at("mazes"); }
    void write(const fs::path& relative, std::string_view bytes) const {
        m_dir.write(relative, bytes);
    }
    void make_dirs(const fs::path& relative) const { fs::create_directories(m_dir / relative); }

    TempFolder m_dir{"catalogue"};
};

// `count` characters, cycling through a two-byte and three one-byte ones so
// that a cut in bytes instead of characters shows.
std::string long_title(size_t count) {
    const char* pieces[] = {"é", "b", "c", "d"};
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += pieces[i % 4];
    return text;
}

using CatalogueTest = TempDirTest;

} // namespace

TEST_F(CatalogueTest, ErrorsCarryTheirWholeChain) {
    const std::string outer = "cannot hashmap maze titles from '" + mazes() + "': ";
    const std::string title = "'" + at("mazes/0042/title") + "'";
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::string error;
    };
    const Case cases[] = {
        {"no mazes dir", [] {}, "cannot read mazes dir: No such file or directory"},
        {"mazes is a file", [this] { write("mazes", "x"); },
         "cannot read mazes dir: Not a directory"},
        {"five characters", [this] { make_dirs("mazes/12345"); },
         "'12345' does not consist of 4 chars"},
        {"three characters", [this] { make_dirs("mazes/123"); },
         "'123' does not consist of 4 chars"},
        {"a letter third", [this] { make_dirs("mazes/12a4"); }, "char 3 of '12a4' is not a digit"},
        {"an accented letter third", [this] { make_dirs("mazes/12é4"); },
         "char 3 of '12é4' is not a digit"},
        {"a digit that is not ASCII", [this] { make_dirs("mazes/١٢٣٤"); },
         "char 1 of '١٢٣٤' is not a digit"},
        {"a name that is not UTF-8",
         [this] {
             make_dirs("mazes/\xff\xfe"
                       "12");
         },
         "cannot stringify name of mazes dir subdir"},
        {"no title", [this] { make_dirs("mazes/0042"); },
         "cannot read " + title + ": No such file or directory"},
        {"title is a directory", [this] { make_dirs("mazes/0042/title"); },
         "cannot read " + title + ": Is a directory"},
        {"title is not UTF-8", [this] { write("mazes/0042/title", "Ma\xffze"); },
         "cannot stringify " + title + " content: invalid utf-8 sequence at byte 2"},
        {"title holds a surrogate", [this] { write("mazes/0042/title", "\xed\xa0\x80"); },
         "cannot stringify " + title + " content: invalid utf-8 sequence at byte 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir / "mazes");
        c.setup();
        Res<MazeTitles> titles = build_catalogue(mazes());
        ASSERT_FALSE(titles);
        EXPECT_EQ(titles.error(), outer + c.error);
    }
}

TEST_F(CatalogueTest, EmptyTreeGivesAnEmptyCatalogue) {
    make_dirs("mazes");
    Res<MazeTitles> titles = build_catalogue(mazes());
    ASSERT_TRUE(titles) << titles.error();
    EXPECT_TRUE(titles->empty());
}

TEST_F(CatalogueTest, TitlesByNumberKeptAsStoredAndCutTo128Characters) {
    write("mazes/0000/title", "First steps\n");
    write("mazes/0042/title", long_title(200));
    write("mazes/9999/title", "");
    // Plain files and links are not mazes, whatever their names.
    write("mazes/readme", "not a maze");
    write("mazes/12a4", "not a maze either");
    fs::create_directory_symlink("0000", m_dir / "mazes/0001");

    Res<MazeTitles> titles = build_catalogue(mazes());
    ASSERT_TRUE(titles) << titles.error();
    EXPECT_EQ(*titles, (MazeTitles{
                           {0, "First steps\n"},
                           {42, long_title(128)},
                           {9999, ""},
                       }));
}

namespace {

// A chooser on a grid of `cols` x `rows` one-pixel cells, with an empty
// language table (every text shows as its braced id) and a facade for the keys.
class ChooserTest : public TempDirTest {
  protected:
    void SetUp() override {
        system.emplace(make_system());
        layout(40, 25);
        rec.screen = Screen::Mazes;
        rec.answer = Answer::None;
    }
    void TearDown() override { system.reset(); }

    void layout(int32_t cols, int32_t rows) {
        Res<meta::Terminal> term = meta::Terminal::with_cell(1, 1, cols, rows);
        ASSERT_TRUE(term) << term.error();
        rec.terminal = std::move(*term);
    }
    // One frame of the chooser with `keys` pressed, on a cleared grid.
    void frame(std::initializer_list<Key> keys = {}) {
        for (Key key : keys)
            system->input().press(key);
        rec.terminal.clear();
        meta::chooser_screen(rec, io());
    }
    meta::ScreenIo io() { return {lingua, state, ether, system->input(), *session}; }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        out.reserve(static_cast<size_t>(rec.terminal.rows));
        for (int32_t y = 0; y < rec.terminal.rows; ++y)
            out.push_back(rec.terminal.row_text(y));
        return out;
    }

    std::optional<System> system;
    Lingua lingua{"en", m_dir.str()};
    State state;
    Ether ether;
    MetaRecord rec;
    // The session the chooser sees: bare unless a test sets its own.
    BareSession bare;
    Session* session = &bare.session;
};

} // namespace

TEST_F(ChooserTest, ListAroundTheCursorAt25Rows) {
    write("mazes/0041/title", "Forty-one");
    write("mazes/0042/title", long_title(200));
    write("mazes/0044/title", "x");
    Res<MazeTitles> titles = build_catalogue(mazes());
    ASSERT_TRUE(titles) << titles.error();
    rec.maze_titles = std::move(*titles);
    rec.maze_cursor = 42;
    state.i_mazeslot = 41;
    ASSERT_EQ(meta::chooser_reach(25), 4);

    frame();

    const std::string shade = repeat("░", 29); // columns 9 to 37
    std::vector<std::string> want(25, repeat(" ", 40));
    want[0] = grid_row(40, {{11, "{meta mazes title}"}});
    want[4] = grid_row(40, {{2, "0038 • " + shade}});
    want[6] = grid_row(40, {{2, "0039 • " + shade}});
    want[8] = grid_row(40, {{2, "0040 • " + shade}});
    want[10] = grid_row(40, {{2, "0041 ● Forty-one"}});
    want[11] = "┌" + repeat("─", 38) + "┐";
    // The 128 characters kept show as the 29 that fit between columns 9 and 37.
    want[12] = grid_row(40, {{0, "│"}, {2, "0042 • " + long_title(29)}, {39, "│"}});
    want[13] = "└" + repeat("─", 38) + "┘";
    want[14] = grid_row(40, {{2, "0043 • " + shade}});
    want[16] = grid_row(40, {{2, "0044 • x"}});
    want[18] = grid_row(40, {{2, "0045 • " + shade}});
    want[20] = grid_row(40, {{2, "0046 • " + shade}});
    want[24] = grid_row(40, {{0, "{meta mazes hint act}"}});
    EXPECT_EQ(rows(), want);
}

// A played maze's row adds its best free share and the moves of that best,
// right-aligned where the title's room ends; everything else stays.
TEST_F(ChooserTest, PlayedMazesShowTheirBestAtTheEndOfTheRow) {
    write("mazes/0041/title", "Forty-one");
    write("mazes/0042/title", long_title(200));
    write("mazes/0044/title", "x");
    Res<MazeTitles> titles = build_catalogue(mazes());
    ASSERT_TRUE(titles) << titles.error();
    rec.maze_titles = std::move(*titles);
    ASSERT_TRUE(
        lingua.load_text("meta.json", R"({"meta mazes in": "in", "meta mazes yours": "yours"})"));
    Progress played("progress.json", {
                                         {41, {0.375, 12, 14}},
                                         {42, {0.0, 0, 3}},
                                         {43, {0.5, 2, 2}}, // its maze is gone
                                         {44, {1.0, 7, 0}},
                                     });
    Session play(played, nullptr);
    session = &play;
    rec.maze_cursor = 42;
    state.i_mazeslot = 41;

    frame();

    const std::string shade = repeat("░", 29);
    std::vector<std::string> want(25, repeat(" ", 40));
    want[0] = grid_row(40, {{11, "{meta mazes title}"}});
    want[4] = grid_row(40, {{2, "0038 • " + shade}});
    want[6] = grid_row(40, {{2, "0039 • " + shade}});
    want[8] = grid_row(40, {{2, "0040 • " + shade}});
    want[10] = grid_row(40, {{2, "0041 ● Forty-one"}, {19, " yours 37.50% in 12"}});
    want[11] = "┌" + repeat("─", 38) + "┐";
    // A long title gives way to the best, with a blank between them.
    want[12] = grid_row(
        40, {{0, "│"}, {2, "0042 • " + long_title(29)}, {21, " yours 0.00% in 0"}, {39, "│"}});
    want[13] = "└" + repeat("─", 38) + "┘";
    want[14] = grid_row(40, {{2, "0043 • " + shade}});
    want[16] = grid_row(40, {{2, "0044 • x"}, {19, " yours 100.00% in 7"}});
    want[18] = grid_row(40, {{2, "0045 • " + shade}});
    want[20] = grid_row(40, {{2, "0046 • " + shade}});
    want[24] = grid_row(40, {{0, "{meta mazes hint act}"}});
    EXPECT_EQ(rows(), want);
}

// On a wide grid (a large frame, small text) the best ends at column 100,
// beside the titles, not at the far edge.
TEST_F(ChooserTest, OnAWideGridTheBestStaysBesideTheTitle) {
    write("mazes/0041/title", "Forty-one");
    Res<MazeTitles> titles = build_catalogue(mazes());
    ASSERT_TRUE(titles) << titles.error();
    rec.maze_titles = std::move(*titles);
    ASSERT_TRUE(
        lingua.load_text("meta.json", R"({"meta mazes in": "in", "meta mazes yours": "yours"})"));
    Progress played("progress.json", {{41, {0.375, 12, 14}}});
    Session play(played, nullptr);
    session = &play;
    rec.maze_cursor = 41;
    for (const auto& [cols, end] : {std::pair{80, 78}, {102, 100}, {320, 100}}) {
        SCOPED_TRACE(cols);
        layout(cols, 25);
        frame();
        const std::string line = rows()[12];
        const std::string best = " yours 37.50% in 12";
        ASSERT_NE(line.find(best), std::string::npos) << line;
        EXPECT_EQ(meta::chars(line.substr(0, line.find(best) + best.size())), end);
    }
}

// The par's share and moves stand beside the player's best; the check mark
// tells the par's share reached as the bar reads it, the star reached in no
// more moves than the par's line.
TEST_F(ChooserTest, ParsStandBesideTheBestWithTheirMarks) {
    layout(60, 25);
    for (const char* maze : {"41", "42", "43", "44", "45"})
        write(std::string("mazes/00") + maze + "/title", "T");
    Res<MazeTitles> titles = build_catalogue(mazes());
    ASSERT_TRUE(titles) << titles.error();
    rec.maze_titles = std::move(*titles);
    ASSERT_TRUE(lingua.load_text(
        "meta.json",
        R"({"meta mazes in": "in", "meta mazes yours": "yours", "meta mazes par": "par"})"));
    Progress played("progress.json", {
                                         {41, {1.0, 4, 4, true, 4}},
                                         {42, {0.9999495, 30, 31, false, {}}},
                                         {44, {0.99995, 9, 9, true, 9}},
                                         {45, {1.0, 2, 2, true, {}}},
                                     });
    const std::vector<Move> four(4, Move::Up);
    const ParTable pars{{41, Par{30, 1.0, four}},
                        {42, Par{30, 0.99995, four}},
                        {43, Par{30, 0.375, four}},
                        {44, Par{30, 1.0, four}},
                        {45, Par{30, 1.0, four}}};
    Session play(played, &rec.maze_titles);
    play.pars = &pars;
    session = &play;
    rec.maze_cursor = 43;
    state.i_mazeslot = 43;
    frame();
    const auto at_end = [](std::string text, int32_t chars) {
        return std::pair{58 - chars, std::move(text)};
    };
    const auto row = [&](size_t y) { return rows()[y]; };
    EXPECT_EQ(row(8), grid_row(60, {{2, "0041 • T"},
                                    at_end(" ✓★ par 100.00% in 4 · yours 100.00% in 4", 41)}));
    // 0.9999495 reads 99.99 against the par's 100.00: not at par.
    EXPECT_EQ(row(10), grid_row(60, {{2, "0042 • T"},
                                     at_end(" par 100.00% in 4 · yours 99.99% in 30", 38)}));
    EXPECT_EQ(row(12),
              grid_row(60, {{0, "│"}, {2, "0043 ● T"}, at_end(" par 37.50% in 4", 16), {59, "│"}}));
    // Reached in more moves than the line: the check mark alone; a file
    // from before the moves were kept has the mark alone too.
    EXPECT_EQ(row(14), grid_row(60, {{2, "0044 • T"},
                                     at_end(" ✓ par 100.00% in 4 · yours 100.00% in 9", 40)}));
    EXPECT_EQ(row(16), grid_row(60, {{2, "0045 • T"},
                                     at_end(" ✓ par 100.00% in 4 · yours 100.00% in 2", 40)}));
}

TEST_F(ChooserTest, NoLinesBeyondTheEndsOfTheRange) {
    rec.maze_cursor = 0;
    frame();
    for (int32_t y : {4, 6, 8, 10})
        EXPECT_EQ(rows()[static_cast<size_t>(y)], repeat(" ", 40)) << "row " << y;
    EXPECT_EQ(rows()[12], grid_row(40, {{0, "│"}, {2, "0000 ● " + repeat("░", 29)}, {39, "│"}}));
    EXPECT_EQ(rows()[20], grid_row(40, {{2, "0004 • " + repeat("░", 29)}}));

    rec.maze_cursor = 9999;
    frame();
    EXPECT_EQ(rows()[4], grid_row(40, {{2, "9995 • " + repeat("░", 29)}}));
    for (int32_t y : {14, 16, 18, 20})
        EXPECT_EQ(rows()[static_cast<size_t>(y)], repeat(" ", 40)) << "row " << y;
}

TEST_F(ChooserTest, NarrowGridsShadeAroundColumnNineAndShowTitlesUncut) {
    rec.maze_titles = {{2, "Title"}};
    rec.maze_cursor = 1;
    // 10 columns: the shading runs from column 7 to 9 over the mark, and a
    // title starts at column 9 without a cut.
    layout(10, 13);
    frame();
    EXPECT_EQ(rows()[4], "  0000 ░░░");
    EXPECT_EQ(rows()[8], "  0002 • T");
    // 4 columns: shading from column 1 on, cut off at the grid's edge.
    layout(4, 13);
    frame();
    EXPECT_EQ(rows()[4], " ░░░");
}

TEST_F(ChooserTest, CursorMovesClampedToTheRange) {
    struct Case {
        int32_t rows;
        int32_t from;
        Key key;
        int32_t to;
    };
    const Case cases[] = {
        {25, 5, Key::Up, 4},
        {25, 5, Key::Kp8, 4},
        {25, 0, Key::Up, 0},
        {25, 5, Key::Down, 6},
        {25, 5, Key::Kp2, 6},
        {25, 9999, Key::Down, 9999},
        {25, 20, Key::PageUp, 11},
        {25, 3, Key::PageUp, 0},
        {25, 3, Key::Kp9, 0},
        {25, 10, Key::PageDown, 19},
        {25, 9995, Key::PageDown, 9999},
        {25, 9995, Key::Kp3, 9999},
        {25, 500, Key::Home, 0},
        {25, 500, Key::Kp7, 0},
        {25, 500, Key::End, 9999},
        {25, 500, Key::Kp1, 9999},
        // Too few rows for lines around the cursor: a page is the cursor line alone.
        {5, 10, Key::PageDown, 11},
        // A cursor taken from a state outside the range comes back into it.
        {25, -3, Key::Down, 0},
        {25, 12000, Key::Up, 9999},
        {25, INT32_MAX, Key::PageDown, 9999},
        {25, INT32_MIN, Key::PageUp, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " at " + std::to_string(c.rows) + " rows");
        layout(40, c.rows);
        rec.maze_cursor = c.from;
        frame({c.key});
        EXPECT_EQ(rec.maze_cursor, c.to);
        EXPECT_EQ(rec.screen, Screen::Mazes);
    }
}

TEST_F(ChooserTest, ConfirmAsksOnlyForAnExistingMaze) {
    rec.maze_titles = {{7, "Seven"}};
    state.i_mazeslot = 7;

    // No maze under the cursor: nothing happens, and the keys after confirm
    // in the chain keep their presses.
    rec.maze_cursor = 8;
    frame({Key::Enter, Key::Down});
    EXPECT_EQ(rec.screen, Screen::Mazes);
    EXPECT_EQ(rec.maze_cursor, 8);
    EXPECT_TRUE(system->input().is_pressed(Key::Down));
    system->input().poll_key(Key::Down);

    // The maze being played is asked about like any other.
    rec.maze_cursor = 7;
    frame({Key::Enter});
    EXPECT_EQ(rec.screen, Screen::StateLoss);
    EXPECT_EQ(rec.return_screen, Screen::Mazes);
    EXPECT_EQ(rec.answer, Answer::No);
    EXPECT_FALSE(ether.reload);
}

// A maze whose folder cannot load is not asked about: the chooser says why
// while its cursor rests there, and the player stays where they are.
TEST_F(ChooserTest, AMazeThatCannotLoadIsNotChosen) {
    layout(120, 25);
    write("mazes/0041/title", "Broken");
    Res<MazeTitles> titles = build_catalogue(mazes());
    ASSERT_TRUE(titles) << titles.error();
    rec.maze_titles = std::move(*titles);
    Progress none("progress.json", {});
    Session play(none, &rec.maze_titles);
    play.data = m_dir.str();
    session = &play;
    rec.maze_cursor = 41;
    frame({Key::Enter});
    frame();
    EXPECT_EQ(rec.screen, Screen::Mazes);
    EXPECT_FALSE(ether.reload);
    EXPECT_EQ(rows()[23].rfind("{meta mazes cannot load} cannot load maze 41: ", 0), 0u)
        << rows()[23];
    // Elsewhere in the list the line goes.
    frame({Key::Down});
    frame();
    EXPECT_EQ(rows()[23], repeat(" ", 120));
}

TEST_F(ChooserTest, EscapeGoesBackToTheMenu) {
    rec.maze_cursor = 3;
    frame({Key::Escape});
    EXPECT_EQ(rec.screen, Screen::Menu);
    EXPECT_EQ(rec.maze_cursor, 3);
}

TEST_F(ChooserTest, AnswersFromTheDialog) {
    rec.maze_titles = {{12, "Twelve"}};
    state.i_mazeslot = 3;
    rec.maze_cursor = 12;

    // Declined: one blank frame, the list again from the next.
    rec.answer = Answer::No;
    frame({Key::Down});
    EXPECT_EQ(rec.answer, Answer::None);
    EXPECT_EQ(rows(), std::vector<std::string>(25, repeat(" ", 40)));
    EXPECT_EQ(rec.maze_cursor, 12);
    EXPECT_FALSE(ether.reload);
    system->input().poll_key(Key::Down);

    // Confirmed: the state names the new maze and asks for a fresh start.
    rec.answer = Answer::Yes;
    frame();
    EXPECT_EQ(state.i_mazeslot, 12);
    EXPECT_TRUE(state.need_reset_player);
    EXPECT_TRUE(ether.reload);
    EXPECT_EQ(rows(), std::vector<std::string>(25, repeat(" ", 40)));
}

TEST_F(ChooserTest, FromTheMenuThroughTheDialogToAnotherMaze) {
    rec.maze_titles = {{0, "Zero"}, {1, "One"}};
    state.i_mazeslot = 0;
    rec.maze_cursor = 0;
    rec.screen = Screen::Menu;
    rec.menu_item = "mazes";
    ether.meta = true;
    auto step = [&](std::initializer_list<Key> keys) {
        for (Key key : keys)
            system->input().press(key);
        rec.terminal.clear();
        meta::show_screen(rec, io());
    };

    step({Key::Enter}); // menu: open the chooser
    ASSERT_EQ(rec.screen, Screen::Mazes);
    step({Key::Down});  // chooser: to maze 1
    step({Key::Enter}); // chooser: ask
    ASSERT_EQ(rec.screen, Screen::StateLoss);
    step({Key::Up});    // dialog: yes
    step({Key::Enter}); // dialog: back to the chooser with the answer
    ASSERT_EQ(rec.screen, Screen::Mazes);
    EXPECT_FALSE(ether.reload);
    step({}); // chooser: act on it
    EXPECT_EQ(state.i_mazeslot, 1);
    EXPECT_TRUE(state.need_reset_player);
    EXPECT_TRUE(ether.reload);
}

TEST(NextMaze, TheNextNumberOrBackToTheFirst) {
    const MazeTitles titles = {{0, "a"}, {3, "b"}, {7, "c"}, {9999, "d"}};
    struct Case {
        int32_t current;
        std::optional<int32_t> next;
    };
    const Case cases[] = {
        {0, 3},  {3, 7}, {7, 9999}, {9999, 0}, // the last offers the first
        {4, 7},                                // a number without a maze: the one after it
        {-5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(next_maze(titles, c.current), c.next) << c.current;
    EXPECT_EQ(next_maze({{5, "only"}}, 5), 5);
    EXPECT_EQ(next_maze({}, 5), std::nullopt);
}
