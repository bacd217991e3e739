#include "master/meta/chooser.h"

#include <algorithm>
#include <cstdio>

#include "base/number_format.h"
#include "content/lingua.h"
#include "master/meta/keys.h"
#include "master/meta/screens.h"
#include "persist/progress.h"
#include "persist/state.h"
#include "sys/video/text.h"
#include "world/ether.h"
#include "world/par.h"
#include "world/session.h"

namespace meta {

using key_table::Action;
using key_table::take;

// A maze's par and the player's best, right-aligned to end where the
// title's room ends (column cols - 3), a blank first to part it from a long
// title it covers: " ✓★ par 99.99% in 13 · yours 99.99% in 15". On a wide
// grid (large frames, small text) it ends at column `kBestEnd` instead, so
// that it stays beside the title it belongs to. The check
// mark tells that the par's share was reached, the star that it was reached
// in no more moves than the par's line. Shares read as the play screen's
// bar writes them, and the marks follow what they read.
namespace {

// The column the best's line ends before on a wide grid: room for a long
// title and the line beside it, and no further.
constexpr int32_t kBestEnd = 100;

} // namespace

void print_best(Terminal& term, ScreenIo io, int32_t maze, int32_t row) {
    const MazeProgress* best = io.session.progress.find(maze);
    const Par* par = nullptr;
    if (const ParTable* pars = io.session.pars) {
        const auto found = pars->find(maze);
        par = found == pars->end() ? nullptr : &found->second;
    }
    if (best == nullptr && par == nullptr)
        return;
    const std::string_view in = io.lingua.get_or_echo("meta mazes in");
    const auto append_line = [&](std::string& text, double share, uint64_t moves) {
        append_share(text, share);
        text.append("% ").append(in).append(" ").append(std::to_string(moves));
    };
    std::string text = " ";
    if (best != nullptr && best->par)
        text.append("✓");
    if (best != nullptr && par != nullptr && best->par_moves &&
        *best->par_moves <= par->line.size())
        text.append("★");
    if (text.size() > 1)
        text.append(" ");
    if (par != nullptr) {
        text.append(io.lingua.get_or_echo("meta mazes par")).append(" ");
        append_line(text, par->free, par->line.size());
        if (best != nullptr)
            text.append(" · ");
    }
    if (best != nullptr) {
        text.append(io.lingua.get_or_echo("meta mazes yours")).append(" ");
        append_line(text, best->best_free, best->best_moves);
    }
    term.print(text, std::min(term.cols - 2, kBestEnd) - chars(text), row);
}

namespace {

// The list around the cursor, two rows a line, the cursor line framed.
void draw(MetaRecord& rec, ScreenIo io) {
    Terminal& term = rec.terminal;
    const int32_t mid = term.rows >> 1;
    const int32_t reach = chooser_reach(term.rows);
    const int32_t shade_from = std::min(9, term.cols - 3), shade_to = std::max(9, term.cols - 3);

    term.print_align(io.lingua.get_or_echo("meta mazes title"), 0, Align::Centre);
    for (int32_t d = -reach; d <= reach; ++d) {
        // In 64 bits: a cursor taken from the state may lie anywhere.
        const int64_t n = int64_t{rec.maze_cursor} + d;
        if (n < 0 || n > rec.maze_max)
            continue;
        const int32_t row = mid + 2 * d;
        char head[16];
        // The mark tells the maze being played.
        std::snprintf(head, sizeof head, "%04d %s ", static_cast<int>(n),
                      n == io.state.i_mazeslot ? "●" : "•");
        term.print(head, 2, row);
        const auto title = rec.maze_titles.find(static_cast<int32_t>(n));
        if (title != rec.maze_titles.end()) {
            const int32_t room = term.cols - 11;
            term.print(room < 0 ? title->second
                                : elementruncated(title->second, static_cast<size_t>(room)),
                       9, row);
        } else {
            for (int32_t x = shade_from; x <= shade_to; ++x)
                term.print("░", x, row);
        }
        if (title != rec.maze_titles.end())
            print_best(term, io, static_cast<int32_t>(n), row);
    }
    term.print_frame(0, mid - 1, term.cols - 1, mid + 1);
    if (rec.fault_maze == rec.maze_cursor && !rec.maze_fault.empty()) {
        std::string fault(io.lingua.get_or_echo("meta mazes cannot load"));
        fault.append(" ").append(rec.maze_fault);
        term.print(elementruncated(fault, static_cast<size_t>(std::max(term.cols, 0))), 0,
                   term.rows - 2);
    }
    term.print_align(io.lingua.get_or_echo("meta mazes hint act"), term.rows - 1, Align::Left);
}

// `B`: the par line of the maze under the cursor, played from its start.
// The maze being played shows it at once (the menu closes); another maze
// in an episode of its own, after which play comes back where it was.
void show_best_line(MetaRecord& rec, ScreenIo io) {
    Session& session = io.session;
    const int32_t maze = rec.maze_cursor;
    if (session.pars == nullptr || !session.pars->contains(maze))
        return;
    if (maze == io.state.i_mazeslot) {
        if (session::ask_demo(session, io.state))
            io.ether.meta = false;
        return;
    }
    session::ask(session, io.ether, {Transition::To::ShowLine, maze});
}

void move_cursor(MetaRecord& rec, int64_t to) {
    rec.maze_cursor = static_cast<int32_t>(std::clamp<int64_t>(to, 0, rec.maze_max));
}

void handle_keys(MetaRecord& rec, ScreenIo io) {
    const int64_t cursor = rec.maze_cursor;
    const int64_t page = 2 * int64_t{chooser_reach(rec.terminal.rows)} + 1;
    if (keys::confirm(io.keys)) {
        // A number without a maze cannot be chosen, nor a maze that cannot
        // load: the player stays, and the chooser says why.
        const bool listed = rec.maze_titles.contains(rec.maze_cursor);
        Res<void> loads = listed ? session::can_go(io.session, rec.maze_cursor) : Res<void>{};
        if (!loads) {
            rec.maze_fault = loads.error();
            rec.fault_maze = rec.maze_cursor;
        } else if (listed) {
            rec.screen = Screen::StateLoss;
            rec.return_screen = Screen::Mazes;
            rec.answer = Answer::No;
        }
    } else if (take(io.keys, Action::PreviousMaze)) {
        move_cursor(rec, cursor - 1);
    } else if (take(io.keys, Action::NextMaze)) {
        move_cursor(rec, cursor + 1);
    } else if (take(io.keys, Action::PageBack)) {
        move_cursor(rec, cursor - page);
    } else if (take(io.keys, Action::PageOn)) {
        move_cursor(rec, cursor + page);
    } else if (take(io.keys, Action::FirstMaze)) {
        move_cursor(rec, 0);
    } else if (take(io.keys, Action::LastMaze)) {
        move_cursor(rec, rec.maze_max);
    } else if (keys::back(io.keys)) {
        rec.screen = Screen::Menu;
    } else if (!io.session.bare && take(io.keys, Action::ChooserLine)) {
        show_best_line(rec, io);
    }
}

} // namespace

int32_t chooser_reach(int32_t rows) {
    return std::max(0, (rows - 6) >> 2);
}

void chooser_screen(MetaRecord& rec, ScreenIo io) {
    switch (rec.answer) {
    case Answer::No:
        // Declined in the dialog: a blank frame, then the list again.
        rec.answer = Answer::None;
        return;
    case Answer::Yes:
        // The pipeline ends the episode; the next one builds the chosen maze
        // from the state and puts the player on its start.
        io.state.i_mazeslot = rec.maze_cursor;
        io.state.need_reset_player = true;
        io.ether.reload = true;
        return;
    case Answer::None:
        draw(rec, io);
        handle_keys(rec, io);
        return;
    }
}

} // namespace meta
