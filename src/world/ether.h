// The world model of one episode: the maze being played, where it lies on the
// frame, the animation state shared by the movement stage and the player
// renderer, and the flags by which the stages steer the episode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "persist/state.h"
#include "world/cell.h"
#include "world/cue.h"
#include "world/layout.h"

struct Maze;

struct Ether {
    size_t rows = 0;
    size_t cols = 0;
    std::vector<Cell> cells; // rows x cols, row-major
    std::string title;
    std::string music;
    std::string ambient;
    // rows x cols: bit f of a cell's byte is set while the mass of its
    // facing f travels in the current phase of a step. A byte a cell lets a
    // row of the step write its flags whole, whichever thread works it out.
    std::vector<uint8_t> moved;
    int64_t step = 0;      // +1 forward, -1 backward, 0 idle
    double progress = 0.0; // 0..1 through the current animation phase
    Layout layout;
    bool quit = false;
    bool meta = false;
    bool paused = false;
    bool reload = false;
    bool moving = false;
    // What happened this frame that the player hears (the effects stage
    // plays and clears them).
    Cues cues;
    // The last periodic autosave failed: the heads-up display says so until
    // one succeeds.
    bool save_failed = false;

    // Builds the world of the maze that `state` names, read from the data
    // folder `data` and laid out on a frame of `width` x `height` pixels.
    [[nodiscard]] static Res<Ether> new_(int32_t width, int32_t height, std::string_view data,
                                         const State& state);
    // Nothing when maze `slot` of the data folder `data` loads, else the
    // error `new_` would give: play never goes to a maze that cannot.
    [[nodiscard]] static Res<void> loads(std::string_view data, int32_t slot);
    // The world of a maze already read, laid out on a `width` x `height` frame.
    static Ether from_maze(Maze maze, int32_t width, int32_t height);
    // Puts the player's whole mass on the start cells, facing north.
    static void reset_player(const Ether& ether, State& state);

    // True when the state's distribution has this maze's shape, rows x cols x
    // 4. A saved distribution can miss it (the maze files changed between two
    // runs, or the saved rows were ragged); every stage indexes the
    // distribution by the maze's shape, so the top-level flow calls
    // `reset_player` when `need_reset_player || !distrib_fits(state)`, right
    // after building the world.
    bool distrib_fits(const State& state) const {
        return state.player_distrib.has_shape(rows, cols);
    }

    const Cell& cell(size_t r, size_t c) const { return cells[r * cols + c]; }
    // Whether the mass of facing `f` on cell number `cell` travels now.
    bool travels(size_t cell, size_t f) const { return (moved[cell] >> f & 1U) != 0; }
};
