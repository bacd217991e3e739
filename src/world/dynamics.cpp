#include "world/dynamics.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <optional>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace dynamics {

namespace {

// Below this many cells a move runs on the calling thread: handing it to
// the pool costs more than it saves.
constexpr size_t kParallelCells = 64 * 1024;

// The cell that facing `f` reaches from (r, c) in the step's direction
// (`ether.step`), or nothing past the border. Both the move and the split
// find their neighbours here, so the two phases cannot disagree on them.
std::optional<size_t> neighbour(const Ether& ether, size_t r, size_t c, size_t f) {
    const int64_t tr = static_cast<int64_t>(r) + ether.step * kFacingDr[f];
    const int64_t tc = static_cast<int64_t>(c) + ether.step * kFacingDc[f];
    if (tr < 0 || tc < 0 || static_cast<size_t>(tr) >= ether.rows ||
        static_cast<size_t>(tc) >= ether.cols)
        return std::nullopt;
    return static_cast<size_t>(tr) * ether.cols + static_cast<size_t>(tc);
}

// A splitter shares only into cells that can be entered and are not
// splitters themselves, so splitters never feed each other.
bool splitter_open(const Ether& ether, size_t cell) {
    const CellKind kind = ether.cells[cell].kind;
    return kind != CellKind::Wall && kind != CellKind::Splitter;
}

void clear_moved(Ether& ether) {
    ether.moved.assign(ether.rows * ether.cols * 4, false);
}

// Every sum of masses is held within the finite doubles. Ordinary play never
// comes near the limit (the whole mass is a handful of start cells' worth),
// but a save may hold masses close to it, and an infinite total would be
// written as `null`, a file the game then refuses for good. A sum of finite
// values onto one running total never meets an opposite infinity, so
// clamping after each addition is enough to keep NaN out as well.
double saturated(double sum) {
    constexpr double kMax = std::numeric_limits<double>::max();
    return std::clamp(sum, -kMax, kMax);
}

double cell_total(const Distrib& distrib, size_t base) {
    return saturated(distrib.mass[base] + distrib.mass[base + 1] + distrib.mass[base + 2] +
                     distrib.mass[base + 3]);
}

// One row of a move, worked out component by component. A component meets at
// most two changes: its mass leaves (toward a cell that is not a wall, inside
// the grid) and the mass of the same facing comes in from the cell behind
// it (unless this cell is a wall). Moving every cell in reading order, as
// the rules describe it, applies them in the order of the two cells in
// reading order; so does this, and each saturated sum is the same to the
// last bit, whichever thread works out which row.
void move_row(Ether& ether, const double* from, double* to, size_t r) {
    const size_t rows = ether.rows, cols = ether.cols;
    const Cell* cells = ether.cells.data();
    // Where each facing's step leads, as row and column offsets.
    int64_t dr[4], dc[4];
    for (size_t f = 0; f < 4; ++f) {
        dr[f] = ether.step * kFacingDr[f];
        dc[f] = ether.step * kFacingDc[f];
    }
    const auto inside = [&](int64_t rr, int64_t cc) {
        return static_cast<uint64_t>(rr) < rows && static_cast<uint64_t>(cc) < cols;
    };
    const auto ri = static_cast<int64_t>(r);
    for (size_t c = 0; c < cols; ++c) {
        const size_t cell = r * cols + c;
        const auto ci = static_cast<int64_t>(c);
        const bool is_wall = cells[cell].kind == CellKind::Wall;
        for (size_t f = 0; f < 4; ++f) {
            const size_t at = cell * 4 + f;
            const double own = from[at];
            // Ahead: the mass leaves unless the border or a wall stops it.
            const int64_t tr = ri + dr[f], tc = ci + dc[f];
            const bool leaves =
                inside(tr, tc) &&
                cells[static_cast<size_t>(tr) * cols + static_cast<size_t>(tc)].kind !=
                    CellKind::Wall;
            // Behind: the cell whose mass of this facing steps onto this one.
            const int64_t sr = ri - dr[f], sc = ci - dc[f];
            const bool enters = !is_wall && inside(sr, sc);
            const size_t source =
                enters ? static_cast<size_t>(sr) * cols + static_cast<size_t>(sc) : 0;
            double v = own;
            if (enters && source < cell)
                v = saturated(v + from[source * 4 + f]);
            if (leaves) {
                v = saturated(v - own);
                ether.moved[at] = true;
            }
            if (enters && source > cell)
                v = saturated(v + from[source * 4 + f]);
            to[at] = v;
        }
    }
}

} // namespace

void turn_left(Distrib& distrib) {
    for (size_t base = 0; base + 4 <= distrib.mass.size(); base += 4) {
        double* p = &distrib.mass[base];
        const double p3 = p[3];
        p[3] = p[2];
        p[2] = p[1];
        p[1] = p[0];
        p[0] = p3;
    }
}

void turn_right(Distrib& distrib) {
    for (size_t base = 0; base + 4 <= distrib.mass.size(); base += 4) {
        double* p = &distrib.mass[base];
        const double p0 = p[0];
        p[0] = p[1];
        p[1] = p[2];
        p[2] = p[3];
        p[3] = p0;
    }
}

void begin_move(Ether& ether, const Distrib& distrib, Distrib& next) {
    assert(distrib.has_shape(ether.rows, ether.cols) && "the distribution must fit the maze");
    assert((ether.step == 1 || ether.step == -1) && "a move goes one cell forward or backward");
    clear_moved(ether);
    next.rows = distrib.rows;
    next.cols = distrib.cols;
    next.mass.resize(distrib.mass.size());
    const double* from = distrib.mass.data();
    double* to = next.mass.data();
    // Rows in groups of 16: a group's `moved` flags fill whole 64-bit words
    // (16 rows of 4 flags a cell), so no two tasks write one word.
    constexpr size_t kGroup = 16;
    const size_t groups = (ether.rows + kGroup - 1) / kGroup;
    const auto rows_of = [&](size_t g0, size_t g1) {
        for (size_t r = g0 * kGroup; r < std::min(g1 * kGroup, ether.rows); ++r)
            move_row(ether, from, to, r);
    };
    if (ether.rows * ether.cols < kParallelCells) {
        rows_of(0, groups);
        return;
    }
    tbb::parallel_for(tbb::blocked_range<size_t>(0, groups),
                      [&](const tbb::blocked_range<size_t>& g) { rows_of(g.begin(), g.end()); });
}

void begin_split(Ether& ether, Distrib& distrib, Distrib& next) {
    assert(next.has_shape(ether.rows, ether.cols) && "the move must have filled next");
    clear_moved(ether);
    distrib = next;
    size_t base = 0;
    for (size_t r = 0; r < ether.rows; ++r) {
        for (size_t c = 0; c < ether.cols; ++c, base += 4) {
            if (ether.cells[base / 4].kind != CellKind::Splitter)
                continue;
            const double total = cell_total(distrib, base);
            if (total <= 0)
                continue;
            std::optional<size_t> open[4];
            size_t open_count = 0;
            for (size_t f = 0; f < 4; ++f) {
                open[f] = neighbour(ether, r, c, f);
                if (open[f] && !splitter_open(ether, *open[f]))
                    open[f].reset();
                open_count += open[f] ? 1 : 0;
            }
            if (open_count == 0)
                continue; // a walled-in splitter keeps what entered it
            const double share = total / static_cast<double>(open_count);
            for (size_t f = 0; f < 4; ++f)
                next.mass[base + f] = 0.0;
            for (size_t f = 0; f < 4; ++f) {
                if (!open[f])
                    continue;
                ether.moved[base + f] = true;
                distrib.mass[base + f] = share;
                next.mass[*open[f] * 4 + f] = saturated(next.mass[*open[f] * 4 + f] + share);
            }
        }
    }
}

void end_split(Ether& ether, Distrib& distrib, Distrib& next) {
    clear_moved(ether);
    // `next` is rebuilt in full when the next move begins, so its old
    // contents can take the distribution's place instead of a copy.
    std::swap(distrib.mass, next.mass);
}

void absorb(const Ether& ether, Distrib& distrib, double& dead, double& free) {
    assert(distrib.has_shape(ether.rows, ether.cols) && "the distribution must fit the maze");
    for (size_t cell = 0; cell < ether.cells.size(); ++cell) {
        const CellKind kind = ether.cells[cell].kind;
        if (kind != CellKind::Chasm && kind != CellKind::Exit)
            continue;
        const double total = cell_total(distrib, cell * 4);
        double& sink = kind == CellKind::Chasm ? dead : free;
        sink = saturated(sink + total);
        for (size_t f = 0; f < 4; ++f)
            distrib.mass[cell * 4 + f] = 0.0;
    }
}

void step_now(Ether& ether, int64_t step, State& state, Distrib& next) {
    ether.step = step;
    begin_move(ether, state.player_distrib, next);
    begin_split(ether, state.player_distrib, next);
    end_split(ether, state.player_distrib, next);
    absorb(ether, state.player_distrib, state.dead_prob, state.free_prob);
    ether.step = 0;
}

} // namespace dynamics
