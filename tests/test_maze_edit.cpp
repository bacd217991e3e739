// The editor's model of a maze folder, without a window: painting, the
// sprite maps that follow the objects, resizing, the title, undo and redo,
// and a folder written that the checker passes and the game loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_folder.h"
#include "tool_run.h"
#include "world/maze_check.h"
#include "world/maze_edit.h"
#include "world/maze_file.h"

namespace fs = std::filesystem;

namespace {

TEST(MazeEdit, PaintingFollowsThePicturesUndoesAndRedoes) {
    MazeEdit edit = MazeEdit::fresh();
    const std::string start = edit.objects_text();
    EXPECT_EQ(start, "XXXXXXXXX\nX...E...X\nX.......X\nX.......X\nX.......X\nX...P...X\n"
                     "XXXXXXXXX\n");
    // The walls wear picture 3; a chasm painted over a wall shows the
    // chasm's own picture, not the wall's number.
    int walls = 0;
    for (size_t r = 0; r < 7; ++r)
        for (size_t c = 0; c < 9; ++c)
            if (edit.at(r, c).kind == CellKind::Wall) {
                edit.choose_object(r, c, 3);
                ++walls;
            }
    EXPECT_EQ(edit.at(0, 0).object_sprite, 3);
    edit.paint(2, 2, CellKind::Chasm);
    EXPECT_EQ(edit.at(2, 2).object_sprite, 0) << "no chasm has a picture yet";
    edit.choose_object(2, 2, 5);
    edit.paint(2, 2, CellKind::Wall);
    EXPECT_EQ(edit.at(2, 2).object_sprite, 3) << "the walls' usual picture";
    edit.paint(2, 2, CellKind::Chasm);
    EXPECT_EQ(edit.at(2, 2).object_sprite, 5) << "the chasm's picture chosen there before";
    edit.paint(2, 3, CellKind::Chasm);
    EXPECT_EQ(edit.at(2, 3).object_sprite, 5) << "the chasms' usual picture";
    edit.paint(2, 3, CellKind::Floor);
    // Row 2 in pictures: the walls, the chasm, and floor where the other was.
    EXPECT_EQ(edit.pictures_text().substr(20, 9), "305000003");
    // Outside the grid, and a paint that changes nothing: no edit.
    edit.paint(40, 40, CellKind::Wall);
    edit.paint(2, 2, CellKind::Chasm);
    // Every edit undoes, and redoes, whole.
    const std::string painted = edit.objects_text() + edit.pictures_text();
    int undone = 0;
    while (edit.undo())
        ++undone;
    EXPECT_EQ(undone, walls + 6);
    EXPECT_EQ(edit.objects_text(), start);
    EXPECT_EQ(edit.pictures_text(), std::string(9, '0') + "\n" + std::string(9, '0') + "\n" +
                                        std::string(9, '0') + "\n" + std::string(9, '0') + "\n" +
                                        std::string(9, '0') + "\n" + std::string(9, '0') + "\n" +
                                        std::string(9, '0') + "\n");
    while (edit.redo())
        --undone;
    EXPECT_EQ(undone, 0);
    EXPECT_EQ(edit.objects_text() + edit.pictures_text(), painted);
    // A new edit after undos drops what could have been redone.
    ASSERT_TRUE(edit.undo());
    edit.set_title("Chasms");
    EXPECT_FALSE(edit.redo());
}

TEST(MazeEdit, TheGridGrowsClosedAndShrinks) {
    MazeEdit edit = MazeEdit::fresh();
    edit.resize(7, 11);
    EXPECT_EQ(edit.objects_text().substr(0, 12), "XXXXXXXXXXX\n");
    EXPECT_EQ(edit.objects_text().substr(12, 12), "X...E.....X\n") << "grown inside the edge";
    edit.choose_object(6, 10, 4); // the bottom right corner
    edit.resize(8, 11);
    EXPECT_EQ(edit.objects_text().substr(6 * 12), "X.........X\nXXXXXXXXXXX\n");
    EXPECT_EQ(edit.at(7, 10).object_sprite, 4) << "the edge keeps its pictures";
    edit.resize(3, 5);
    EXPECT_EQ(edit.objects_text(), "XXXXX\nX...X\nXXXXX\n") << "shrunk inside the edge";
    edit.resize(0, 0);
    EXPECT_EQ(edit.objects_text(), "X\n") << "one cell stays";
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.maze().grid.cols, 9u);
}

TEST(MazeEdit, AGridOfOneRowOrColumnGrowsWalledAndTheEdgeCarriesOnlyItsWalls) {
    // From one column and from one row: the first is an edge too.
    MazeEdit edit = MazeEdit::fresh();
    edit.resize(7, 1);
    edit.resize(7, 4);
    EXPECT_EQ(edit.objects_text(), "XXXX\nX..X\nX..X\nX..X\nX..X\nX..X\nXXXX\n");
    edit.resize(1, 4);
    edit.resize(3, 4);
    EXPECT_EQ(edit.objects_text(), "XXXX\nX..X\nXXXX\n");
    // An exit on the edge stays one: the new cells beside it are floor.
    MazeEdit open = MazeEdit::fresh();
    open.paint(0, 7, CellKind::Exit);
    open.resize(7, 11);
    EXPECT_EQ(open.objects_text().substr(0, 12), "XXXXXXXE..X\n");
}

TEST(MazeEdit, AWrittenFolderIsCleanForTheCheckerAndLoads) {
    TempFolder data("maze-edit");
    fs::create_directories(data / "_/audio/musics");
    fs::create_directories(data / "_/audio/sounds/ambients");
    spit(data / "_/audio/musics/drift.ogg", "ogg");
    spit(data / "_/audio/sounds/ambients/wind.ogg", "ogg");
    MazeEdit edit = MazeEdit::fresh();
    edit.paint(3, 2, CellKind::Splitter);
    edit.choose_object(0, 0, 7);
    edit.set_title("A first prism");
    const std::string dir = (data / "mazes" / "0007").string();
    ASSERT_TRUE(edit.write(dir));
    const Res<Maze> loaded = load_maze(dir);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->title, "A first prism");
    EXPECT_EQ(loaded->grid.cells[3 * 9 + 2].kind, CellKind::Splitter);
    const MazeCheckInput input{dir, "0007", data.str(), "cannot load maze 7", {1, 8, 1, 1, 1}, {}};
    for (const Finding& finding : check_maze_folder(input))
        EXPECT_NE(finding.severity, Severity::Error) << finding_line(finding);
    // Opened again, it is the same maze, and a picture its cells wear counts
    // as chosen there: a wall painted away and back keeps its own.
    Res<MazeEdit> again = MazeEdit::open(dir);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->objects_text(), edit.objects_text());
    EXPECT_EQ(again->at(0, 0).object_sprite, 7);
    again->paint(0, 0, CellKind::Floor);
    again->paint(0, 0, CellKind::Wall);
    EXPECT_EQ(again->at(0, 0).object_sprite, 7);
}

} // namespace
