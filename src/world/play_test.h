// The designer's play test: a maze folder from anywhere (`velthorn --maze
// PATH`) played with the game's content, kept apart from the player's own
// game. The maze is read again from disk as soon as one of its files changes
// (or at once on F5); a maze that cannot load is shown as its checker
// findings instead of ending the game. The position stays where the maze
// read again lets it; where it cannot, the title strip says why.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/int128.h"
#include "persist/state.h"
#include "world/ether.h"
#include "world/maze_check.h"

// The slot the play test's maze stands in: no folder of the maze chooser
// has it (they are four digits, 0000 to 9999), so the progress and the
// autosave of the test never mix it up with a maze of the campaign.
inline constexpr int32_t kPlayTestSlot = -1;

// The name of the folder, inside the player's, that keeps the play test's
// settings, autosave and progress.
inline constexpr const char* kPlayTestFolder = "play-test";

struct PlayTest {
    std::string dir;  // the maze folder, absolute
    std::string data; // the content folder: pictures and sounds for the checks
    // Why the maze cannot load, one finding a line; empty while it plays.
    std::vector<std::string> faults;
    // The maze's files as last read (their sizes and times), and when to
    // look at them next.
    uint64_t stamp = 0;
    i128 next_look = 0;
    // Why the last reading could not keep the position, said in the title
    // strip until the next move: the text id ("states test reshaped", the
    // maze's shape changed from `was`; "states test moved", mass stood
    // where a wall, chasm or exit is now), empty when it was kept.
    std::string restarted = {};
    std::pair<size_t, size_t> was = {}; // rows and columns before
    // Everything the checker finds in a maze that loads (warnings, and
    // errors that do not stop the game), shown while it plays unless the
    // designer hid them (F6).
    std::vector<std::string> findings = {};
    bool findings_hidden = false;
    // The files as the last look found them: a change is read once it has
    // stayed for a look.
    uint64_t seen = 0;
    bool asked = false; // F5 was pressed during a move, which ends first
    // Started from the maze editor: F5 goes back to it (the editor writes
    // the maze, so there is nothing to read again by hand).
    bool from_editor = false;
};

// How often the files of the maze are looked at.
inline constexpr i128 kPlayTestLookMicros = 500000;

// A number that changes whenever one of the maze's files in the folder `dir`
// is written, made, removed or renamed.
uint64_t maze_stamp(const std::string& dir);

// The world of the play test's maze on a `width` x `height` frame. When the
// maze cannot load, `test.faults` gets the checker's findings (`sprites` as
// the game loaded them) and the world is an empty board of one floor cell,
// titled with the maze folder.
Ether play_test_world(PlayTest& test, const SpriteCounts& sprites, int32_t width, int32_t height);

// Whether the maze is to be read again now: F5 was pressed, or a file
// changed since it was read and stayed so for a look (looked at every
// `kPlayTestLookMicros`).
bool play_test_wants_reload(PlayTest& test, bool f5, i128 now);

// Whether the state's distribution can stay on a maze read again: it has the
// maze's shape and no mass on a wall, chasm or exit.
bool position_fits(const Ether& ether, const State& state);
// The same for one distribution's masses (an undo history's entry).
bool masses_fit(const Ether& ether, const std::vector<double>& mass);
