// Where the maze lies on the frame: the side of one square cell and the
// maze's top-left corner relative to the frame's centre. The maze renderer,
// the player renderer and the numbers over the cells all place things on a
// cell through this one value, so they cannot drift apart.
//
// Positions are worked out wide (64 bits or doubles) and saturated to 32
// bits: a maze far larger than the frame cannot overflow, and a cell beyond
// 32 bits lies far off the frame and stays there.
#pragma once

#include <cstddef>
#include <cstdint>

struct Layout {
    int32_t cell_size = 0;
    int32_t origin_x = 0; // left edge, relative to the frame centre
    int32_t origin_y = 0; // top edge, relative to the frame centre

    // The largest whole cell that fits the width and 88% of the height, the
    // maze centred horizontally and its vertical centre at 51% of the
    // height, between the bar above and the title below. Needs rows and
    // cols above 0.
    static Layout fit(size_t rows, size_t cols, int32_t width, int32_t height);

    // The frame coordinate of the left (top) edge of column `col` (row
    // `row`) on a frame `frame_w` wide (`frame_h` high).
    int32_t cell_left(int32_t frame_w, size_t col) const;
    int32_t cell_top(int32_t frame_h, size_t row) const;

    // The frame coordinate of the centre of column `col` (row `row`), not
    // saturated: what is drawn there is clipped by the caller.
    int64_t centre_x(int32_t frame_w, size_t col) const;
    int64_t centre_y(int32_t frame_h, size_t row) const;

    // The left (top) edge of something drawn on column `col` (row `row`)
    // that has glided `glide` cells along the grid step `step` (-1, 0 or
    // +1): the player's components while they travel. Worked in doubles, as
    // the glide is a fraction of a cell.
    int32_t glide_left(int32_t frame_w, size_t col, int step, double glide) const;
    int32_t glide_top(int32_t frame_h, size_t row, int step, double glide) const;
};
