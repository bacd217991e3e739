// What follows the dialog that `Enter` in a maze not done opens, and the
// ending page after the campaign's last maze.
#include <string>
#include <string_view>

#include "content/lingua.h"
#include "master/meta/keys.h"
#include "master/meta/screens.h"
#include "persist/progress.h"
#include "world/ether.h"
#include "world/session.h"

namespace meta {

void next_maze_screen(MetaRecord& rec, ScreenIo io) {
    const Answer answer = rec.answer;
    rec.answer = Answer::None;
    if (answer == Answer::Yes && io.session != nullptr) {
        if (io.session->offer.ending) {
            rec.screen = Screen::Ending;
            return;
        }
        // The pipeline ends the episode; the next one starts the next maze.
        session::go_next(*io.session, io.state, io.ether);
        return;
    }
    // Declined: back to the attempt, as "resume" does.
    rec.screen = Screen::Menu;
    io.ether.meta = false;
}

namespace {

struct Totals {
    size_t at_par = 0;
    size_t at_par_moves = 0; // at the par's share in no more moves than its line
    size_t played = 0;
    uint64_t moves = 0;
};

// Over the mazes of the catalogue: those whose par was reached, those
// played, and the moves of their best lines.
Totals totals_of(const MazeTitles& mazes, const Progress* progress, const ParTable* pars) {
    Totals totals;
    if (progress == nullptr)
        return totals;
    for (const auto& [maze, entry] : progress->table()) {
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

} // namespace

void ending_screen(MetaRecord& rec, ScreenIo io) {
    Terminal& term = rec.terminal;
    const Lingua& lingua = io.lingua;
    const Totals totals =
        totals_of(rec.maze_titles, io.progress, io.session ? io.session->pars : nullptr);
    const int32_t mid = term.rows >> 1;
    term.print_align(lingua.get_or_echo("meta ending title"), mid - 6, Align::Centre);
    term.print_align(lingua.get_or_echo("meta ending lead"), mid - 4, Align::Centre);
    print_row(term, lingua.get_or_echo("meta ending par"),
              std::to_string(totals.at_par) + " / " + std::to_string(rec.maze_titles.size()),
              mid - 1);
    print_row(term, lingua.get_or_echo("meta ending par moves"),
              std::to_string(totals.at_par_moves) + " / " + std::to_string(rec.maze_titles.size()),
              mid);
    print_row(term, lingua.get_or_echo("meta ending played"), std::to_string(totals.played),
              mid + 1);
    print_row(term, lingua.get_or_echo("meta ending moves"), std::to_string(totals.moves), mid + 2);
    print_row(term, lingua.get_or_echo("meta ending time"), clock_text(io.state.playtime), mid + 3);
    term.print_align(lingua.get_or_echo("meta ending hint"), term.rows - 1, Align::Left);
    if (keys::confirm(io.keys) || keys::back(io.keys))
        rec.screen = Screen::Menu;
}

} // namespace meta
