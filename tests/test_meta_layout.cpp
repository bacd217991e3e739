// The layout of the menu's pages beyond the specified ones (settings, the maze chooser's par
// lines, the ending, the cells in pictures, help's line leading to them), as
// the pages print them: at 1280 x 720, 1920 x 1080 and 3840 x 2160, at the
// standard and the automatic text size, in every language, no text is
// printed over another and each keeps a margin of a hundredth of the frame's
// width from its sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/fontset.h"
#include "content/lingua.h"
#include "master/meta/record.h"
#include "master/meta/screens.h"
#include "master/meta/terminal.h"
#include "persist/progress.h"
#include "stage_fixture.h"
#include "sys/options.h"
#include "world/catalogue.h"
#include "world/par.h"
#include "world/session.h"

namespace {

struct Page {
    const char* name;
    meta::Screen screen;
    // Lines of a specified page, which keeps its own places: only the
    // lines the game sets on it beside them are held to the margin.
    bool specified = false;
};

TEST(MetaLayout, OurPagesPrintNoTextOverAnotherAndKeepTheirMargin) {
    const std::string game = (stage::source_dir() / "game").string();
    const Res<MazeTitles> titles = build_catalogue(game + "/mazes");
    ASSERT_TRUE(titles) << titles.error();
    ParTable pars = read_pars(game + "/mazes", *titles);
    // A player who has played some mazes, at par or not.
    ProgressTable played;
    for (const auto& [maze, title] : *titles)
        if (maze % 3 != 2)
            played[maze] = {maze % 3 == 0 ? 1.0 : 0.5, 40, 41, maze % 3 == 0, 40};
    Progress progress("progress.json", played);
    Session session(progress, &*titles);
    session.pars = &pars;
    const Page pages[] = {
        {"settings", meta::Screen::Settings}, {"chooser", meta::Screen::Mazes, true},
        {"ending", meta::Screen::Ending},     {"legend", meta::Screen::Legend},
        {"help", meta::Screen::Help, true},
    };
    for (const auto& [width, height] : {std::pair{1280, 720}, {1920, 1080}, {3840, 2160}}) {
        Res<std::unique_ptr<stage::Bench>> bench =
            stage::Bench::make({.width = width, .height = height});
        ASSERT_TRUE(bench) << bench.error();
        sys::System& system = (*bench)->system();
        for (const int32_t option : {100, kTextScaleAuto}) {
            const Res<Fontset> fonts = Fontset::load_fonts(system.font_context_rclone(), game,
                                                           text_scale_for(option, height));
            ASSERT_TRUE(fonts) << fonts.error();
            for (const std::string& lang : Lingua::languages(game)) {
                Lingua lingua(lang, game);
                ASSERT_TRUE(lingua.load({"meta"}));
                for (const Page& page : pages) {
                    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", " +
                                 (option == 100 ? "100 %" : "automatic") + ", " + lang + ", " +
                                 page.name);
                    meta::MetaRecord rec;
                    Res<meta::Terminal> term =
                        meta::Terminal::build(system, fonts->get(FontSlot::Meta));
                    ASSERT_TRUE(term) << term.error();
                    rec.terminal = std::move(*term);
                    rec.maze_titles = *titles;
                    rec.maze_cursor = maze_numbers(*titles).back();
                    std::vector<meta::Printed> printed;
                    rec.terminal.printed = &printed;
                    const meta::ScreenIo io{
                        lingua, (*bench)->state, (*bench)->ether, system.input(), session, &system,
                        4};
                    if (page.screen == meta::Screen::Settings) {
                        meta::open_settings(rec, io, 0);
                        rec.settings.note = "No sound device could be opened"; // its line too
                    }
                    rec.screen = page.screen;
                    rec.terminal.clear();
                    meta::show_screen(rec, io);
                    const meta::Terminal& grid = rec.terminal;
                    ASSERT_FALSE(printed.empty());
                    // A hundredth of the frame's width, in whole columns.
                    const auto margin = std::max<int64_t>(
                        1, static_cast<int64_t>(std::ceil(width / 100.0 / grid.cell_width)));
                    // Our lines on the specified pages: help's way on to the
                    // pictures, the chooser's par and best.
                    const std::string help_more = std::string(*lingua.get("meta help more"));
                    const std::string par_word = std::string(*lingua.get("meta mazes par")) + " ";
                    const auto ours = [&](const meta::Printed& p) {
                        return !page.specified || p.text == help_more ||
                               p.text.find(par_word) != std::string::npos;
                    };
                    for (size_t i = 0; i < printed.size(); ++i) {
                        const meta::Printed& a = printed[i];
                        if (a.row < 0 || a.row >= grid.rows)
                            continue;
                        if (ours(a)) {
                            EXPECT_GE(a.first, margin) << a.row << ": " << a.text;
                            EXPECT_LE(a.end, grid.cols - margin) << a.row << ": " << a.text;
                        }
                        for (size_t j = i + 1; j < printed.size(); ++j) {
                            const meta::Printed& b = printed[j];
                            EXPECT_FALSE(a.row == b.row && a.first < b.end && b.first < a.end)
                                << a.row << ": \"" << a.text << "\" and \"" << b.text << "\"";
                        }
                    }
                }
            }
        }
    }
}

} // namespace
