// Where the maze editor's parts lie on the frame: the grid on the left, laid
// out as play lays a maze out on a frame of that width, and the panel on the
// right, in the menu's character grid, with its strips of pictures two text
// rows high. The drawing and the pointer both go through this one value, so
// a click lands on what is drawn under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "master/meta/terminal.h"
#include "world/layout.h"

namespace edit {

// A square on the frame, in frame pixels from the top-left.
struct Box {
    int32_t x = 0;
    int32_t y = 0;
    int32_t side = 0;
    bool contains(int32_t px, int32_t py) const {
        return px >= x && px < x + side && py >= y && py < y + side;
    }
};

struct EditScreen {
    int32_t width = 0;
    int32_t height = 0;
    // The character grid's cell and where it starts.
    int32_t cell_w = 1;
    int32_t cell_h = 1;
    int32_t offset_x = 0;
    int32_t offset_y = 0;
    int32_t cols = 0;
    int32_t rows = 0;
    int32_t panel_col = 0; // the panel's first column
    int32_t panel_x = 0;   // and its left pixel
    int32_t picture = 0;   // a picture's side in the panel: two rows high
    // The panel's rows, top to bottom.
    int32_t row_heading = 1;
    int32_t row_cell = 2;
    int32_t row_kinds = 4;    // the label, the pictures in the two rows below
    int32_t row_floors = 8;   // likewise
    int32_t row_objects = 12; // likewise
    int32_t row_best = 16;
    int32_t row_line = 17; // the best line's keys
    int32_t row_par = 18;
    int32_t row_findings = 20; // the heading; the findings below it
    int32_t row_note = 0;      // from the bottom
    int32_t row_keys = 0;

    // The columns the panel's lines have in a character grid `cols` wide.
    static int32_t panel_cols_of(int32_t cols);
    // The screen for a `width` x `height` frame and its character grid.
    static EditScreen lay_out(const meta::Terminal& term, int32_t width, int32_t height);
    // The grid's layout for a maze of `rows` x `cols`, in the frame's
    // centre-origin coordinates as play's layout is.
    Layout grid(size_t rows, size_t cols) const;
    // The cell under the frame pixel (x, y), if any.
    static std::optional<std::pair<size_t, size_t>> cell_at(const Layout& layout, int32_t width,
                                                            int32_t height, size_t rows,
                                                            size_t cols, int32_t x, int32_t y);
    // How many pictures a strip shows, and the box of the `index`th shown
    // in the strip whose label is at `row`.
    size_t strip_length() const;
    Box picture_box(int32_t row, size_t index) const;
    // The last row the findings may use.
    int32_t findings_end() const { return row_note - 2; }
    // The panel's width in columns, its margin kept.
    int32_t panel_cols() const;
};

} // namespace edit
