// The meta screen's character terminal: a fixed grid of cells covering the
// window, one character each, drawn once per frame as one line of text per
// row in the Meta font over a blackened frame. The screens write texts and box
// frames into it; whatever falls outside the grid is cut off cell by cell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "sys/video/image.h"
#include "sys/video/text.h"
#include "sys/video/text_cache.h"

namespace sys {
class System;
}

namespace meta {

enum class Align : uint8_t { Left = 0, Centre = 1, Right = 2 };

// Where one `print` put its text: the row, and the columns from its first
// character that is no space to just past its last, as printed (columns
// outside the grid included).
struct Printed {
    int32_t row = 0;
    int64_t first = 0;
    int64_t end = 0;
    std::string text;
};

// The colour of the grid's text: red 240, green 240, blue 0.
inline constexpr uint32_t kTextColour = 0xF0F0;

struct Terminal {
    std::vector<char32_t> cells; // rows x cols, row by row
    int32_t cell_width = 0;
    int32_t cell_height = 0;
    int32_t cols = 0;
    int32_t rows = 0;
    int32_t offset_x = 0; // free pixels at the left, centring the grid
    int32_t offset_y = 0; // free pixels at the top
    // Where each print went, kept only while this points somewhere (a test
    // of the pages' layout); the game keeps none.
    std::vector<Printed>* printed = nullptr;

    // The grid for a framebuffer of `width` x `height` pixels with cells of
    // `cell_width` x `cell_height`; fails when a cell has no area, since the
    // grid size divides by it.
    [[nodiscard]] static Res<Terminal> with_cell(int32_t cell_width, int32_t cell_height,
                                                 int32_t width, int32_t height);
    // The same, measuring the cell from the rendered space character.
    [[nodiscard]] static Res<Terminal> from_space(Res<sys::video::Image> space, int32_t width,
                                                  int32_t height);
    // The grid for the real framebuffer, measured with the Meta font.
    [[nodiscard]] static Res<Terminal> build(const sys::System& system,
                                             const sys::video::Font& font);

    // Every cell a space.
    void clear();
    // Writes the characters of `text` into row y from column x on; characters
    // outside the grid are skipped but keep their columns.
    void print(std::string_view text, int32_t x, int32_t y);
    void print_align(std::string_view text, int32_t row, Align align);
    // A box with corners at the two cells, in either order; its inside is kept.
    void print_frame(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    // The margin the game's own pages (settings, ending, the pictures, and
    // the lines it sets on the specified ones) keep from the grid's sides: a hundredth
    // of the frame's width in whole columns, at least one.
    int32_t margin() const;
    // `text` in row `row` from the margin on, or ending at the margin.
    void print_left(std::string_view text, int32_t row) { print(text, margin(), row); }
    void print_right(std::string_view text, int32_t row);

    // Blackens the frame and draws every row over it; draws nothing while
    // the drawing lock is set. A row that cannot be drawn is left out.
    void render(sys::System& system, const sys::video::Font& font);
    // The rows alone, over what the frame holds (the maze editor's panel
    // beside its grid): a space leaves the pixels under it as they are.
    void render_over(sys::System& system, const sys::video::Font& font);

    char32_t at(int32_t x, int32_t y) const { return cells[index(x, y)]; }
    // The row as UTF-8, one character per cell.
    std::string row_text(int32_t y) const;

  private:
    size_t index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(cols) + static_cast<size_t>(x);
    }
    bool row_blank(int32_t y) const;
    void row_text_into(int32_t y, std::string& out) const;
    // `print` from a column that may lie anywhere left or right of the grid.
    void print_at(std::string_view text, int64_t x, int32_t y);
    // One cell, skipped when outside the grid.
    void put(int64_t x, int64_t y, char32_t c);

    // The pictures of recent rows. Most rows stay the same from frame to
    // frame, and rendering a line of text costs far more than drawing it, so
    // a row's picture is kept while its text is unchanged. Held by pointer so
    // the grid can move.
    std::unique_ptr<sys::video::TextCache> m_rendered;
    std::string m_scratch;
};

} // namespace meta
