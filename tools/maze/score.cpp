/*
 * Rates how hard a solved maze is and moves that rating to and from text. `measure` replays the
 * best line, replays it again with single cells turned to floor, plays out the short-sighted line,
 * and hands the results to `difficulty_score`. All of this runs on the caller's one Ether, whose
 * cells are altered for a while and put back, so nothing else may read that maze meanwhile.
 * `read_score` finds the score again by the prefix that `difficulty_text` writes.
 */
#include "score.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "base/number_format.h"
#include "cli.h"
#include "world/repeat.h"

namespace {

// The short-sighted player gives up on a search past this many
// distributions, as the game's hint does.
constexpr size_t kMyopicStates = 2000000;

// The cells of `kind` whose change to plain floor changes the line's result.
size_t depended_on(Ether& ether, const std::vector<Move>& line, CellKind kind,
                   const State& played) {
    size_t count = 0;
    for (Cell& cell : ether.cells) {
        if (cell.kind != kind)
            continue;
        // One cell at a time is changed in place, and its kind is put back before the next, so the
        // count tells of single cells, not of cells that matter only together.
        cell.kind = CellKind::Floor;
        const State without = replay(ether, line);
        cell.kind = kind;
        // The comparison is exact, so any difference in the freed or the dead mass counts the
        // cell.
        count += without.free_prob != played.free_prob || without.dead_prob != played.dead_prob;
    }
    return count;
}

} // namespace

std::vector<Move> myopic_line(Ether& ether, size_t bound) {
    State now = replay(ether, {});
    Distrib next;
    std::vector<Move> line;
    while (line.size() < bound) {
        const size_t left = bound - line.size();
        // Near the bound the horizon shrinks: with 30 presses allowed and 28 made, only 2 are
        // searched.
        const SolveLimits near{.moves = std::min(kMyopicHorizon, left),
                               .states = kMyopicStates,
                               .beat = now.free_prob};
        Solution found = solve_from(ether, now, near);
        if (found.moves.empty()) {
            const SolveLimits far{.moves = left,
                                  .states = kMyopicStates,
                                  .beat = now.free_prob,
                                  .enough = share_hundredths(now.free_prob) + 1};
            // The wider search runs only when the near one finds no gain, over all the presses
            // still left.
            found = solve_from(ether, now, far);
        }
        if (found.moves.empty())
            break;
        // Only the first press is played; the next round searches afresh from the distribution it
        // leads to.
        apply(ether, found.moves.front(), now, next);
        line.push_back(found.moves.front());
    }
    return line;
}

int64_t difficulty_score(size_t searched, double free, double myopic, size_t moves) {
    // For example, 1023 searched gives 10 x log2(1024) = 100; with 0.75 free against 0.5 myopic,
    // 25 more; with 12 moves, 137 in all. The added one keeps the logarithm at 0 when nothing was
    // searched.
    const double positions = 10.0 * std::log2(1.0 + static_cast<double>(searched));
    const double insight = 100.0 * std::max(0.0, free - myopic);
    return std::llround(positions + insight + static_cast<double>(moves));
}

Difficulty measure(Ether& ether, const Solution& best, size_t bound) {
    const State played = replay(ether, best.moves);
    // The values are given by position, so they must keep the order of Difficulty's fields; the
    // score stays 0 until the others are known.
    Difficulty d{best.moves.size(),
                 best.states,
                 depended_on(ether, best.moves, CellKind::Splitter, played),
                 depended_on(ether, best.moves, CellKind::Chasm, played),
                 best.free,
                 replay(ether, myopic_line(ether, bound)).free_prob,
                 longest_repeat(best.moves).times,
                 0};
    d.score = difficulty_score(d.searched, d.free, d.myopic, d.moves);
    return d;
}

std::string difficulty_text(const Difficulty& d) {
    return "moves " + std::to_string(d.moves) + "\nsearched " + std::to_string(d.searched) +
           "\nsplitters " + std::to_string(d.splitters) + "\nchasms " + std::to_string(d.chasms) +
           "\nfree " + number(d.free) + "\nmyopic " + number(d.myopic) + "\nrepeat " +
           std::to_string(d.repeat) + "\nscore " + std::to_string(d.score) + "\n";
}

std::optional<int64_t> read_score(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("score "))
            continue;
        int64_t score = 0;
        // Six characters are the length of "score ", blank included.
        const char* first = line.data() + 6;
        const char* last = line.data() + line.size();
        const auto [end, ec] = std::from_chars(first, last, score);
        // The number must fill the rest of the line: "score 12x" or a value too big for 64 bits is
        // passed over, and a later line may still match.
        if (ec == std::errc{} && end == last)
            return score;
    }
    return std::nullopt;
}
