// What follows the dialog that `Enter` in a maze not done opens, and the
// ending page after the campaign's last maze.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/saturate.h"
#include "content/lingua.h"
#include "master/meta/keys.h"
#include "master/meta/screens.h"
#include "persist/progress.h"
#include "sys/system.h"
#include "world/ether.h"
#include "world/session.h"

namespace meta {

void next_maze_screen(MetaRecord& rec, ScreenIo io) {
    const Answer answer = rec.answer;
    rec.answer = Answer::None;
    // A screen shown alone (a bare session) has no maze to go to.
    if (answer == Answer::Yes && !io.session.bare) {
        if (io.session.offer.ending) {
            rec.screen = Screen::Ending;
            return;
        }
        // The pipeline ends the episode; the next one starts the next maze.
        session::go_next(io.session, io.state, io.ether);
        return;
    }
    // Declined: back to the attempt, as "resume" does.
    rec.screen = Screen::Menu;
    io.ether.meta = false;
}

namespace {

// The ending's mazes roll in one at a time, this far apart.
constexpr i128 kRollMicros = 150000;

struct Totals {
    size_t at_par = 0;
    size_t at_par_moves = 0; // at the par's share in no more moves than its line
    size_t played = 0;
    uint64_t moves = 0;
};

// Over the mazes of the catalogue: those whose par was reached, those
// played, and the moves of their best lines.
Totals totals_of(const MazeTitles& mazes, const Progress& progress, const ParTable* pars) {
    Totals totals;
    for (const auto& [maze, entry] : progress.table()) {
        if (!mazes.contains(maze))
            continue;
        ++totals.played;
        totals.at_par += entry.par ? 1 : 0;
        const auto par = pars ? pars->find(maze) : ParTable::const_iterator{};
        if (pars != nullptr && par != pars->end() && entry.par && entry.par_moves &&
            *entry.par_moves <= par->second.line.size())
            ++totals.at_par_moves;
        totals.moves += entry.best_moves;
    }
    return totals;
}

void print_row(Terminal& term, std::string_view label, const std::string& value, int32_t row) {
    std::string line(label);
    line.append(": ").append(value);
    term.print_align(line, row, Align::Centre);
}

// How many of `count` mazes have rolled in `since` the page opened: one
// every `kRollMicros`. Without a clock (a screen shown on its own) all.
size_t rolled_in(ScreenIo io, const MetaRecord& rec, size_t count) {
    if (io.system == nullptr)
        return count;
    const i128 age = io.system->now() - rec.ending.since;
    return static_cast<size_t>(std::clamp<i128>(age / kRollMicros + 1, 0, count));
}

// The mazes' lines between `top` and `bottom` (inclusive): the last ones
// rolled in, moved back by what the player scrolled.
void print_mazes(MetaRecord& rec, ScreenIo io, int32_t top, int32_t bottom) {
    Terminal& term = rec.terminal;
    const std::vector<int32_t>& numbers = rec.ending.numbers;
    const auto shown = static_cast<int32_t>(rolled_in(io, rec, numbers.size()));
    const int32_t room = bottom - top + 1;
    if (room <= 0)
        return;
    rec.ending.back = std::clamp(rec.ending.back, 0, std::max(0, shown - room));
    const int32_t first = std::max(0, shown - room - rec.ending.back);
    for (int32_t line = 0; line < room && first + line < shown; ++line) {
        const int32_t maze = numbers[static_cast<size_t>(first) + static_cast<size_t>(line)];
        char number[16];
        std::snprintf(number, sizeof number, "%04d ", static_cast<int>(maze));
        term.print(std::string(number) + rec.maze_titles.at(maze), std::max(2, term.margin()),
                   top + line);
        print_best(term, io, maze, top + line);
    }
}

} // namespace

void ending_screen(MetaRecord& rec, ScreenIo io) {
    Terminal& term = rec.terminal;
    const Lingua& lingua = io.lingua;
    if (!rec.ending.open)
        rec.ending = {true, io.system ? io.system->now() : i128{0}, 0,
                      maze_numbers(rec.maze_titles)};
    const Totals totals = totals_of(rec.maze_titles, io.session.progress, io.session.pars);
    const std::string of_all = " / " + std::to_string(rec.maze_titles.size());
    term.print_align(lingua.get_or_echo("meta ending title"), 0, Align::Centre);
    term.print_align(lingua.get_or_echo("meta ending lead"), 1, Align::Centre);
    // The totals stand above the hint: six rows, the last the key hint.
    const int32_t totals_top = term.rows - 8;
    print_mazes(rec, io, 3, totals_top - 2);
    print_row(term, lingua.get_or_echo("meta ending par"), std::to_string(totals.at_par) + of_all,
              totals_top);
    print_row(term, lingua.get_or_echo("meta ending par moves"),
              std::to_string(totals.at_par_moves) + of_all, totals_top + 1);
    print_row(term, lingua.get_or_echo("meta ending played"), std::to_string(totals.played),
              totals_top + 2);
    print_row(term, lingua.get_or_echo("meta ending moves"), std::to_string(totals.moves),
              totals_top + 3);
    // The whole play time, and the menu's clock (this maze's) beside it.
    print_row(term, lingua.get_or_echo("meta ending time"), clock_text(io.state.playtime),
              totals_top + 4);
    print_row(term, lingua.get_or_echo("meta ending maze time"),
              clock_text(sat_sub(io.state.playtime, io.state.maze_start_instant)), totals_top + 5);
    term.print_left(lingua.get_or_echo("meta ending hint"), term.rows - 1);
    if (keys::up(io.keys))
        ++rec.ending.back;
    if (keys::down(io.keys))
        rec.ending.back = std::max(0, rec.ending.back - 1);
    if (keys::confirm(io.keys) || keys::back(io.keys)) {
        rec.screen = Screen::Menu;
        rec.ending.open = false;
    }
}

} // namespace meta
