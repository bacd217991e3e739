#include "reach.h"

#include "moves.h"

std::vector<uint32_t> moves_to_free(Ether& ether) {
    const size_t entries = ether.rows * ether.cols * 4;
    if (entries > kMaxExactEntries)
        return std::vector<uint32_t>(entries, 1);
    std::vector<uint32_t> moves(entries, kNever);
    // sources[y]: the entries from which one move puts some mass on y.
    std::vector<std::vector<uint32_t>> sources(entries);
    std::vector<uint32_t> found; // entries by their number of moves, fewest first
    State unit;
    unit.player_distrib = Distrib{ether.rows, ether.cols, std::vector<double>(entries, 0.0)};
    State work;
    Distrib next;
    for (uint32_t x = 0; x < entries; ++x) {
        unit.player_distrib.mass[x] = 1.0;
        for (Move move : kMoves) {
            work.player_distrib = unit.player_distrib;
            work.free_prob = 0.0;
            apply(ether, move, work, next);
            if (work.free_prob > 0.0 && moves[x] == kNever) {
                moves[x] = 1;
                found.push_back(x);
            }
            for (uint32_t y = 0; y < entries; ++y)
                if (work.player_distrib.mass[y] > 0.0 && y != x)
                    sources[y].push_back(x);
        }
        unit.player_distrib.mass[x] = 0.0;
    }
    // Breadth first back from the entries that free mass at once.
    for (size_t i = 0; i < found.size(); ++i) {
        const uint32_t y = found[i];
        for (uint32_t x : sources[y]) {
            if (moves[x] != kNever)
                continue;
            moves[x] = moves[y] + 1;
            found.push_back(x);
        }
    }
    return moves;
}
