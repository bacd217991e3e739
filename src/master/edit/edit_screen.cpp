#include "master/edit/edit_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace edit {

namespace {

// The panel takes two fifths of the grid's columns, and at least what its
// longest line needs at the shipped frame.
constexpr int32_t kPanelShare = 40; // percent of the columns
constexpr int32_t kPanelLeast = 40; // columns
// The rows under the grid the title's strip keeps.
constexpr int32_t kTitleRows = 3;

} // namespace

int32_t EditScreen::panel_cols_of(int32_t cols) {
    return std::max(1, std::min(cols, std::max(kPanelLeast, cols * kPanelShare / 100)) - 1);
}

EditScreen EditScreen::lay_out(const meta::Terminal& term, int32_t width, int32_t height) {
    EditScreen s;
    s.width = width;
    s.height = height;
    s.cell_w = std::max(1, term.cell_width);
    s.cell_h = std::max(1, term.cell_height);
    s.offset_x = term.offset_x;
    s.offset_y = term.offset_y;
    s.cols = term.cols;
    s.rows = term.rows;
    const int32_t panel = std::min(term.cols, std::max(kPanelLeast, term.cols * kPanelShare / 100));
    s.panel_col = term.cols - panel;
    s.panel_x = s.offset_x + s.panel_col * s.cell_w;
    s.picture = 2 * s.cell_h;
    s.row_keys = term.rows - 2;
    s.row_note = term.rows - 3;
    return s;
}

Layout EditScreen::grid(size_t rows, size_t cols) const {
    // The largest whole cell that fits the room left of the panel (a column
    // kept free each side) and between a row at the top and the title's
    // strip at the bottom, the grid centred in that room. Rounded down, so
    // every cell lies inside it while a cell of one pixel is enough.
    const int32_t room_w = std::max(1, panel_x - 2 * cell_w);
    const int32_t top = cell_h;
    const int32_t room_h = std::max(1, height - top - kTitleRows * cell_h);
    const size_t r = std::max<size_t>(rows, 1), c = std::max<size_t>(cols, 1);
    const int64_t side = std::max<int64_t>(1, std::min(int64_t{room_w} / static_cast<int64_t>(c),
                                                       int64_t{room_h} / static_cast<int64_t>(r)));
    const int64_t grid_w = static_cast<int64_t>(c) * side, grid_h = static_cast<int64_t>(r) * side;
    // Play's layout counts from the frame's centre.
    Layout layout;
    layout.cell_size = static_cast<int32_t>(side);
    // A grid larger than the room even at one pixel a cell (some 700
    // columns) starts at its top left, the rest past the room's edges.
    layout.origin_x =
        static_cast<int32_t>(cell_w + std::max<int64_t>(0, (room_w - grid_w) / 2) - (width >> 1));
    layout.origin_y =
        static_cast<int32_t>(top + std::max<int64_t>(0, (room_h - grid_h) / 2) - (height >> 1));
    return layout;
}

std::optional<std::pair<size_t, size_t>> EditScreen::cell_at(const Layout& layout, int32_t width,
                                                             int32_t height, size_t rows,
                                                             size_t cols, int32_t x, int32_t y) {
    if (layout.cell_size <= 0)
        return std::nullopt;
    const int64_t dx = int64_t{x} - layout.cell_left(width, 0);
    const int64_t dy = int64_t{y} - layout.cell_top(height, 0);
    if (dx < 0 || dy < 0)
        return std::nullopt;
    const auto col = static_cast<size_t>(dx / layout.cell_size);
    const auto row = static_cast<size_t>(dy / layout.cell_size);
    if (row >= rows || col >= cols)
        return std::nullopt;
    return std::pair{row, col};
}

int32_t EditScreen::panel_cols() const {
    return panel_cols_of(cols);
}

size_t EditScreen::strip_length() const {
    const int32_t step = picture + cell_w;
    return static_cast<size_t>(std::max(1, (panel_cols() * cell_w + cell_w) / std::max(1, step)));
}

Box EditScreen::picture_box(int32_t row, size_t index) const {
    return {panel_x + static_cast<int32_t>(index) * (picture + cell_w),
            offset_y + (row + 1) * cell_h, picture};
}

} // namespace edit
