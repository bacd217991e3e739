// The maze editor on a real facade with the shipped content: keys and the
// pointer edit the model, Ctrl+S writes a folder the check passes and the
// game loads, the survey beside the grid reports the check and the best
// line, P writes a par that knows its map, and work not written is never
// left by one key.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "base/replace_file.h"
#include "content/cosmos.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "facade_fixture.h"
#include "master/edit/editor.h"
#include "sys/options.h"
#include "temp_folder.h"
#include "world/maze_check.h"
#include "world/maze_file.h"
#include "world/par.h"

namespace fs = std::filesystem;
using edit::Editor;
using edit::Next;

namespace {

const std::string kGame = std::string(VELTHORN_SOURCE_DIR) + "/game";

// The editor on a 1280 x 720 frame, its maze folder and its own copies in a
// temporary folder; each pass at the next frame's time.
struct Rig {
    TempFolder temp{"editor"};
    System system = make_system(test_config(1280, 720), Folders{kGame, temp.str()});
    Fontset fontset = load();
    Cosmos cosmos = Cosmos::new_load(kGame);
    Lingua lingua = texts();
    std::string dir;
    Editor editor;
    i128 now = 0;

    explicit Rig(MazeEdit model = MazeEdit::fresh(), bool on_disk = false, std::string at = {})
        : dir(at.empty() ? (temp / "prism").string() : std::move(at)),
          editor({dir, (temp / "check").string(), (temp / "play").string(),
                  (temp / "unsaved").string(), kGame},
                 std::move(model), on_disk, cosmos, {}) {
        EXPECT_TRUE(editor.start(io()));
    }
    edit::EditorIo io() { return {system, fontset, lingua, cosmos}; }
    Fontset load() {
        Res<Fontset> fonts = Fontset::load_fonts(system.font_context_rclone(), kGame, 100);
        EXPECT_TRUE(fonts) << fonts.error();
        return std::move(*fonts);
    }
    static Lingua texts() {
        Lingua table("en", kGame);
        EXPECT_TRUE(table.load({"edit"}));
        return table;
    }
    Next pass() {
        system.time().pin(now += 20000);
        const Res<Next> next = editor.pass(io());
        EXPECT_TRUE(next) << next.error();
        return next ? *next : Next::Quit;
    }
    Next press(Key key) {
        system.input().press(key);
        return pass();
    }
    sys::input::System& input() { return system.input(); }
    // The frame pixel at the centre of a cell.
    std::pair<int32_t, int32_t> centre(size_t row, size_t col) const {
        const Layout layout =
            editor.screen().grid(editor.model().maze().grid.rows, editor.model().maze().grid.cols);
        return {static_cast<int32_t>(layout.centre_x(1280, col)),
                static_cast<int32_t>(layout.centre_y(720, row))};
    }
};

TEST(Editor, KeysPaintChoosePicturesResizeAndUndo) {
    Rig rig;
    // The cursor starts on the start, at row 5, column 4 of the new maze.
    EXPECT_EQ(rig.editor.cursor_row(), 5u);
    EXPECT_EQ(rig.editor.cursor_col(), 4u);
    rig.press(Key::Right);
    rig.press(Key::Num3);
    EXPECT_EQ(rig.editor.kind(), CellKind::Chasm);
    rig.press(Key::Space);
    EXPECT_EQ(rig.editor.model().at(5, 5).kind, CellKind::Chasm);
    rig.press(Key::RightBracket);
    EXPECT_EQ(rig.editor.model().at(5, 5).floor_sprite, 1);
    rig.press(Key::Minus); // back from the first chasm picture to the last
    EXPECT_EQ(rig.editor.model().at(5, 5).object_sprite, rig.cosmos.chasms.size() - 1);
    // Ctrl with the arrows changes the grid; the cursor stays inside it.
    rig.input().press_with_ctrl(Key::Right);
    rig.pass();
    EXPECT_EQ(rig.editor.model().maze().grid.cols, 10u);
    for (int i = 0; i < 8; ++i) {
        rig.input().press_with_ctrl(Key::Left);
        rig.pass();
    }
    EXPECT_EQ(rig.editor.model().maze().grid.cols, 2u);
    EXPECT_EQ(rig.editor.cursor_col(), 1u);
    // Undo takes every edit back, one at a time, and redo brings one again.
    for (int i = 0; i < 12; ++i) {
        rig.input().give(Command::Undo);
        rig.pass();
    }
    EXPECT_EQ(rig.editor.model().objects_text(), MazeEdit::fresh().objects_text());
    rig.input().give(Command::Redo);
    rig.pass();
    EXPECT_EQ(rig.editor.model().at(5, 5).kind, CellKind::Chasm);
    // An arrow does not leave the grid.
    for (int i = 0; i < 20; ++i)
        rig.press(Key::Down);
    EXPECT_EQ(rig.editor.cursor_row(), 6u);
}

TEST(Editor, ThePointerPaintsDragsPicksAndChooses) {
    Rig rig;
    rig.press(Key::Num2); // walls
    const auto [x, y] = rig.centre(2, 2);
    rig.input().point(x, y, true, false);
    rig.pass();
    EXPECT_EQ(rig.editor.model().at(2, 2).kind, CellKind::Wall);
    // Held and moved, it paints every cell on its way, however far it
    // went in one pass, and the stroke is one step of the undo.
    const auto [x2, y2] = rig.centre(2, 6);
    rig.input().point(x2, y2, true, false);
    rig.pass();
    for (size_t col = 2; col <= 6; ++col)
        EXPECT_EQ(rig.editor.model().at(2, col).kind, CellKind::Wall) << col;
    rig.input().point(x2, y2, false, false);
    rig.pass();
    rig.input().give(Command::Undo);
    rig.pass();
    for (size_t col = 2; col <= 6; ++col)
        EXPECT_EQ(rig.editor.model().at(2, col).kind, CellKind::Floor) << col;
    rig.input().give(Command::Redo);
    rig.pass();
    // A key's edit while the button is held is a step of its own.
    rig.input().point(x2, y2, true, false);
    rig.pass();
    rig.press(Key::Down);
    rig.press(Key::Num1); // floor, under the cursor now at (3, 6)
    const auto [x3, y3] = rig.centre(4, 6);
    rig.press(Key::Num2);
    rig.input().point(x3, y3, true, false);
    rig.pass();
    rig.input().point(x3, y3, false, false);
    rig.pass();
    EXPECT_EQ(rig.editor.model().at(4, 6).kind, CellKind::Wall);
    rig.input().give(Command::Undo);
    rig.pass();
    EXPECT_EQ(rig.editor.model().at(4, 6).kind, CellKind::Floor) << "the drag's new cell";
    EXPECT_EQ(rig.editor.model().at(2, 6).kind, CellKind::Wall) << "the stroke before stays";
    // The right button takes the kind of a cell: the exit at row 1.
    const auto [ex, ey] = rig.centre(1, 4);
    rig.input().point(ex, ey, false, true);
    rig.pass();
    EXPECT_EQ(rig.editor.kind(), CellKind::Exit);
    EXPECT_EQ(rig.editor.model().at(1, 4).kind, CellKind::Exit) << "a pick paints nothing";
    // A click on the palette chooses a kind, one on a strip a picture.
    const edit::EditScreen& s = rig.editor.screen();
    const edit::Box splitter = s.picture_box(s.row_kinds, 3);
    rig.input().point(splitter.x + 2, splitter.y + 2, true, false);
    rig.pass();
    EXPECT_EQ(rig.editor.kind(), CellKind::Splitter);
    rig.input().point(0, 0, false, false);
    rig.pass();
    const edit::Box floor = s.picture_box(s.row_floors, 2);
    rig.input().point(floor.x + 2, floor.y + 2, true, false);
    rig.pass();
    EXPECT_EQ(rig.editor.model().at(1, 4).floor_sprite, 2) << "the cursor's cell, picked before";
    // Ctrl with the letter Z undoes too (a keyboard whose Z stands where play
    // steps gives no command), once when the command comes with it.
    rig.input().ctrl('z');
    rig.input().give(Command::Undo);
    rig.pass();
    EXPECT_EQ(rig.editor.model().at(1, 4).floor_sprite, 0);
    EXPECT_EQ(rig.editor.model().at(2, 6).kind, CellKind::Wall) << "one step back, not two";
    rig.input().ctrl('z');
    rig.pass();
    EXPECT_EQ(rig.editor.model().at(2, 2).kind, CellKind::Floor) << "the stroke, whole";
}

TEST(Editor, ALargeMazeFitsLeftOfThePanelAndIsNotSearched) {
    MazeEdit big = MazeEdit::fresh();
    big.resize(200, 300);
    Rig rig(std::move(big));
    const edit::EditScreen& s = rig.editor.screen();
    const Layout layout = s.grid(200, 300);
    EXPECT_LE(layout.cell_left(1280, 300), s.panel_x) << "the last column ends before the panel";
    EXPECT_GE(layout.cell_left(1280, 0), 0);
    EXPECT_GE(layout.cell_top(720, 0), 0);
    EXPECT_LE(layout.cell_top(720, 200), 720);
    // A click on the palette chooses, and paints no cell beneath it.
    const uint64_t before = rig.editor.model().version();
    const edit::Box floor = s.picture_box(s.row_kinds, 0);
    rig.input().point(floor.x + 1, floor.y + 1, true, false);
    rig.pass();
    EXPECT_EQ(rig.editor.kind(), CellKind::Floor);
    EXPECT_EQ(rig.editor.model().version(), before);
    ASSERT_TRUE(rig.editor.wait_for_best(30000));
    ASSERT_TRUE(rig.editor.report());
    EXPECT_TRUE(rig.editor.report()->too_large);
    EXPECT_FALSE(rig.editor.report()->best);
}

TEST(Editor, CtrlSWritesAFolderTheCheckPassesAndTheGameLoads) {
    Rig rig;
    rig.press(Key::Up);
    rig.press(Key::Num4);
    rig.press(Key::Enter); // a splitter before the start
    // The title is typed in place: the first character replaces it whole.
    rig.press(Key::F2);
    rig.input().type_text("A fir");
    rig.pass();
    rig.input().type_text("st prisn");
    rig.pass();
    rig.press(Key::Backspace);
    rig.input().type_text("m"); // and Enter in the same pass: the text is kept
    rig.press(Key::Enter);
    EXPECT_EQ(rig.editor.model().maze().title, "A first prism");
    EXPECT_TRUE(rig.editor.unsaved());
    EXPECT_FALSE(fs::exists(rig.dir)) << "nothing is written before Ctrl+S";
    rig.input().ctrl('s');
    rig.pass();
    EXPECT_FALSE(rig.editor.unsaved());
    EXPECT_EQ(rig.editor.note(), "Written to " + rig.dir);
    const Res<Maze> loaded = load_maze(rig.dir);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->title, "A first prism");
    EXPECT_EQ(loaded->grid.cells[4 * 9 + 4].kind, CellKind::Splitter);
    const MazeCheckInput input{
        rig.dir, "prism", kGame, "cannot load maze", SpriteCounts::of(rig.cosmos), {}};
    for (const Finding& finding : check_maze_folder(input))
        EXPECT_NE(finding.severity, Severity::Error) << finding_line(finding);
    // A title typed and dropped changes nothing.
    rig.press(Key::F2);
    rig.input().type_text("gone");
    rig.pass();
    rig.press(Key::Escape);
    EXPECT_EQ(rig.editor.model().maze().title, "A first prism");
    EXPECT_FALSE(rig.editor.unsaved());
}

TEST(Editor, TheSurveyFollowsEveryEditAndPWritesAParThatKnowsItsMap) {
    Rig rig;
    // P before the search ended says so; once it has, it writes the folder
    // and the par, named by the map it was worked out on.
    ASSERT_TRUE(rig.editor.wait_for_best(30000));
    rig.pass();
    const std::optional<SurveyReport>& report = rig.editor.report();
    ASSERT_TRUE(report && report->best);
    EXPECT_EQ(report->errors, 0u);
    EXPECT_EQ(report->best_free, 1.0) << "the new maze's exit is four steps away";
    EXPECT_EQ(report->best->moves.size(), 4u);
    rig.press(Key::P);
    const Res<Par> par = read_par(rig.dir);
    ASSERT_TRUE(par) << par.error();
    EXPECT_EQ(par->free, 1.0);
    EXPECT_EQ(par->maze, *map_digest(rig.dir));
    // The exit walled in: the check's error and nothing free, for this edit.
    rig.press(Key::Up);
    rig.press(Key::Up);
    rig.press(Key::Up);
    rig.press(Key::Up);
    rig.press(Key::Num2);
    rig.press(Key::Space);
    ASSERT_TRUE(rig.editor.wait_for_best(30000));
    rig.pass();
    ASSERT_TRUE(rig.editor.report());
    EXPECT_EQ(rig.editor.report()->version, rig.editor.model().version());
    EXPECT_GT(rig.editor.report()->errors, 0u);
    ASSERT_TRUE(rig.editor.report()->best);
    EXPECT_TRUE(rig.editor.report()->best->moves.empty());
    // The play test's copy leaves out a par of another map.
    const Res<std::string> copy = rig.editor.write_play_copy();
    ASSERT_TRUE(copy) << copy.error();
    const Res<Par> copied = read_par(*copy);
    ASSERT_TRUE(copied) << "the search's own line for this very map";
    EXPECT_EQ(copied->free, 0.0);
    rig.input().give(Command::Undo);
    rig.pass();
    ASSERT_TRUE(rig.editor.write_play_copy());
    const Res<Par> back = read_par(*copy);
    ASSERT_TRUE(back) << "the folder's par, of this map again";
    EXPECT_EQ(back->free, 1.0);
}

TEST(Editor, WorkNotWrittenIsNeverLeftByOneKey) {
    {
        Rig rig;
        // A new maze is work not written yet.
        EXPECT_EQ(rig.press(Key::Escape), Next::Stay);
        EXPECT_NE(rig.editor.note().find("Escape again"), std::string::npos);
        EXPECT_EQ(rig.press(Key::Escape), Next::Quit);
    }
    {
        Rig rig;
        rig.input().ctrl('s');
        rig.pass();
        EXPECT_EQ(rig.press(Key::Escape), Next::Quit) << "written: nothing to lose";
    }
    {
        // A title typed after the warning asks again, whatever made the change.
        Rig rig;
        EXPECT_EQ(rig.press(Key::Escape), Next::Stay);
        rig.press(Key::F2);
        rig.input().type_text("Later");
        rig.press(Key::Enter);
        EXPECT_EQ(rig.press(Key::Escape), Next::Stay);
        // The close button while a title is typed asks as Escape does.
        rig.press(Key::F2);
        SDL_Event close{};
        close.type = SDL_QUIT;
        SDL_PushEvent(&close);
        rig.pass();
        EXPECT_EQ(rig.pass(), Next::Quit) << "warned before: the second asking leaves";
    }
    {
        // The window's close button asks the same, and an edit between asks again.
        Rig rig;
        SDL_Event close{};
        close.type = SDL_QUIT;
        SDL_PushEvent(&close);
        rig.pass(); // the event arrives in this pass's sync
        EXPECT_EQ(rig.pass(), Next::Stay);
        rig.press(Key::Up);
        rig.press(Key::Space);
        EXPECT_EQ(rig.press(Key::Escape), Next::Stay);
        rig.input().ctrl('s');
        rig.pass();
        EXPECT_EQ(rig.press(Key::Escape), Next::Quit);
    }
    {
        // Work a signal ended is kept aside, as the maze's six files, until
        // it is written; a new maze nobody touched is nothing to keep.
        Rig rig;
        Res<std::string> kept = rig.editor.keep_unsaved();
        ASSERT_TRUE(kept);
        EXPECT_TRUE(kept->empty());
        rig.press(Key::Space);
        kept = rig.editor.keep_unsaved();
        ASSERT_TRUE(kept && !kept->empty());
        EXPECT_TRUE(load_maze(*kept));
        rig.input().ctrl('s');
        rig.pass();
        EXPECT_FALSE(fs::exists(*kept)) << "written: the kept copy goes";
    }
}

TEST(Editor, AMazeFromItsFolderKeepsItsParAndSaysWhenTheMapMovedOn) {
    TempFolder temp("editor-open");
    const std::string dir = (temp / "0001").string();
    ASSERT_TRUE(MazeEdit::fresh().write(dir));
    ASSERT_TRUE(replace_file(par_path(dir), par_text(Par{30, 0.5, {}, "00000000-1"})));
    Res<MazeEdit> opened = MazeEdit::open(dir);
    ASSERT_TRUE(opened) << opened.error();
    Rig rig(std::move(*opened), true, dir);
    EXPECT_FALSE(rig.editor.unsaved());
    EXPECT_FALSE(rig.editor.par_of_this_map());
    // The check beside the grid holds the par to the maze, as velthorn-maze
    // check does: a par of another map is found.
    ASSERT_TRUE(rig.editor.wait_for_best(30000));
    ASSERT_TRUE(rig.editor.report());
    EXPECT_TRUE(std::ranges::any_of(rig.editor.report()->findings, [](const Finding& finding) {
        return finding.file.ends_with("/par");
    })) << "no finding about the par";
    // The play test plays with the search's own line, never the stale par.
    const Res<std::string> copy = rig.editor.write_play_copy();
    ASSERT_TRUE(copy) << copy.error();
    const Res<Par> copied = read_par(*copy);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->free, 1.0);
    EXPECT_EQ(copied->maze, *map_digest(*copy));
    rig.press(Key::P);
    EXPECT_TRUE(rig.editor.par_of_this_map());
    // The check looks at the par just written: nothing about it is left.
    ASSERT_TRUE(rig.editor.wait_for_best(30000));
    EXPECT_FALSE(std::ranges::any_of(rig.editor.report()->findings, [](const Finding& finding) {
        return finding.file.ends_with("/par");
    })) << "the check still holds the old par";
}

TEST(Editor, ADamagedParIsFoundBesideTheGrid) {
    TempFolder temp("editor-bad-par");
    const std::string dir = (temp / "0001").string();
    ASSERT_TRUE(MazeEdit::fresh().write(dir));
    ASSERT_TRUE(replace_file(par_path(dir), "bound: many\n"));
    Res<MazeEdit> opened = MazeEdit::open(dir);
    ASSERT_TRUE(opened);
    Rig rig(std::move(*opened), true, dir);
    ASSERT_TRUE(rig.editor.wait_for_best(30000));
    EXPECT_TRUE(std::ranges::any_of(rig.editor.report()->findings, [](const Finding& finding) {
        return finding.file.ends_with("/par") && finding.severity == Severity::Error;
    }));
}

} // namespace
