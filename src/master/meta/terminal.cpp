#include "master/meta/terminal.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "base/utf8.h"
#include "sys/system.h"

namespace meta {

namespace {

constexpr std::string_view kMeasureContext =
    "cannot render whitespace char of Meta font to calculate terminal dimensions";

} // namespace

Res<Terminal> Terminal::with_cell(int32_t cell_width, int32_t cell_height, int32_t width,
                                  int32_t height) {
    assert(width >= 0 && height >= 0 && "the framebuffer has a size of its own");
    if (cell_width <= 0 || cell_height <= 0)
        return err("whitespace char is " + std::to_string(cell_width) + " x " +
                   std::to_string(cell_height) + " pixels");
    Terminal terminal;
    terminal.cols = width / cell_width;
    terminal.rows = height / cell_height;
    terminal.offset_x = (width % cell_width) >> 1;
    terminal.offset_y = (height % cell_height) >> 1;
    terminal.cell_width = cell_width;
    terminal.cell_height = cell_height;
    terminal.cells.assign(static_cast<size_t>(terminal.rows) * static_cast<size_t>(terminal.cols),
                          U' ');
    return terminal;
}

Res<Terminal> Terminal::from_space(Res<sys::video::Image> space, int32_t width, int32_t height) {
    const sys::video::Image image = TRY_CTX(std::move(space), kMeasureContext);
    return pre_err(with_cell(image.width(), image.height(), width, height), kMeasureContext);
}

Res<Terminal> Terminal::build(const sys::System& system, const sys::video::Font& font) {
    // Only the size of the picture matters; the colour is the grid's own.
    return from_space(system.make_text_image(font, " ", 0, kTextColour), system.width(),
                      system.height());
}

void Terminal::clear() {
    std::fill(cells.begin(), cells.end(), U' ');
}

void Terminal::print(std::string_view text, int32_t x, int32_t y) {
    print_at(text, x, y);
}

void Terminal::print_align(std::string_view text, int32_t row, Align align) {
    const int64_t n = static_cast<int64_t>(utf8::count(text));
    int64_t column = 0;
    if (align == Align::Centre)
        column = (int64_t{cols} - n) >> 1; // floor of half: negative for a text longer than the row
    else if (align != Align::Left)
        column = int64_t{cols} - n;
    print_at(text, column, row);
}

void Terminal::print_frame(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t left = std::min(x0, x1), right = std::max(x0, x1);
    const int32_t top = std::min(y0, y1), bottom = std::max(y0, y1);
    // Corners first, edges after: a box of one row or one column keeps the
    // lower and right corners and its edge.
    put(left, top, U'┌');
    put(right, top, U'┐');
    put(left, bottom, U'└');
    put(right, bottom, U'┘');
    // Edge cells outside the grid would be skipped anyway; the loops start
    // and end inside it so a huge box costs no more than the grid.
    const int64_t x_from = std::max<int64_t>(int64_t{left} + 1, 0);
    const int64_t x_to = std::min<int64_t>(int64_t{right} - 1, int64_t{cols} - 1);
    for (int64_t x = x_from; x <= x_to; ++x) {
        put(x, top, U'─');
        put(x, bottom, U'─');
    }
    const int64_t y_from = std::max<int64_t>(int64_t{top} + 1, 0);
    const int64_t y_to = std::min<int64_t>(int64_t{bottom} - 1, int64_t{rows} - 1);
    for (int64_t y = y_from; y <= y_to; ++y) {
        put(left, y, U'│');
        put(right, y, U'│');
    }
}

void Terminal::render(sys::System& system, const sys::video::Font& font) {
    const std::optional<sys::video::FrameView> frame = system.frame();
    if (!frame)
        return;
    // Black at full opacity takes every colour byte to 0 and leaves the fourth alone.
    frame->rect(0, 0, frame->width() - 1, frame->height() - 1, 0x000000FF);
    render_over(system, font);
}

void Terminal::render_over(sys::System& system, const sys::video::Font& font) {
    const std::optional<sys::video::FrameView> frame = system.frame();
    if (!frame || rows <= 0)
        return;
    // Room for every row of two screens, so switching screens re-renders
    // only the rows that differ.
    if (!m_rendered)
        m_rendered = std::make_unique<sys::video::TextCache>(2 * static_cast<size_t>(rows));
    for (int32_t r = 0; r < rows; ++r) {
        // A line of spaces leaves no ink: drawing it would change no pixel.
        if (row_blank(r))
            continue;
        row_text_into(r, m_scratch);
        const Res<const sys::video::Image*> image =
            m_rendered->get(font, m_scratch, 0, kTextColour);
        if (!image)
            continue;
        // The row is cut off where the frame ends.
        frame->text_image(**image, 0, 0, offset_x, offset_y + r * cell_height);
    }
}

std::string Terminal::row_text(int32_t y) const {
    std::string text;
    row_text_into(y, text);
    return text;
}

void Terminal::row_text_into(int32_t y, std::string& out) const {
    out.clear();
    const auto begin = cells.begin() + static_cast<ptrdiff_t>(index(0, y));
    for (auto it = begin; it != begin + cols; ++it)
        utf8::append(out, *it);
}

bool Terminal::row_blank(int32_t y) const {
    const auto begin = cells.begin() + static_cast<ptrdiff_t>(index(0, y));
    return std::all_of(begin, begin + cols, [](char32_t c) { return c == U' '; });
}

int32_t Terminal::margin() const {
    if (cell_width <= 0)
        return 1;
    const int64_t width = int64_t{cols} * cell_width + 2 * int64_t{offset_x};
    return static_cast<int32_t>(
        std::max<int64_t>(1, (width + 100 * cell_width - 1) / (100 * cell_width)));
}

void Terminal::print_right(std::string_view text, int32_t row) {
    print_at(text, int64_t{cols} - margin() - static_cast<int64_t>(utf8::count(text)), row);
}

void Terminal::print_at(std::string_view text, int64_t x, int32_t y) {
    if (printed != nullptr) {
        const size_t lead = text.find_first_not_of(' ');
        if (lead != std::string_view::npos) {
            const std::string_view shown = text.substr(lead, text.find_last_not_of(' ') + 1 - lead);
            const int64_t first = x + static_cast<int64_t>(utf8::count(text.substr(0, lead)));
            printed->push_back(
                {y, first, first + static_cast<int64_t>(utf8::count(shown)), std::string(shown)});
        }
    }
    if (y < 0 || y >= rows)
        return;
    int64_t column = x;
    for (size_t pos = 0; pos < text.size() && column < cols; ++column) {
        const char32_t c = utf8::next(text, pos);
        if (column >= 0)
            cells[index(static_cast<int32_t>(column), y)] = c;
    }
}

void Terminal::put(int64_t x, int64_t y, char32_t c) {
    if (x >= 0 && x < cols && y >= 0 && y < rows)
        cells[index(static_cast<int32_t>(x), static_cast<int32_t>(y))] = c;
}

} // namespace meta
