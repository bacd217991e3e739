// Where each acting kind of cell is first met, read from the mazes in the
// order of their numbers, and how long the note on that maze shows.
#include <gtest/gtest.h>

#include <string>

#include "persist/progress.h"
#include "persist/state.h"
#include "world/first_meeting.h"
#include "world/session.h"

#include "maze_folder.h"
#include "temp_folder.h"

namespace {

TEST(FirstMeeting, EachKindOnTheFirstMazeInNumberOrderThatHasIt) {
    TempFolder root("meetings");
    const auto mazes = root.path() / "mazes";
    // Numbers out of order in the catalogue; 0002 has no folder at all.
    write_maze_folder(mazes / "0010", "XXXXX\nXPSCX\nXXXXX\n"); // splitter here, chasm earlier
    write_maze_folder(mazes / "0000", "XXXX\nXPEX\nXXXX\n");
    write_maze_folder(mazes / "0001", "XXXXX\nXPECX\nXXXXX\n"); // exit again, chasm new
    write_maze_folder(mazes / "0011", "XXXXX\nXPSEX\nXXXXX\n"); // nothing new
    // Longer than any map the game loads: it would never be shown.
    std::filesystem::create_directories(mazes / "0005");
    spit(mazes / "0005" / "objects.map", "XPSX\n" + std::string(4096 * 4098, 'X') + "\n");
    const MazeTitles catalogue = {{10, "d"}, {0, "a"}, {1, "b"}, {2, "c"}, {5, "f"}, {11, "e"}};
    const MeetingTable table = first_meetings(mazes.string(), catalogue);
    EXPECT_EQ(table, (MeetingTable{{0, meeting_bit(CellKind::Exit)},
                                   {1, meeting_bit(CellKind::Chasm)},
                                   {10, meeting_bit(CellKind::Splitter)}}));
}

TEST(FirstMeeting, TheNoteShowsForTheMazesFirstMovesOnly) {
    TempFolder root("meeting-note");
    Progress progress((root.path() / "progress.json").string(), {});
    Session session(progress, nullptr);
    State state;
    state.i_mazeslot = 4;
    const Meetings both = meeting_bit(CellKind::Chasm) | meeting_bit(CellKind::Splitter);
    EXPECT_EQ(session::meeting_note(session, state), 0) << "no table: nothing is told";

    const MeetingTable table = {{4, both}};
    session.meetings = &table;
    EXPECT_EQ(session::meeting_note(session, state), both);
    progress.set_moves(4, kMeetingMoves - 1);
    EXPECT_EQ(session::meeting_note(session, state), both);
    progress.set_moves(4, kMeetingMoves);
    EXPECT_EQ(session::meeting_note(session, state), 0);
    progress.set_moves(4, kMeetingMoves - 1); // an undo brings it back
    EXPECT_EQ(session::meeting_note(session, state), both);
    state.i_mazeslot = 5;
    EXPECT_EQ(session::meeting_note(session, state), 0) << "another maze meets nothing";
}

} // namespace
