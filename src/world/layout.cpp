#include "world/layout.h"

#include <algorithm>
#include <cmath>

#include "base/saturate.h"

namespace {

// The double just below the one nearest to 0.88: the maze may use 88% of
// the frame height, and this exact factor decides where the ceiling lands.
constexpr double kHeightShare = 0.8799999999999999;

// One axis of a cell's edge: the frame's centre, the maze's origin, then
// whole cells.
int64_t edge(int32_t frame_side, int32_t origin, size_t index, int32_t cell_size) {
    return int64_t{frame_side >> 1} + origin + static_cast<int64_t>(index) * cell_size;
}

// One axis of a gliding sprite's edge. The order of the operations is kept
// as it is because it decides the last bit of the truncation.
int32_t glide_edge(int32_t frame_side, int32_t origin, size_t index, int32_t cell_size, int step,
                   double glide) {
    const double side = cell_size;
    const int32_t at =
        trunc_sat_i32(step * side * glide + (side * static_cast<double>(index) + origin));
    return sat_i32(int64_t{frame_side >> 1} + at);
}

} // namespace

Layout Layout::fit(size_t rows, size_t cols, int32_t width, int32_t height) {
    // The sums are taken wide and clamped, so no frame or maze size can
    // overflow them.
    const double by_width = static_cast<double>(width) / static_cast<double>(cols);
    const double by_height = static_cast<double>(height) * kHeightShare / static_cast<double>(rows);
    Layout layout;
    layout.cell_size = trunc_sat_i32(std::ceil(std::min(by_width, by_height)));
    const i128 maze_width = static_cast<i128>(cols) * layout.cell_size;
    const i128 maze_height = static_cast<i128>(rows) * layout.cell_size;
    layout.origin_x = sat_i32(-(maze_width >> 1));
    const i128 centre_y = trunc_sat_i32(static_cast<double>(height) * 0.51);
    layout.origin_y = sat_i32(centre_y - ((height >> 1) + (maze_height >> 1)));
    return layout;
}

int32_t Layout::cell_left(int32_t frame_w, size_t col) const {
    return sat_i32(edge(frame_w, origin_x, col, cell_size));
}

int32_t Layout::cell_top(int32_t frame_h, size_t row) const {
    return sat_i32(edge(frame_h, origin_y, row, cell_size));
}

int64_t Layout::centre_x(int32_t frame_w, size_t col) const {
    return edge(frame_w, origin_x, col, cell_size) + (cell_size >> 1);
}

int64_t Layout::centre_y(int32_t frame_h, size_t row) const {
    return edge(frame_h, origin_y, row, cell_size) + (cell_size >> 1);
}

int32_t Layout::glide_left(int32_t frame_w, size_t col, int step, double glide) const {
    return glide_edge(frame_w, origin_x, col, cell_size, step, glide);
}

int32_t Layout::glide_top(int32_t frame_h, size_t row, int step, double glide) const {
    return glide_edge(frame_h, origin_y, row, cell_size, step, glide);
}
