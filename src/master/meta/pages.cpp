// The text pages: help, credits and about.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "content/lingua.h"
#include "master/key_text.h"
#include "master/meta/keys.h"
#include "master/meta/screens.h"
#include "master/meta/text_id.h"

namespace meta {

namespace {

// Who made the program and where it comes from, under the about page's
// title, in the player's language; these words where the table has none.
struct Attribution {
    std::string_view id;
    std::string_view standard;
};
constexpr Attribution kAttribution[2] = {
    {"meta about made by", "made by the velthorn developers"},
    {"meta about licence", "free software under the GNU General Public License, version 3"},
};

// The lines "<page><infix>01", "<page><infix>02", ... from `first_row` on,
// left aligned, up to the first id the table does not hold; yields the row
// after the last line. Lines below the grid are cut off. Keys are named as
// the player's keyboard labels them.
int32_t print_lines(Terminal& term, const Lingua& lingua, std::string_view page,
                    std::string_view infix, int32_t first_row) {
    for (int32_t n = 1;; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", n);
        const std::optional<std::string_view> line = lingua.get(TextId{page, infix, number}.view());
        if (!line)
            return first_row + n - 1;
        // Only lines that name keys are composed; the rest print as they are.
        if (line->find('{') == std::string_view::npos)
            term.print_align(*line, first_row + n - 1, Align::Left);
        else
            term.print_align(with_key_labels(*line), first_row + n - 1, Align::Left);
    }
}

} // namespace

void page_screen(MetaRecord& rec, ScreenIo io) {
    Terminal& term = rec.terminal;
    const std::string_view page = rec.screen == Screen::Help      ? "meta help"
                                  : rec.screen == Screen::Credits ? "meta credits"
                                                                  : "meta about";
    term.print_align(io.lingua.get_or_echo(TextId{page, " title"}.view()), 0, Align::Centre);
    if (rec.screen == Screen::About) {
        term.print_align(kProductTitle, 2, Align::Centre);
        term.print_align(std::string("v").append(kVersion), 3, Align::Centre);
        int32_t row = 4;
        for (const Attribution& line : kAttribution)
            term.print_align(io.lingua.get(line.id).value_or(line.standard), row++, Align::Centre);
        // A box one row high is a rule across the grid.
        term.print_frame(0, 7, term.cols - 1, 7);
        static_cast<void>(print_lines(term, io.lingua, page, " gpl ", 9));
    } else {
        const int32_t end = print_lines(term, io.lingua, page, " ", 2);
        // With a game controller plugged in, help names its buttons too.
        if (rec.screen == Screen::Help && io.keys.pad_connected())
            static_cast<void>(print_lines(term, io.lingua, "meta help pad", " ", end));
    }

    // Help leads on to the cells in pictures.
    if (rec.screen == Screen::Help) {
        if (const std::optional<std::string_view> more = io.lingua.get("meta help more"))
            term.print_right(*more, term.rows - 1);
        if (keys::confirm(io.keys)) {
            rec.screen = Screen::Legend;
            return;
        }
    }
    if (keys::back(io.keys))
        rec.screen = Screen::Menu;
}

LegendLayout legend_layout(const Terminal& term) {
    const auto count = static_cast<int32_t>(kLegendItems.size());
    // Three rows an entry where the grid has them; the title, a blank row
    // and the hint's row stay free.
    const int32_t entry_rows = std::clamp((term.rows - 3) / count, 1, 3);
    const int32_t picture_cols =
        term.cell_width > 0
            ? (entry_rows * term.cell_height + term.cell_width - 1) / term.cell_width
            : entry_rows;
    return {2, entry_rows, 2 + picture_cols + 2};
}

void legend_screen(MetaRecord& rec, ScreenIo io) {
    Terminal& term = rec.terminal;
    term.print_align(io.lingua.get_or_echo("meta legend title"), 0, Align::Centre);
    const LegendLayout layout = legend_layout(term);
    for (size_t i = 0; i < kLegendItems.size(); ++i) {
        // The line stands beside the middle of its picture.
        const int32_t row = layout.first_row + static_cast<int32_t>(i) * layout.entry_rows +
                            (layout.entry_rows - 1) / 2;
        term.print(io.lingua.get_or_echo(TextId{"meta legend ", kLegendItems[i]}.view()),
                   layout.text_col, row);
    }
    term.print_right(io.lingua.get_or_echo("meta legend hint"), term.rows - 1);
    if (keys::back(io.keys) || keys::confirm(io.keys))
        rec.screen = Screen::Help;
}

} // namespace meta
