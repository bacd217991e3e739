/*
 * Turns a maze, read from disk or handed over already read, into the world the stages share, and
 * sets the player's mass on it. Building leaves the state's distribution alone, so its shape may
 * differ from the new maze until `reset_player` runs.
 */
#include "world/ether.h"

#include "base/folders.h"
#include "world/maze_file.h"

Res<Ether> Ether::new_(int32_t width, int32_t height, std::string_view data, const State& state) {
    Maze maze = TRY_CTX(load_maze(in_folder(data, maze_dir(state.i_mazeslot))),
                        "cannot load maze " + std::to_string(state.i_mazeslot));
    return from_maze(std::move(maze), width, height);
}

Res<void> Ether::loads(std::string_view data, int32_t slot) {
    // The maze read here is dropped at once; only the error is passed on, worded as in `new_`.
    TRY_VOID_CTX(load_maze(in_folder(data, maze_dir(slot))),
                 "cannot load maze " + std::to_string(slot));
    return {};
}

Ether Ether::from_maze(Maze maze, int32_t width, int32_t height) {
    Ether ether;
    ether.rows = maze.grid.rows;
    ether.cols = maze.grid.cols;
    ether.cells = std::move(maze.grid.cells);
    ether.title = std::move(maze.title);
    ether.music = std::move(maze.music);
    ether.ambient = std::move(maze.ambient);
    // One zero byte per cell, so `travels` is false everywhere until a step marks something.
    ether.moved.assign(ether.rows * ether.cols, 0);
    // A maze with no cells keeps the default layout.
    if (ether.rows > 0 && ether.cols > 0)
        ether.layout = Layout::fit(ether.rows, ether.cols, width, height);
    return ether;
}

void Ether::reset_player(const Ether& ether, State& state) {
    Distrib& distrib = state.player_distrib;
    distrib.rows = ether.rows;
    distrib.cols = ether.cols;
    // Old mass goes whatever its former shape: a 2 x 3 maze gets 24 zeros.
    distrib.mass.assign(ether.rows * ether.cols * 4, 0.0);
    for (size_t r = 0; r < ether.rows; ++r)
        for (size_t c = 0; c < ether.cols; ++c)
            if (ether.cell(r, c).kind == CellKind::Start)
                distrib.at(r, c, kStartFacing) = 1.0; // every start cell, not normalised
    state.free_prob = 0.0;
    state.dead_prob = 0.0;
    state.maze_start_instant = state.playtime;
    state.need_reset_player = false;
}
