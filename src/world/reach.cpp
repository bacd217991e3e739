/*
 * Plays unit masses through the dynamics to learn where one move takes each entry, then answers
 * questions from the resulting graph alone. move_graph builds the arcs as one flat array with
 * offsets per entry and move; the other functions only read it. reachable walks the arcs forward,
 * moves_to_free walks them backward from the exits, and free_bounds works out one table of bounds
 * from the one before it.
 */
#include "reach.h"

#include <algorithm>

#include "world/dynamics.h"
#include "world/moves.h"

namespace {

// Units played together stand this many rows and columns apart.
constexpr size_t kSpacing = 5;
// How far a move can carry mass, in rows or columns.
constexpr size_t kReach = 2;

// The row or column of the unit whose mass arrived at `at`, if one started
// in the lattice `phase` (mod kSpacing): the only one within kReach.
size_t source_of(size_t at, size_t phase) {
    // Adding kSpacing first keeps the unsigned difference from wrapping below 0. With phase 3, an
    // arrival at 5 has offset 2 and came from 3; one at 6 has offset 3, too far from 3, and came
    // from 8.
    const size_t offset = (at + kSpacing - phase % kSpacing) % kSpacing;
    return offset <= kReach ? at - offset : at + (kSpacing - offset);
}

} // namespace

MoveGraph move_graph(Ether& ether) {
    const size_t rows = ether.rows;
    const size_t cols = ether.cols;
    MoveGraph graph;
    graph.entries = rows * cols * 4;
    graph.on_exit.assign(graph.entries, 0);
    graph.on_chasm.assign(graph.entries, 0);
    for (size_t e = 0; e < graph.entries; ++e) {
        graph.on_exit[e] = ether.cells[e / 4].kind == CellKind::Exit;
        graph.on_chasm[e] = ether.cells[e / 4].kind == CellKind::Chasm;
    }
    // Arcs are found batch by batch, out of entry order; gathered per
    // (entry, move) first, then laid out flat.
    std::vector<std::vector<MoveGraph::Arc>> found(graph.entries * 4);
    State unit;
    unit.player_distrib = Distrib{rows, cols, std::vector<double>(graph.entries, 0.0)};
    State work;
    Distrib next;
    // At most 5 * 5 * 4 batches of 4 moves each, so 400 moves are played however large the maze
    // is.
    for (size_t pr = 0; pr < kSpacing; ++pr) {
        for (size_t pc = 0; pc < kSpacing; ++pc) {
            for (size_t f = 0; f < 4; ++f) {
                bool any = false;
                for (size_t r = pr; r < rows; r += kSpacing)
                    for (size_t c = pc; c < cols; c += kSpacing)
                        if (holds_mass(ether.cell(r, c).kind)) {
                            unit.player_distrib.mass[(r * cols + c) * 4 + f] = 1.0;
                            any = true;
                        }
                if (!any)
                    continue;
                for (size_t m = 0; m < 4; ++m) {
                    // The move changes its state in place, so each of the four starts from a fresh
                    // copy of the batch.
                    work.player_distrib = unit.player_distrib;
                    // Chasms and exits would take the mass before it could
                    // be seen: split the step, and stop before the absorb.
                    if (kMoves[m] == Move::Up || kMoves[m] == Move::Down) {
                        ether.step = kMoves[m] == Move::Up ? 1 : -1;
                        dynamics::begin_move(ether, work.player_distrib, next);
                        dynamics::begin_split(ether, work.player_distrib, next);
                        dynamics::end_split(ether, work.player_distrib);
                        ether.step = 0;
                    } else {
                        apply(ether, kMoves[m], work, next);
                    }
                    const std::vector<double>& mass = work.player_distrib.mass;
                    for (size_t y = 0; y < mass.size(); ++y) {
                        if (mass[y] == 0.0)
                            continue;
                        const size_t cell = y / 4;
                        // The facing at the start is the batch's f, whatever facing the mass
                        // arrives with. With 10 columns, pr 1 and pc 3, an arrival at y = 94 is in
                        // cell 23, row 2 and column 3; it came from row 1, column 3, so x is 52 +
                        // f.
                        const size_t sr = source_of(cell / cols, pr);
                        const size_t sc = source_of(cell % cols, pc);
                        const size_t x = (sr * cols + sc) * 4 + f;
                        found[x * 4 + m].push_back({static_cast<uint32_t>(y), mass[y]});
                    }
                }
                // Clearing just this batch's entries leaves the buffer all zero for the next one.
                for (size_t r = pr; r < rows; r += kSpacing)
                    for (size_t c = pc; c < cols; c += kSpacing)
                        unit.player_distrib.mass[(r * cols + c) * 4 + f] = 0.0;
            }
        }
    }
    graph.first.reserve(found.size() + 1);
    // One offset more than there are lists, so that the end of the last entry's arcs can be read
    // too. Lists of 2, 0 and 1 arcs give 0, 2, 2, 3.
    graph.first.push_back(0);
    for (const std::vector<MoveGraph::Arc>& arcs : found) {
        graph.arcs.insert(graph.arcs.end(), arcs.begin(), arcs.end());
        graph.first.push_back(static_cast<uint32_t>(graph.arcs.size()));
    }
    return graph;
}

std::vector<uint8_t> reachable(const MoveGraph& graph, const std::vector<uint32_t>& from) {
    std::vector<uint8_t> seen(graph.entries, 0);
    std::vector<uint32_t> todo;
    for (uint32_t x : from)
        if (!seen[x]) {
            // Marked when queued, not when taken out, so an entry is queued once at most and
            // cycles end. The entries in `from` must lie below graph.entries.
            seen[x] = 1;
            todo.push_back(x);
        }
    while (!todo.empty()) {
        const uint32_t x = todo.back();
        todo.pop_back();
        // The offsets at x * 4 and x * 4 + 4 enclose the arcs of all four moves.
        for (uint32_t a = graph.first[x * 4]; a < graph.first[x * 4 + 4]; ++a) {
            const uint32_t y = graph.arcs[a].to;
            if (!seen[y]) {
                seen[y] = 1;
                todo.push_back(y);
            }
        }
    }
    return seen;
}

std::vector<uint32_t> moves_to_free(const MoveGraph& graph) {
    // Breadth first backwards from the exits, over the arcs reversed.
    std::vector<uint32_t> in_first(graph.entries + 1, 0);
    // Counted one slot up, so that the running sum turns the counts into starts: 2, 0 and 1
    // arrivals become 0, 2, 2, 3.
    for (const MoveGraph::Arc& arc : graph.arcs)
        ++in_first[arc.to + 1];
    for (size_t y = 0; y < graph.entries; ++y)
        in_first[y + 1] += in_first[y];
    std::vector<uint32_t> in_from(graph.arcs.size());
    // The next free place per target; in_first itself must stay unchanged for the search below.
    std::vector<uint32_t> fill(in_first.begin(), in_first.end() - 1);
    for (uint32_t x = 0; x < graph.entries; ++x)
        for (uint32_t a = graph.first[x * 4]; a < graph.first[x * 4 + 4]; ++a)
            in_from[fill[graph.arcs[a].to]++] = x;
    std::vector<uint32_t> moves(graph.entries, kNever);
    std::vector<uint32_t> order;
    for (uint32_t y = 0; y < graph.entries; ++y)
        if (graph.on_exit[y]) {
            moves[y] = 0;
            order.push_back(y);
        }
    // `order` grows while it is read, hence the index: a push_back may move its storage. Entries
    // stand in order of distance, so the first count an entry gets is its smallest.
    for (size_t i = 0; i < order.size(); ++i) {
        const uint32_t y = order[i];
        for (uint32_t k = in_first[y]; k < in_first[y + 1]; ++k) {
            const uint32_t x = in_from[k];
            if (moves[x] != kNever)
                continue;
            moves[x] = moves[y] + 1;
            order.push_back(x);
        }
    }
    return moves;
}

std::vector<std::vector<double>> free_bounds(const MoveGraph& graph, size_t moves) {
    std::vector<std::vector<double>> bounds(moves + 1, std::vector<double>(graph.entries, 0.0));
    for (uint32_t x = 0; x < graph.entries; ++x)
        bounds[0][x] = graph.on_exit[x] ? 1.0 : 0.0;
    for (size_t k = 1; k <= moves; ++k) {
        const std::vector<double>& before = bounds[k - 1];
        for (uint32_t x = 0; x < graph.entries; ++x) {
            // No units were played from these cells, so they have no arcs: without this case an
            // exit's bound would fall from 1 to 0 at k = 1.
            if (graph.on_exit[x] || graph.on_chasm[x]) {
                bounds[k][x] = before[x];
                continue;
            }
            double best = 0.0;
            for (size_t m = 0; m < 4; ++m) {
                double sum = 0.0;
                // Half the unit going to an entry with bound 1 and half to one with 0.25 gives
                // 0.625 for this move.
                for (uint32_t a = graph.first[x * 4 + m]; a < graph.first[x * 4 + m + 1]; ++a)
                    sum += graph.arcs[a].share * before[graph.arcs[a].to];
                best = std::max(best, sum);
            }
            // Rounding in the shares may lift the sum a little over 1, but a unit cannot free more
            // than itself.
            bounds[k][x] = std::min(best, 1.0);
        }
    }
    return bounds;
}
