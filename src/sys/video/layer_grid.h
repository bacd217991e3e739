// Pictures in layers over a grid of cells, drawn straight from a table of
// opacities: cell (r, c) shows picture l at opacity
// opacity[(r x cols + c) x kLayers + l], blended as one image call with
// `Adjustment::Alpha` of that opacity would, and an opacity of 0 shows
// nothing. The pictures land in reading order of the cells and, within a
// cell, in layer order, so every pixel gets the bytes of one image call per
// picture in that order; but nothing is listed or sorted per picture, and a
// row without a shown picture costs one look at its flag. A grid of a
// million cells of two pixels costs what its pixels cost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sys/video/framebuffer.h"
#include "sys/video/image.h"

namespace sys::video {

struct LayerGrid {
    static constexpr size_t kLayers = 4;

    size_t rows = 0;
    size_t cols = 0;
    // The picture of each layer (any size; the grid's cells need not hold it).
    const std::array<Image, kLayers>* pictures = nullptr;
    // rows x cols x kLayers opacities, read only in the rows `shown` marks.
    const uint8_t* opacity = nullptr;
    // A flag per row: not 0 wherever the row has an opacity above 0. A row
    // flagged 0 is passed over and its opacities are not read.
    const uint8_t* shown = nullptr;
    // Where picture l of cell (r, c) has its top-left, in the coordinates of
    // the view that draws the grid: (rest_x[c], rest_y[r]), or, where bit l
    // of shifted[r x cols + c] is set, (shifted_x[l][c], shifted_y[l][r]).
    // `shifted` may be null: nothing is shifted, and the shifted positions
    // are not read. Otherwise all four layers' shifted positions are given,
    // cols and rows long.
    std::span<const int32_t> rest_x;
    std::span<const int32_t> rest_y;
    const uint8_t* shifted = nullptr;
    std::array<std::span<const int32_t>, kLayers> shifted_x;
    std::array<std::span<const int32_t>, kLayers> shifted_y;
};

// Draws the grid with every position moved by (origin_x, origin_y) into the
// framebuffer (saturated to 32 bits, as a view does). On a parallel
// framebuffer the frame's rows are cut into bands that run on the work pool;
// each band walks the cells in order, so every pixel is still written by one
// thread, in the grid's order.
void draw_layer_grid(Framebuffer& fb, const LayerGrid& grid, int32_t origin_x, int32_t origin_y);

} // namespace sys::video
