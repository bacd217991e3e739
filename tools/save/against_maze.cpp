/*
 * Checks a saved state against the game folder it is meant for and gathers the faults as
 * sentences. The checks run from the outside in: folder, player figure, maze, shape of the
 * distribution, then the mass on each cell. A failure that leaves the later checks nothing to work
 * on returns at once with what was gathered so far, while a bad player figure is noted and the
 * checks go on. An empty list means that none of the checks made found a fault.
 */
#include "against_maze.h"

#include <filesystem>
#include <string_view>

#include "base/folders.h"
#include "base/printable.h"
#include "content/cosmos.h"
#include "validate.h"
#include "world/ether.h"
#include "world/maze_check.h"
#include "world/maze_file.h"
#include "world/play_test.h"

namespace {

// The tail of the sentence that `cell_faults` builds, with the reason mass on such a cell is
// wrong. Kinds not named here give an empty view.
std::string_view where_mass_stays(CellKind kind) {
    switch (kind) {
    case CellKind::Wall:
        return "a wall: the game draws it inside the wall";
    case CellKind::Exit:
        return "an exit: mass only goes free as it steps onto one, so it is never freed";
    case CellKind::Chasm:
        return "a chasm: mass only falls as it steps into one, so it is never lost";
    default:
        return {};
    }
}

// Mass on cells where it cannot stand, one fault a cell.
void cell_faults(const State& state, const Ether& ether, std::vector<std::string>& faults) {
    // The loops take their ranges from the maze but also index the state's distribution, so the
    // two must have the same shape; `maze_faults` makes sure of that before it calls.
    for (size_t r = 0; r < ether.rows; ++r)
        for (size_t c = 0; c < ether.cols; ++c) {
            const CellKind kind = ether.cell(r, c).kind;
            double mass = 0.0;
            // A cell has one entry for each of four facings; they are summed so that a cell gives
            // one fault, not up to four.
            for (size_t f = 0; f < 4; ++f)
                mass += state.player_distrib.at(r, c, f);
            // The test is for exactly zero, so even a tiny rest of mass on such a cell is
            // reported.
            if (holds_mass(kind) || mass == 0.0)
                continue;
            const std::string_view why = where_mass_stays(kind);
            faults.push_back("player_distrib has mass " + fault_number(mass) + " on row " +
                             std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                             " (counted from 1), " + std::string(why));
        }
}

} // namespace

std::vector<std::string> maze_faults(const State& state, const std::string& game) {
    std::vector<std::string> faults;
    std::error_code ec;
    // With `ec` passed, a path that cannot be examined counts as no folder instead of throwing.
    if (!std::filesystem::is_directory(in_folder(game, "mazes"), ec)) {
        faults.push_back("'" + game +
                         "' is no game folder (it has no 'mazes'), so the state was not checked "
                         "against its maze: --game names the folder it is played in");
        return faults;
    }
    const Cosmos cosmos = Cosmos::new_load(game);
    // Figures count from 0: with 3 of them, 2 is the last good value and 3 is a fault. There is no
    // return here, since the maze can be checked all the same.
    if (state.player_sprite >= cosmos.players.size())
        faults.push_back("player_sprite " + std::to_string(state.player_sprite) +
                         " names no player figure: '" + in_folder(game, "_/sprites") + "' holds " +
                         std::to_string(cosmos.players.size()) + ", so the player is not drawn");
    // A play test's autosave names the maze it tests by a slot of its own,
    // which every start of the test sets again.
    if (state.i_mazeslot == kPlayTestSlot)
        return faults;
    const std::string dir = in_folder(game, maze_dir(state.i_mazeslot));
    Res<Maze> maze = load_maze(dir);
    if (!maze) {
        faults.push_back(
            "i_mazeslot " + std::to_string(state.i_mazeslot) +
            ": the game cannot load the maze, so it will not start: " + printable(maze.error()));
        return faults;
    }
    // A reset puts the player on the start: the distribution is not played.
    // An empty one is put there too, and a ragged one is a fault of its own.
    const Distrib& d = state.player_distrib;
    // This comes before the shape check, which would otherwise report an empty distribution as one
    // of the wrong size.
    if (state.need_reset_player || d.rows == 0 || d.cols == 0)
        return faults;
    // The maze is moved into the Ether, so `maze` must not be read after this line.
    const Ether ether = Ether::from_maze(std::move(*maze), kShippedFrameWidth, kShippedFrameHeight);
    // A wrong shape ends the checks here, because `cell_faults` would look up rows and columns the
    // distribution may not have.
    if (!ether.distrib_fits(state)) {
        faults.push_back("player_distrib is " + std::to_string(d.rows) + " x " +
                         std::to_string(d.cols) + " but maze " + std::to_string(state.i_mazeslot) +
                         " is " + std::to_string(ether.rows) + " x " + std::to_string(ether.cols) +
                         ": the game puts the player back on the start");
        return faults;
    }
    cell_faults(state, ether, faults);
    return faults;
}
