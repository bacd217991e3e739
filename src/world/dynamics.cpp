#include "world/dynamics.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace dynamics {

namespace {

// Below this many cells a move runs on the calling thread: handing it to
// the pool costs more than it saves.
constexpr size_t kParallelCells = 64 * 1024;

// The row that facing `f` steps into from row `r` in the step's direction
// (`ether.step`), or `walls` past the border, where nothing can go; and the
// column step. The move and the split find their neighbours here, so the
// two phases cannot disagree on them.
const Cell* row_ahead(const Ether& ether, const Cell* walls, size_t r, size_t f) {
    const auto ahead = static_cast<uint64_t>(static_cast<int64_t>(r) + ether.step * kFacingDr[f]);
    return ahead < ether.rows ? &ether.cells[ahead * ether.cols] : walls;
}

int64_t column_step(const Ether& ether, size_t f) {
    return ether.step * kFacingDc[f];
}

// How far, in cells, facing `f`'s neighbour lies in reading order.
int64_t cell_step(const Ether& ether, size_t f) {
    return ether.step * (kFacingDr[f] * static_cast<int64_t>(ether.cols) + kFacingDc[f]);
}

// A splitter shares only into cells that can be entered and are not
// splitters themselves, so splitters never feed each other.
bool splitter_open(CellKind kind) {
    return kind != CellKind::Wall && kind != CellKind::Splitter;
}

// Every sum of masses is held within the finite doubles. Ordinary play never
// comes near the limit (the whole mass is a handful of start cells' worth),
// but a save may hold masses close to it, and an infinite total would be
// written as `null`, a file the game then refuses for good. A sum of finite
// values onto one running total never meets an opposite infinity, so
// clamping after each addition is enough to keep NaN out as well.
// (As min and max: the same value as a clamp, without a branch.)
double saturated(double sum) {
    constexpr double kMax = std::numeric_limits<double>::max();
    return std::min(std::max(sum, -kMax), kMax);
}

double cell_total(const Distrib& distrib, size_t base) {
    return saturated(distrib.mass[base] + distrib.mass[base + 1] + distrib.mass[base + 2] +
                     distrib.mass[base + 3]);
}

// Runs `rows(first, last)` over the maze's rows in groups, on the work pool
// when the maze is large enough to gain from it. Each call gets whole rows,
// so a phase that writes only its own rows' bytes needs no locking.
template <typename Rows> void for_rows(const Ether& ether, const Rows& rows) {
    constexpr size_t kGroup = 16;
    if (ether.rows * ether.cols < kParallelCells) {
        rows(size_t{0}, ether.rows);
        return;
    }
    const size_t groups = (ether.rows + kGroup - 1) / kGroup;
    tbb::parallel_for(tbb::blocked_range<size_t>(0, groups),
                      [&](const tbb::blocked_range<size_t>& g) {
                          rows(g.begin() * kGroup, std::min(g.end() * kGroup, ether.rows));
                      });
}

// One component of a move. It meets at most two changes: its mass leaves
// (`leaves`: toward a cell that is not a wall, inside the grid) and the mass
// `in` of the same facing comes in from the cell behind it (`enters`: from
// inside the grid, onto a cell that is not a wall). Moving every cell in
// reading order, as the rules describe it, applies them in the order of the
// two cells in reading order (`behind_first`), and so does this, to the
// last bit of each saturated sum.
double moved_mass(double own, double in, bool leaves, bool enters, bool behind_first) {
    const double entered_first = enters && behind_first ? saturated(own + in) : own;
    const double left = leaves ? saturated(entered_first - own) : entered_first;
    return enters && !behind_first ? saturated(left + in) : left;
}

// `moved_mass` for two facings at once, on the compiler's portable vectors
// (one SIMD register where the machine has them). Every value is worked out
// and masks choose, so walls scattered at random cost no mispredicted
// branches.
using Pair = double __attribute__((vector_size(16)));
using PairMask = int64_t __attribute__((vector_size(16)));

Pair load_pair(const double* at) {
    Pair pair;
    std::memcpy(&pair, at, sizeof pair);
    return pair;
}

Pair select(PairMask mask, Pair yes, Pair no) {
    return std::bit_cast<Pair>((mask & std::bit_cast<PairMask>(yes)) |
                               (~mask & std::bit_cast<PairMask>(no)));
}

// Without the saturation: finite masses whose sums stay finite give the same
// bits as `moved_mass`. A sum that overflows is infinite, and so is every
// sum after it (a difference of two infinities is NaN), so a result that is
// not finite in both lanes, and only such a one, needs `moved_mass` instead.
Pair moved_pair(Pair own, Pair in, PairMask leaves, PairMask enters_first, PairMask enters_after) {
    const Pair entered_first = select(enters_first, own + in, own);
    const Pair left = select(leaves, entered_first - own, entered_first);
    return select(enters_after, left + in, left);
}

bool finite(Pair pair) {
    // Zero times a finite value is zero; times an infinity or NaN, NaN.
    const Pair zero = {0.0, 0.0};
    const PairMask held = pair * zero == zero;
    return (held[0] & held[1]) != 0;
}

PairMask mask_of(bool first, bool second) {
    return PairMask{-static_cast<int64_t>(first), -static_cast<int64_t>(second)};
}

// What one row of a move reads: per facing, the row ahead (a row of walls
// past the border, where nothing can go), the distribution's row behind
// (null past the border) and the column step.
struct MoveRow {
    const Cell* ahead[4];
    const double* behind[4];
    int64_t dc[4];
    bool behind_first[4];
};

// One row of a move: `to` gets every component of row `r` after the move,
// `moved` its flags. The two edge columns check the border; the columns
// between need no column check, only the rows'.
void move_row(const Ether& ether, const Cell* walls, const double* from, double* to, uint8_t* moved,
              size_t r) {
    const size_t cols = ether.cols;
    const Cell* here = &ether.cells[r * cols];
    MoveRow row{};
    for (size_t f = 0; f < 4; ++f) {
        const int64_t dr = ether.step * kFacingDr[f];
        const auto behind = static_cast<uint64_t>(static_cast<int64_t>(r) - dr);
        row.ahead[f] = row_ahead(ether, walls, r, f);
        row.behind[f] = behind < ether.rows ? from + behind * cols * 4 : nullptr;
        row.dc[f] = column_step(ether, f);
        row.behind_first[f] = cell_step(ether, f) > 0;
    }
    const double* own = from + r * cols * 4;
    double* out = to + r * cols * 4;
    // One cell the careful way: border checks and saturated sums.
    const auto one_cell = [&](size_t c) {
        uint8_t flags = 0;
        for (size_t f = 0; f < 4; ++f) {
            const auto tc = static_cast<uint64_t>(static_cast<int64_t>(c) + row.dc[f]);
            const auto sc = static_cast<uint64_t>(static_cast<int64_t>(c) - row.dc[f]);
            const bool leaves = tc < cols && row.ahead[f][tc].kind != CellKind::Wall;
            const bool enters =
                here[c].kind != CellKind::Wall && row.behind[f] != nullptr && sc < cols;
            const double in = enters ? row.behind[f][sc * 4 + f] : 0.0;
            out[c * 4 + f] = moved_mass(own[c * 4 + f], in, leaves, enters, row.behind_first[f]);
            flags |= static_cast<uint8_t>(leaves ? 1U << f : 0U);
        }
        moved[r * cols + c] = flags;
    };
    one_cell(0);
    // A missing row behind reads this row instead; `enters` is false there,
    // so the value only keeps the read inside the distribution.
    const double* behind[4];
    for (size_t f = 0; f < 4; ++f)
        behind[f] = row.behind[f] != nullptr ? row.behind[f] : own;
    const PairMask first[2] = {mask_of(row.behind_first[0], row.behind_first[1]),
                               mask_of(row.behind_first[2], row.behind_first[3])};
    const PairMask behind_in[2] = {mask_of(row.behind[0] != nullptr, row.behind[1] != nullptr),
                                   mask_of(row.behind[2] != nullptr, row.behind[3] != nullptr)};
    // Facing by facing as named values, not arrays: the compiler keeps them
    // in registers without unrolling a loop over the facings.
    const auto leaves = [&](size_t f, size_t c) {
        return row.ahead[f][c + static_cast<size_t>(row.dc[f])].kind != CellKind::Wall;
    };
    const auto in = [&](size_t f, size_t c) {
        return behind[f][(c - static_cast<size_t>(row.dc[f])) * 4 + f];
    };
    for (size_t c = 1; c + 1 < cols; ++c) {
        const bool open = here[c].kind != CellKind::Wall;
        const PairMask open_here = mask_of(open, open);
        const bool l0 = leaves(0, c), l1 = leaves(1, c), l2 = leaves(2, c), l3 = leaves(3, c);
        const PairMask enters01 = open_here & behind_in[0];
        const PairMask enters23 = open_here & behind_in[1];
        const Pair to01 = moved_pair(load_pair(&own[c * 4]), Pair{in(0, c), in(1, c)},
                                     mask_of(l0, l1), enters01 & first[0], enters01 & ~first[0]);
        const Pair to23 = moved_pair(load_pair(&own[c * 4 + 2]), Pair{in(2, c), in(3, c)},
                                     mask_of(l2, l3), enters23 & first[1], enters23 & ~first[1]);
        if (!finite(to01) || !finite(to23)) {
            one_cell(c); // a mass or a sum beyond the doubles: saturate
            continue;
        }
        std::memcpy(&out[c * 4], &to01, sizeof to01);
        std::memcpy(&out[c * 4 + 2], &to23, sizeof to23);
        moved[r * cols + c] =
            static_cast<uint8_t>(static_cast<unsigned>(l0) | static_cast<unsigned>(l1) << 1U |
                                 static_cast<unsigned>(l2) << 2U | static_cast<unsigned>(l3) << 3U);
    }
    if (cols > 1)
        one_cell(cols - 1);
}

// One row of the start of a split: each splitter holding mass shows its
// equal shares on its open facings and marks them; every other cell's flags
// are cleared.
void split_row(const Ether& ether, const Cell* walls, Distrib& distrib, uint8_t* moved, size_t r) {
    const size_t cols = ether.cols;
    const Cell* ahead[4];
    int64_t dc[4];
    for (size_t f = 0; f < 4; ++f) {
        ahead[f] = row_ahead(ether, walls, r, f);
        dc[f] = column_step(ether, f);
    }
    for (size_t c = 0; c < cols; ++c) {
        const size_t cell = r * cols + c;
        moved[cell] = 0;
        if (ether.cells[cell].kind != CellKind::Splitter)
            continue;
        const double total = cell_total(distrib, cell * 4);
        if (total <= 0)
            continue;
        uint8_t open = 0;
        size_t open_count = 0;
        for (size_t f = 0; f < 4; ++f) {
            const auto tc = static_cast<uint64_t>(static_cast<int64_t>(c) + dc[f]);
            if (tc < cols && splitter_open(ahead[f][tc].kind)) {
                open |= static_cast<uint8_t>(1U << f);
                ++open_count;
            }
        }
        if (open_count == 0)
            continue; // a walled-in splitter keeps what entered it
        const double share = total / static_cast<double>(open_count);
        for (size_t f = 0; f < 4; ++f)
            if ((open >> f & 1U) != 0)
                distrib.mass[cell * 4 + f] = share;
        moved[cell] = open;
    }
}

// One row of the end of a split: each marked splitter's shares leave it for
// the neighbours they face, and the splitter is left empty. A neighbour is
// never a splitter, and only the one splitter behind it feeds a component,
// so every component changes at most once and rows may run in any order.
void settle_row(Ether& ether, Distrib& distrib, size_t r) {
    int64_t to[4];
    for (size_t f = 0; f < 4; ++f)
        to[f] = cell_step(ether, f);
    for (size_t cell = r * ether.cols; cell < (r + 1) * ether.cols; ++cell) {
        const uint8_t open = ether.moved[cell];
        if (open == 0)
            continue;
        ether.moved[cell] = 0;
        double* own = &distrib.mass[cell * 4];
        for (size_t f = 0; f < 4; ++f) {
            const double share = own[f];
            own[f] = 0.0;
            if ((open >> f & 1U) == 0)
                continue;
            double& target = distrib.mass[(cell + static_cast<size_t>(to[f])) * 4 + f];
            target = saturated(target + share);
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
    ether.moved.resize(ether.rows * ether.cols);
    next.rows = distrib.rows;
    next.cols = distrib.cols;
    next.mass.resize(distrib.mass.size());
    // What lies past the top and bottom border stops a move like a wall.
    const std::vector<Cell> walls(ether.cols, Cell{CellKind::Wall, 0, 0});
    // Every row writes all of its components and flags.
    for_rows(ether, [&](size_t first, size_t last) {
        for (size_t r = first; r < last; ++r)
            move_row(ether, walls.data(), distrib.mass.data(), next.mass.data(), ether.moved.data(),
                     r);
    });
}

void begin_split(Ether& ether, Distrib& distrib, Distrib& next) {
    assert(next.has_shape(ether.rows, ether.cols) && "the move must have filled next");
    // The moved distribution takes the old one's place without a copy; the
    // old one is scrap from here on.
    std::swap(distrib.mass, next.mass);
    const std::vector<Cell> walls(ether.cols, Cell{CellKind::Wall, 0, 0});
    for_rows(ether, [&](size_t first, size_t last) {
        for (size_t r = first; r < last; ++r)
            split_row(ether, walls.data(), distrib, ether.moved.data(), r);
    });
}

void end_split(Ether& ether, Distrib& distrib) {
    assert(ether.moved.size() == ether.rows * ether.cols && "the split must have begun");
    for_rows(ether, [&](size_t first, size_t last) {
        for (size_t r = first; r < last; ++r)
            settle_row(ether, distrib, r);
    });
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
    end_split(ether, state.player_distrib);
    absorb(ether, state.player_distrib, state.dead_prob, state.free_prob);
    ether.step = 0;
}

} // namespace dynamics
