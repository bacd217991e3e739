#include "master/ether.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "folders.h"
#include "master/maze_file.h"
#include "sys/system.h"

namespace {

constexpr i128 kI32Min = std::numeric_limits<int32_t>::min();
constexpr i128 kI32Max = std::numeric_limits<int32_t>::max();

// Truncates toward zero and clamps to the 32-bit range; NaN gives 0.
int32_t to_i32(double value) {
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(kI32Min))
        return static_cast<int32_t>(kI32Min);
    if (value >= static_cast<double>(kI32Max))
        return static_cast<int32_t>(kI32Max);
    return static_cast<int32_t>(value);
}

int32_t to_i32(i128 value) {
    return static_cast<int32_t>(std::clamp(value, kI32Min, kI32Max));
}

// The double just below the one nearest to 0.88: the maze may use 88% of
// the frame height, and this exact factor decides where the ceiling lands.
constexpr double kHeightShare = 0.8799999999999999;

// Cell size and origin: the largest whole cell that fits the width and 88%
// of the height, the maze centred horizontally and its vertical centre at
// 51% of the height, between the bar above and the title below. The sums
// are taken wide and clamped, so no frame or maze size can overflow them.
void lay_out(Ether& ether, int32_t width, int32_t height) {
    const double by_width = static_cast<double>(width) / static_cast<double>(ether.cols);
    const double by_height =
        static_cast<double>(height) * kHeightShare / static_cast<double>(ether.rows);
    ether.cell_size = to_i32(std::ceil(std::min(by_width, by_height)));
    const i128 maze_width = static_cast<i128>(ether.cols) * ether.cell_size;
    const i128 maze_height = static_cast<i128>(ether.rows) * ether.cell_size;
    ether.origin_x = to_i32(-(maze_width >> 1));
    const i128 centre_y = to_i32(static_cast<double>(height) * 0.51);
    ether.origin_y = to_i32(centre_y - ((height >> 1) + (maze_height >> 1)));
}

} // namespace

Res<Ether> Ether::new_(int32_t width, int32_t height, std::string_view data, const State& state) {
    Maze maze = TRY_CTX(load_maze(in_folder(data, maze_dir(state.i_mazeslot))),
                        "cannot load maze " + std::to_string(state.i_mazeslot));
    return from_maze(std::move(maze), width, height);
}

Res<Ether> Ether::new_(const sys::System& system, const State& state) {
    return new_(system.width(), system.height(), system.folders().data, state);
}

Ether Ether::from_maze(Maze maze, int32_t width, int32_t height) {
    Ether ether;
    ether.rows = maze.grid.rows;
    ether.cols = maze.grid.cols;
    ether.cells = std::move(maze.grid.cells);
    ether.title = std::move(maze.title);
    ether.music = std::move(maze.music);
    ether.ambient = std::move(maze.ambient);
    ether.moved.assign(ether.rows * ether.cols * 4, false);
    if (ether.rows > 0 && ether.cols > 0)
        lay_out(ether, width, height);
    return ether;
}

void Ether::reset_player(const Ether& ether, State& state) {
    Distrib& distrib = state.player_distrib;
    distrib.rows = ether.rows;
    distrib.cols = ether.cols;
    distrib.mass.assign(ether.rows * ether.cols * 4, 0.0);
    for (size_t r = 0; r < ether.rows; ++r)
        for (size_t c = 0; c < ether.cols; ++c)
            if (ether.cell(r, c).kind == CellKind::Start)
                distrib.at(r, c, 1) = 1.0; // every start cell, facing north, not normalised
    state.free_prob = 0.0;
    state.dead_prob = 0.0;
    state.maze_start_instant = state.playtime;
    state.need_reset_player = false;
}
