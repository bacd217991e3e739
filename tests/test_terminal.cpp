// The meta screen's character grid: its size from the space character and
// the framebuffer, printing with cells cut off at the edges, alignment, box
// frames with their degenerate forms, and drawing the grid into the
// framebuffer row by row over black.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "facade_fixture.h"
#include "master/meta/terminal.h"
#include "sys/video/framebuffer.h"
#include "sys/video/geom.h"
#include "sys/video/text.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using meta::Align;
using meta::Terminal;

namespace {

// A grid of `cols` x `rows` cells of one pixel each.
Terminal grid(int32_t cols, int32_t rows) {
    // With cells of 1 x 1 the framebuffer size is the grid size, and no margin is left over.
    Res<Terminal> terminal = Terminal::with_cell(1, 1, cols, rows);
    EXPECT_TRUE(terminal) << terminal.error();
    return std::move(*terminal);
}

// Every row of the grid, top first.
std::vector<std::string> rows_of(const Terminal& term) {
    // Comparing rows as UTF-8 strings makes a failed expectation print a picture of the grid.
    std::vector<std::string> rows;
    rows.reserve(static_cast<size_t>(term.rows));
    for (int32_t y = 0; y < term.rows; ++y)
        rows.push_back(term.row_text(y));
    return rows;
}

} // namespace

TEST(TerminalSize, FromCellAndFramebuffer) {
    // Columns are width / cell_w, and the left margin is half the remainder, rounded down; rows
    // and the top margin follow the same rule. For example 806 / 10 = 80 with 6 left over gives a
    // margin of 3, and 800 / 12 = 66 with 8 left over gives 4.
    struct Case {
        int32_t cell_w, cell_h, width, height;
        int32_t cols, rows, offset_x, offset_y;
    };
    const Case cases[] = {
        {10, 20, 800, 600, 80, 30, 0, 0},
        {10, 20, 806, 600, 80, 30, 3, 0},
        {12, 20, 800, 600, 66, 30, 4, 0},
        // 600 = 31 x 19 + 11: the rest is split, the odd pixel goes below.
        {10, 19, 800, 600, 80, 31, 0, 5},
        // Smaller than one cell: no grid at all, the whole frame is margin.
        {10, 20, 9, 19, 0, 0, 4, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell_w) + "x" + std::to_string(c.cell_h) + " in " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        Res<Terminal> term = Terminal::with_cell(c.cell_w, c.cell_h, c.width, c.height);
        ASSERT_TRUE(term) << term.error();
        EXPECT_EQ(term->cols, c.cols);
        EXPECT_EQ(term->rows, c.rows);
        EXPECT_EQ(term->offset_x, c.offset_x);
        EXPECT_EQ(term->offset_y, c.offset_y);
        EXPECT_EQ(term->cell_height, c.cell_h);
        // The cells have no padding between rows, so their count is exactly columns times rows.
        // For the frame smaller than one cell that is zero, and the check for blanks below then
        // holds trivially.
        EXPECT_EQ(term->cells.size(), static_cast<size_t>(c.cols) * static_cast<size_t>(c.rows));
        EXPECT_TRUE(std::all_of(term->cells.begin(), term->cells.end(),
                                [](char32_t cell) { return cell == U' '; }));
    }
}

TEST(TerminalSize, ASpaceWithoutAreaOrThatCannotRenderFails) {
    const std::string context =
        "cannot render whitespace char of Meta font to calculate terminal dimensions: ";
    // The measured space comes in as a result and not as a bare image, so one table can hold both
    // a failed rendering and images with a zero side.
    struct Case {
        Res<sys::video::Image> space;
        std::string error;
    };
    // A cell side is the divisor when the grid is sized, so zero in either direction has to end in
    // an error. The images with one zero side hold no pixels, which agrees with their area. The
    // table is not const because each result is moved out of it.
    Case cases[] = {
        {err("Text has zero width"), context + "Text has zero width"},
        {sys::video::Image(), context + "whitespace char is 0 x 0 pixels"},
        {sys::video::Image::make({}, 0, 19), context + "whitespace char is 0 x 19 pixels"},
        {sys::video::Image::make({}, 10, 0), context + "whitespace char is 10 x 0 pixels"},
    };
    for (Case& c : cases) {
        Res<Terminal> term = Terminal::from_space(std::move(c.space), 800, 600);
        ASSERT_FALSE(term);
        EXPECT_EQ(term.error(), c.error);
    }
}

TEST(TerminalPrint, CellsOutsideTheGridAreSkippedButKeepTheirColumns) {
    struct Case {
        const char* name;
        std::string text;
        int32_t x, y;
        std::vector<std::string> rows;
    };
    // Character i of a text lands in column x + i whether or not the cells before it were visible.
    // "abc" from column -1 loses its a, and b lands in column 0. Text past the right edge is
    // dropped and does not continue on the next row. The malformed byte takes one cell as U+FFFD;
    // its literal is split because the b would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"row -1", "abc", 0, -1, {"     ", "     ", "     "}},
        {"row rows", "abc", 0, 3, {"     ", "     ", "     "}},
        {"column -1", "abc", -1, 1, {"     ", "bc   ", "     "}},
        {"far left", "abc", -3, 1, {"     ", "     ", "     "}},
        {"right edge", "abcdef", 3, 2, {"     ", "     ", "   ab"}},
        {"past the right edge", "abc", 5, 0, {"     ", "     ", "     "}},
        {"one cell per character", "●░─é", 1, 0, {" ●░─é", "     ", "     "}},
        {"malformed bytes",
         "a\xff"
         "b",
         0,
         0,
         {"a\uFFFDb  ", "     ", "     "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal term = grid(5, 3);
        term.print(c.text, c.x, c.y);
        EXPECT_EQ(rows_of(term), c.rows);
    }
}

TEST(TerminalPrint, OverwritesAndClears) {
    Terminal term = grid(4, 2);
    term.print("abcd", 0, 0);
    // Printing replaces just the cells it reaches: columns 1 and 2 change, while a and d stay.
    term.print("XY", 1, 0);
    EXPECT_EQ(term.row_text(0), "aXYd");
    // The column comes first and the row second.
    EXPECT_EQ(term.at(2, 0), U'Y');
    // Clearing puts spaces back and keeps the grid's size, so both rows still read as four blanks.
    term.clear();
    EXPECT_EQ(rows_of(term), (std::vector<std::string>{"    ", "    "}));
}

TEST(TerminalPrint, AlignedStartColumns) {
    struct Case {
        const char* name;
        std::string text;
        Align align;
        std::string row;
    };
    // With n characters the start column is 0 for left, (10 - n) >> 1 for centre and 10 - n for
    // right. Three characters centre at 7 >> 1 = 3. Four dots also start at 3; counted as their 12
    // bytes they would start at -1. The shift matters for text that is too long: -3 >> 1 is -2,
    // while -3 / 2 would be -1 and show "123456789a".
    const Case cases[] = {
        {"left", "abc", Align::Left, "abc       "},
        {"centre, odd room rounds down", "abc", Align::Centre, "   abc    "},
        {"centre, multi-byte counted as characters", "●●●●", Align::Centre, "   ●●●●   "},
        // (10 - 13) >> 1 = -2: characters 3 to 12 are visible.
        {"centre, longer than the row", "0123456789abc", Align::Centre, "23456789ab"},
        {"right", "abc", Align::Right, "       abc"},
        {"right, as long as the row", "0123456789", Align::Right, "0123456789"},
        {"right, longer than the row", "0123456789abc", Align::Right, "3456789abc"},
        {"another value acts as right", "abc", static_cast<Align>(7), "       abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal term = grid(10, 1);
        term.print_align(c.text, 0, c.align);
        EXPECT_EQ(term.row_text(0), c.row);
    }
}

TEST(TerminalFrame, BoxesAndTheirDegenerateForms) {
    struct Case {
        const char* name;
        int32_t x0, y0, x1, y1;
        std::vector<std::string> rows;
    };
    // The degenerate forms pin which corner stays where several share a cell: lower beats upper
    // and right beats left, so a single cell ends as the lower right corner. Edges fill just the
    // cells between corners, hence two columns show no horizontal edge. The partly outside box has
    // its left side at column -2 and its bottom at row 9, so what remains is the top edge in
    // columns 0 to 2, the corner in column 3 and the right side below it.
    const Case cases[] = {
        {"box", 1, 0, 4, 3, {" ┌──┐ ", " │  │ ", " │  │ ", " └──┘ "}},
        {"corners in any order", 4, 3, 1, 0, {" ┌──┐ ", " │  │ ", " │  │ ", " └──┘ "}},
        {"one row: lower corners win", 0, 1, 5, 1, {"      ", "└────┘", "      ", "      "}},
        {"one column: right corners win", 2, 0, 2, 3, {"  ┐   ", "  │   ", "  │   ", "  ┘   "}},
        {"one cell", 3, 2, 3, 2, {"      ", "      ", "   ┘  ", "      "}},
        {"two columns: no horizontal edge", 1, 0, 2, 3, {" ┌┐   ", " ││   ", " ││   ", " └┘   "}},
        {"partly outside", -2, 1, 3, 9, {"      ", "───┐  ", "   │  ", "   │  "}},
        {"around the grid", -1, -1, 6, 4, {"      ", "      ", "      ", "      "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal term = grid(6, 4);
        term.print_frame(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(rows_of(term), c.rows);
    }
}

TEST(TerminalFrame, KeepsTheInsideAndRulesAWholeRow) {
    Terminal term = grid(8, 9);
    term.print("xxxxxxxx", 0, 1);
    // The sides replace the x in columns 0 and 7 of row 1; the six between them must survive,
    // since a frame does not blank its inside.
    term.print_frame(0, 0, 7, 2);
    EXPECT_EQ(term.row_text(1), "│xxxxxx│");
    // A box one row high from the first to the last column is a rule.
    term.print_frame(0, 7, term.cols - 1, 7);
    EXPECT_EQ(term.row_text(7), "└──────┘");
}

namespace {

// The monospaced DejaVu font the repository ships with the game.
const fs::path kMono = fs::path(VELTHORN_SOURCE_DIR) / "game/_/fonts/DejaVuSansMono.ttf";

// A facade on the dummy drivers reading from a data folder of the test's own
// that holds the monospaced font as "_/fonts/mono.ttf".
class TerminalRender : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder has to exist first, because copy_file does not create missing parents.
        fs::create_directories(m_dir / "_" / "fonts");
        fs::copy_file(kMono, m_dir / "_" / "fonts" / "mono.ttf");
        // The facade is built here and not as a plain member, so that it starts after the font is
        // in place. The same folder serves as both of its folders.
        system.emplace(make_system(test_config(206, 100), {m_dir.str(), m_dir.str()}));
        Res<sys::video::Font> loaded = system->load_font("fonts/mono.ttf", 16);
        ASSERT_TRUE(loaded) << loaded.error();
        font.emplace(std::move(*loaded));
    }
    void TearDown() override {
        // The font is released before the facade that loaded it. The folder is a member of the
        // fixture, so it outlives both.
        font.reset();
        system.reset();
    }

    sys::video::Framebuffer& fb() { return system->video().framebuffer(); }

    // What the grid must look like, drawn the plain way at framebuffer
    // coordinates: everything black, then every row's text.
    std::vector<uint8_t> expected(const Terminal& term) {
        // This is a copy of the live frame, so the fourth bytes of the pixels carry over into the
        // reference. A caller that sets them must do so before asking for the expected picture.
        sys::video::Framebuffer ref = fb();
        // Corners are inclusive, hence the - 1. Opaque black brings even white down to 255 x 1 >>
        // 8 = 0, so nothing of the earlier frame shows through.
        sys::video::draw_rect(ref, 0, 0, ref.width - 1, ref.height - 1, 0x000000FF);
        for (int32_t r = 0; r < term.rows; ++r)
            sys::video::draw_text(ref, *font, term.row_text(r), 0, 0xF0F0, 0, 0, term.offset_x,
                                  term.offset_y + r * term.cell_height);
        return ref.pixels;
    }

    TempFolder m_dir{"terminal"};
    std::optional<System> system;
    std::optional<sys::video::Font> font;
};

} // namespace

TEST_F(TerminalRender, MeasuresTheSpaceOfTheFontInTheRealFramebuffer) {
    Res<sys::video::Image> space = system->make_text_image(*font, " ", 0, 0xF0F0);
    ASSERT_TRUE(space) << space.error();
    // The width is a divisor below, so a zero must stop the test here.
    ASSERT_GT(space->width(), 0);
    Res<Terminal> term = Terminal::build(*system, *font);
    ASSERT_TRUE(term) << term.error();
    // The expected numbers come from the measured space, so the test does not depend on the exact
    // size this font renders at.
    EXPECT_EQ(term->cols, 206 / space->width());
    EXPECT_EQ(term->rows, 100 / space->height());
    EXPECT_EQ(term->offset_x, (206 % space->width()) / 2);
    EXPECT_EQ(term->offset_y, (100 % space->height()) / 2);
    EXPECT_EQ(term->cell_height, space->height());
}

TEST_F(TerminalRender, BlackensAndDrawsEachRowAtItsPlace) {
    Res<Terminal> term = Terminal::build(*system, *font);
    ASSERT_TRUE(term) << term.error();
    // Text goes into rows 0 and 2, and row 1 stays blank for the check at the end.
    ASSERT_GE(term->rows, 3);
    term->print("█ab", 0, 0);
    term->print_align("centred", 2, Align::Centre);
    // The fourth byte of a pixel is never the grid's business.
    for (size_t i = 3; i < fb().pixels.size(); i += 4)
        fb().pixels[i] = 0x5A;
    // The reference is taken after the fourth bytes are marked and before the grid is drawn, so
    // the comparison also catches a changed fourth byte.
    const std::vector<uint8_t> want = expected(*term);

    term->render(*system, *font);
    EXPECT_EQ(fb().pixels, want);

    // Worked out by hand: the full block covers the middle of the first cell
    // in yellow, and the blank second row is black with its fourth bytes kept.
    const int32_t mid_x = term->offset_x + 3, mid_y = term->offset_y + term->cell_height / 2;
    // Pixels are stored blue, green, red. The text colour 0xF0F0 has red in its low byte and green
    // in the next, so blue stays 0 and the other two reach 240 x 255 >> 8 = 239 where the block
    // covers fully.
    const uint8_t* block = fb().row(mid_y) + static_cast<size_t>(mid_x) * 4;
    EXPECT_EQ(block[0], 0);
    EXPECT_GT(block[1], 200);
    EXPECT_EQ(block[1], block[2]);
    const int32_t blank_y = term->offset_y + term->cell_height + term->cell_height / 2;
    // The scan runs over the full frame width, so the left and right margins have to be black too.
    for (int32_t x = 0; x < fb().width; ++x) {
        const uint8_t* p = fb().row(blank_y) + static_cast<size_t>(x) * 4;
        ASSERT_EQ((std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}),
                  (std::array<uint8_t, 4>{0, 0, 0, 0x5A}))
            << "x " << x;
    }
}

TEST_F(TerminalRender, ARowShowsItsNewTextAfterAChange) {
    Res<Terminal> term = Terminal::build(*system, *font);
    ASSERT_TRUE(term) << term.error();
    term->print("first", 1, 1);
    term->render(*system, *font);
    term->clear();
    // The new text has the same length and place as the old one, so in a monospaced font a stale
    // picture of the row would have the right size and only its pixels would give it away.
    term->print("other", 1, 1);
    const std::vector<uint8_t> want = expected(*term);
    // The frame still shows the first text here, so this drawing must also blacken what the new
    // letters do not cover.
    term->render(*system, *font);
    EXPECT_EQ(fb().pixels, want);
    // And back: an earlier picture must not stand for the new text.
    term->clear();
    term->print("first", 1, 1);
    term->render(*system, *font);
    EXPECT_EQ(fb().pixels, expected(*term));
}

TEST_F(TerminalRender, AGridWithoutRowsOnlyBlackens) {
    // 100 / 500 gives no rows, while 206 / 10 still gives 20 columns.
    Res<Terminal> term = Terminal::with_cell(10, 500, 206, 100);
    ASSERT_TRUE(term) << term.error();
    ASSERT_EQ(term->rows, 0);
    term->render(*system, *font);
    // The three colour bytes are joined by OR, so one comparison with zero covers them. The frame
    // starts white, so black here can only come from the drawing.
    for (size_t i = 0; i < fb().pixels.size(); i += 4)
        ASSERT_EQ(fb().pixels[i] | fb().pixels[i + 1] | fb().pixels[i + 2], 0) << "byte " << i;
}
