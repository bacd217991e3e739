// The hint's time on every maze of a game folder (the shipped one by
// default), from four positions: the start and the middle of the par line,
// where the hint follows the line without a search, and each of them after
// one wasted turn, where it searches on from there and back through the
// history. Prints each maze's times and, per position, the median and the
// worst. Run by hand on a quiet machine: bench_hint [GAME]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/folders.h"
#include "persist/state.h"
#include "world/catalogue.h"
#include "world/hint.h"
#include "world/moves.h"
#include "world/par.h"

namespace {

struct Position {
    const char* name;
    size_t line_moves; // how much of the par line is played
    bool wasted;       // then one turn that leaves the line
};

constexpr Position kPositions[] = {
    {"start", 0, false},
    {"mid-line", 1, false},
    {"start+turn", 0, true},
    {"mid-line+turn", 1, true},
};

// The question after `moves` from the start, with the history play keeps.
HintQuestion asked_after(Ether ether, const std::vector<Move>& moves) {
    HintQuestion question;
    Ether::reset_player(ether, question.now);
    Distrib next;
    for (Move move : moves) {
        question.back.insert(question.back.begin(), question.now);
        apply(ether, move, question.now, next);
    }
    question.moves = moves.size();
    return question;
}

double milliseconds_of(const Ether& ether, const Par& par, const HintQuestion& question,
                       Hint& hint) {
    const auto start = std::chrono::steady_clock::now();
    hint = work_out_hint(ether, &par, question);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const std::string game = argc > 1 ? argv[1] : std::string(VELTHORN_SOURCE_DIR) + "/game";
    const std::string mazes = in_folder(game, "mazes");
    Res<MazeTitles> catalogue = build_catalogue(mazes);
    if (!catalogue) {
        std::fprintf(stderr, "bench_hint: %s\n", catalogue.error().c_str());
        return 1;
    }
    const ParTable pars = read_pars(mazes, *catalogue);
    std::vector<std::vector<double>> times(std::size(kPositions));
    std::printf("%-6s", "maze");
    for (const Position& p : kPositions)
        std::printf(" %16s", p.name);
    std::printf("   (ms; the hint's kind)\n");
    for (const auto& [maze, title] : *catalogue) {
        const auto par = pars.find(maze);
        if (par == pars.end())
            continue;
        State at;
        at.i_mazeslot = maze;
        Res<Ether> ether = Ether::new_(1280, 720, game, at);
        if (!ether) {
            std::fprintf(stderr, "bench_hint: %04d: %s\n", maze, ether.error().c_str());
            continue;
        }
        std::printf("%04d  ", maze);
        for (size_t i = 0; i < std::size(kPositions); ++i) {
            const Position& p = kPositions[i];
            const std::vector<Move>& line = par->second.line;
            std::vector<Move> moves(line.begin(),
                                    line.begin() +
                                        static_cast<ptrdiff_t>(p.line_moves * line.size() / 2));
            if (p.wasted)
                moves.push_back(Move::Left);
            Hint hint;
            const double ms =
                milliseconds_of(*ether, par->second, asked_after(*ether, moves), hint);
            times[i].push_back(ms);
            std::printf(" %12.2f (%d)", ms, static_cast<int>(hint.kind));
        }
        std::printf("\n");
    }
    std::printf("\n%-14s %10s %10s\n", "position", "median ms", "worst ms");
    for (size_t i = 0; i < std::size(kPositions); ++i) {
        std::vector<double>& t = times[i];
        if (t.empty())
            continue;
        std::sort(t.begin(), t.end());
        std::printf("%-14s %10.2f %10.2f\n", kPositions[i].name, t[t.size() / 2], t.back());
    }
    return 0;
}
