#include "sys/video/layer_grid.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <tbb/parallel_for.h>

#include "base/saturate.h"
#include "sys/video/blend.h"
#include "sys/video/rows.h"

namespace sys::video {

namespace {

// Two pixels in 16-bit lanes (blue, green, red, fourth byte, twice): the
// compiler turns these into plain SIMD on every target.
using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Lanes = uint16_t __attribute__((vector_size(16)));

// The pictures' rows on one line, as lanes: for cells of one pixel the
// picture's pixel twice (a unit is two cells), for cells of two pixels its
// two pixels (a unit is one cell); with the opacity of each pixel in its
// three colour lanes and 0 in the fourth, which leaves that byte as it is.
struct UnitRows {
    std::array<Lanes, LayerGrid::kLayers> colour;
    std::array<Lanes, LayerGrid::kLayers> opacity;
};

// Rows that miss the line (null) are left as zero lanes.
template <int W> UnitRows unit_rows(const std::array<const uint8_t*, LayerGrid::kLayers>& rows) {
    UnitRows unit{};
    for (size_t l = 0; l < LayerGrid::kLayers; ++l) {
        if (rows[l] == nullptr)
            continue;
        Bytes8 bytes;
        std::memcpy(&bytes, rows[l], 4);
        std::memcpy(reinterpret_cast<uint8_t*>(&bytes) + 4, rows[l] + 4 * (W - 1), 4);
        unit.colour[l] = __builtin_convertvector(bytes, Lanes);
        unit.opacity[l] = __builtin_shufflevector(unit.colour[l], Lanes{}, 3, 3, 3, 8, 7, 7, 7, 8);
    }
    return unit;
}

// One layer over two pixels: a = (opacity x k) >> 8, d = (d x (256 - a) +
// v x a) >> 8, in 16 bits: no product or sum goes beyond 255 x 256.
Lanes mix(Lanes d, Lanes colour, Lanes opacity, Lanes k) {
    const Lanes a = (opacity * k) >> 8;
    return (d * (Lanes{} + 256 - a) + colour * a) >> 8;
}

// Layer L of a unit, with each pixel's k picked from its cell's four.
template <int W, int L> Lanes blend_layer(Lanes d, const UnitRows& unit, Lanes k) {
    Lanes kl;
    if constexpr (W == 1)
        kl = __builtin_shufflevector(k, k, L, L, L, L, 4 + L, 4 + L, 4 + L, 4 + L);
    else
        kl = __builtin_shufflevector(k, k, L, L, L, L, L, L, L, L);
    return mix(d, unit.colour[L], unit.opacity[L], kl);
}

// Layer l of one cell (W pixels) anywhere inside the line.
template <int W> void blend_cell_layer(uint8_t* dst, const UnitRows& unit, size_t l, uint8_t k) {
    Bytes8 bytes{};
    std::memcpy(&bytes, dst, 4 * W);
    const Lanes d =
        mix(__builtin_convertvector(bytes, Lanes), unit.colour[l], unit.opacity[l], Lanes{} + k);
    bytes = __builtin_convertvector(d, Bytes8);
    std::memcpy(dst, &bytes, 4 * W);
}

// Two pixels of a line, every layer in order, from the cells' opacities
// (`opacity`: four bytes a cell, for the unit's 2 / W cells).
template <int W> void blend_unit(uint8_t* dst, const uint8_t* opacity, const UnitRows& unit) {
    Bytes8 bytes;
    std::memcpy(&bytes, dst, 8);
    Bytes8 k_bytes{};
    std::memcpy(&k_bytes, opacity, 8 / W);
    const Lanes k = __builtin_convertvector(k_bytes, Lanes);
    Lanes d = __builtin_convertvector(bytes, Lanes);
    d = blend_layer<W, 0>(d, unit, k);
    d = blend_layer<W, 1>(d, unit, k);
    d = blend_layer<W, 2>(d, unit, k);
    d = blend_layer<W, 3>(d, unit, k);
    bytes = __builtin_convertvector(d, Bytes8);
    std::memcpy(dst, &bytes, 8);
}

// What a line of one grid row shares: the frame row, and the layers' rows on
// it at rest and shifted (null where a layer's picture misses the line), as
// they are and as lanes.
struct Line {
    uint8_t* pixels;
    std::array<const uint8_t*, LayerGrid::kLayers> rest_rows;
    std::array<const uint8_t*, LayerGrid::kLayers> shifted_rows;
    UnitRows rest;
    UnitRows shifted;
};

// Cell c's pictures (W pixels wide) on the line, each layer in order; a
// picture cut by the frame's sides is clipped as one image call clips.
template <int W>
void draw_cell(const Framebuffer& fb, const LayerGrid& grid, const Line& line, size_t r, size_t c,
               int32_t ox) {
    const uint8_t* cell_opacity = grid.opacity + (r * grid.cols + c) * LayerGrid::kLayers;
    const uint8_t moved = grid.shifted != nullptr ? grid.shifted[r * grid.cols + c] : 0;
    for (size_t l = 0; l < LayerGrid::kLayers; ++l) {
        const uint8_t k = cell_opacity[l];
        const bool shift = (moved >> l & 1U) != 0;
        const uint8_t* src = shift ? line.shifted_rows[l] : line.rest_rows[l];
        if (k == 0 || src == nullptr)
            continue;
        const int32_t x = sat_i32(int64_t{shift ? grid.shifted_x[l][c] : grid.rest_x[c]} + ox);
        if (x >= 0 && int64_t{x} + W <= fb.width) {
            blend_cell_layer<W>(line.pixels + static_cast<size_t>(x) * 4,
                                shift ? line.shifted : line.rest, l, k);
            continue;
        }
        const auto i0 = static_cast<int32_t>(std::clamp<int64_t>(-int64_t{x}, 0, W));
        const auto i1 = static_cast<int32_t>(std::clamp<int64_t>(int64_t{fb.width} - x, 0, W));
        for (int32_t i = i0; i < i1; ++i)
            alpha_pixel(line.pixels + static_cast<size_t>(x + i) * 4,
                        src + static_cast<size_t>(i) * 4, k);
    }
}

// Where cells [c, c + 2 / W) form a unit of two pixels the fused blend can
// take (none shifted, side by side, inside the frame's columns), the frame
// column of its first pixel; else nothing.
template <int W>
std::optional<size_t> whole_unit(const Framebuffer& fb, const LayerGrid& grid, size_t r, size_t c,
                                 int32_t ox) {
    constexpr size_t kCells = 2 / W;
    if (c + kCells > grid.cols)
        return std::nullopt;
    const int64_t x = int64_t{grid.rest_x[c]} + ox;
    for (size_t i = 0; i < kCells; ++i)
        if ((grid.shifted != nullptr && grid.shifted[r * grid.cols + c + i] != 0) ||
            int64_t{grid.rest_x[c + i]} + ox != x + static_cast<int64_t>(i) * W)
            return std::nullopt;
    if (x < 0 || x + 2 > fb.width)
        return std::nullopt;
    return static_cast<size_t>(x);
}

// One frame row of grid row `r`: the cells in order. Over the frame's rows of
// a band, grid row after grid row, every pixel gets its pictures in the
// grid's order. Where every picture is on the line at rest, two pixels at a
// time take every layer in one fused blend.
template <int W>
void draw_line(const Framebuffer& fb, const LayerGrid& grid, const Line& line, size_t r,
               int32_t ox) {
    constexpr size_t kCells = 2 / W;
    const bool all_rest_on_line =
        std::ranges::none_of(line.rest_rows, [](const uint8_t* row) { return row == nullptr; });
    const uint8_t* cell_opacity = grid.opacity + r * grid.cols * LayerGrid::kLayers;
    for (size_t c = 0; c < grid.cols;) {
        if (const std::optional<size_t> x =
                all_rest_on_line ? whole_unit<W>(fb, grid, r, c, ox) : std::nullopt) {
            uint64_t any = 0;
            std::memcpy(&any, cell_opacity + c * LayerGrid::kLayers, 4 * kCells);
            if (any != 0)
                blend_unit<W>(line.pixels + *x * 4, cell_opacity + c * LayerGrid::kLayers,
                              line.rest);
            c += kCells;
            continue;
        }
        uint32_t any = 0;
        std::memcpy(&any, cell_opacity + c * LayerGrid::kLayers, sizeof any);
        if (any != 0)
            draw_cell<W>(fb, grid, line, r, c, ox);
        ++c;
    }
}

// Grid row `r` in the frame rows [y0, y1) of a band, a line at a time: for
// pictures one or two pixels wide, whose rows are too short to blend one by
// one.
template <int W>
void draw_row_by_lines(Framebuffer& fb, const LayerGrid& grid, size_t r, int32_t ox, int32_t oy,
                       int32_t y0, int32_t y1) {
    const std::array<Image, LayerGrid::kLayers>& pictures = *grid.pictures;
    // A layer's row on line y of a picture whose top is at `top`, or null.
    const auto row_on = [&](size_t l, int32_t y, int64_t top) -> const uint8_t* {
        const int64_t j = int64_t{y} - sat_i32(top + oy);
        return j >= 0 && j < pictures[l].height() ? pictures[l].row(static_cast<int32_t>(j))
                                                  : nullptr;
    };
    for (int32_t y = y0; y < y1; ++y) {
        Line line{fb.row(y), {}, {}, {}, {}};
        for (size_t l = 0; l < LayerGrid::kLayers; ++l) {
            line.rest_rows[l] = row_on(l, y, grid.rest_y[r]);
            if (grid.shifted != nullptr)
                line.shifted_rows[l] = row_on(l, y, grid.shifted_y[l][r]);
        }
        line.rest = unit_rows<W>(line.rest_rows);
        line.shifted = unit_rows<W>(line.shifted_rows);
        draw_line<W>(fb, grid, line, r, ox);
    }
}

// Grid row `r` in the frame rows [y0, y1) of a band, a picture at a time:
// each cell's pictures in layer order, each with all its rows in the band,
// as one image call draws them. Within a grid row no picture of a later cell
// comes before one of an earlier cell, so every pixel still gets them in
// the grid's order.
void draw_row_by_pictures(Framebuffer& fb, const LayerGrid& grid, size_t r, int32_t ox, int32_t oy,
                          int32_t y0, int32_t y1) {
    const uint8_t* cell_opacity = grid.opacity + r * grid.cols * LayerGrid::kLayers;
    for (size_t c = 0; c < grid.cols; ++c, cell_opacity += LayerGrid::kLayers) {
        const uint8_t moved = grid.shifted != nullptr ? grid.shifted[r * grid.cols + c] : 0;
        for (size_t l = 0; l < LayerGrid::kLayers; ++l) {
            if (cell_opacity[l] == 0)
                continue;
            const bool shift = (moved >> l & 1U) != 0;
            const int64_t x = shift ? grid.shifted_x[l][c] : grid.rest_x[c];
            const int64_t y = shift ? grid.shifted_y[l][r] : grid.rest_y[r];
            draw_image_band(fb, (*grid.pictures)[l], sat_i32(x + ox), sat_i32(y + oy),
                            Adjustment::Alpha(cell_opacity[l]), y0, y1);
        }
    }
}

// The frame rows [band0, band1) of the grid.
void draw_band(Framebuffer& fb, const LayerGrid& grid, int32_t ox, int32_t oy, int32_t band0,
               int32_t band1) {
    int64_t tallest = 0;
    for (const Image& picture : *grid.pictures)
        tallest = std::max<int64_t>(tallest, picture.height());
    // Pictures all 1 or all 2 pixels wide go a line at a time.
    const int32_t width = (*grid.pictures)[0].width();
    const bool alike = std::ranges::all_of(
        *grid.pictures, [&](const Image& picture) { return picture.width() == width; });
    const int32_t unit_width = alike && (width == 1 || width == 2) ? width : 0;
    for (size_t r = 0; r < grid.rows; ++r) {
        if (grid.shown[r] == 0)
            continue;
        // The frame rows a picture of this grid row can reach, in the band.
        int64_t top = grid.rest_y[r], bottom = grid.rest_y[r];
        if (grid.shifted != nullptr)
            for (const std::span<const int32_t> ys : grid.shifted_y) {
                top = std::min<int64_t>(top, ys[r]);
                bottom = std::max<int64_t>(bottom, ys[r]);
            }
        const int64_t y0 = std::max<int64_t>(top + oy, band0);
        const int64_t y1 = std::min<int64_t>(bottom + oy + tallest, band1);
        if (y1 <= y0)
            continue;
        const auto first = static_cast<int32_t>(y0), last = static_cast<int32_t>(y1);
        switch (unit_width) {
        case 1:
            draw_row_by_lines<1>(fb, grid, r, ox, oy, first, last);
            break;
        case 2:
            draw_row_by_lines<2>(fb, grid, r, ox, oy, first, last);
            break;
        default:
            draw_row_by_pictures(fb, grid, r, ox, oy, first, last);
        }
    }
}

} // namespace

void draw_layer_grid(Framebuffer& fb, const LayerGrid& grid, int32_t origin_x, int32_t origin_y) {
    if (fb.height <= 0 || grid.rows == 0 || grid.cols == 0)
        return;
    // Bands only pay on the pool when much of the grid is shown.
    constexpr size_t kCellsPerBand = 1024;
    const size_t shown_rows = static_cast<size_t>(std::count_if(
        grid.shown, grid.shown + grid.rows, [](uint8_t shown) { return shown != 0; }));
    if (!fb.parallel || shown_rows * grid.cols < 2 * kCellsPerBand ||
        int64_t{fb.width} * fb.height < 2 * kPixelsPerTask) {
        draw_band(fb, grid, origin_x, origin_y, 0, fb.height);
        return;
    }
    const size_t bands = band_count(fb.height);
    tbb::parallel_for(size_t{0}, bands, [&](size_t b) {
        draw_band(fb, grid, origin_x, origin_y, band_edge(fb.height, bands, b),
                  band_edge(fb.height, bands, b + 1));
    });
}

} // namespace sys::video
