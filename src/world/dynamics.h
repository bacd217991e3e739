// The dynamics of the player's probability mass, without timing or keys:
// turns, and the three phases of a step (move, split, absorb). The movement
// stage animates them; tests, benchmarks and tools call them directly, so
// every caller gets the same bits.
//
// Every function needs the distributions to have the maze's shape, rows x
// cols x 4 (`Ether::distrib_fits`). Arithmetic order is fixed (cells
// row-major, facings 0 to 3, a source's loss before its target's gain)
// because it decides the last bits of the results.
#pragma once

#include <cstdint>

#include "persist/state.h"
#include "world/ether.h"

namespace dynamics {

// Every cell's (p0, p1, p2, p3) becomes (p3, p0, p1, p2): east turns north,
// north west, west south, south east.
void turn_left(Distrib& distrib);
// Every cell's (p0, p1, p2, p3) becomes (p1, p2, p3, p0).
void turn_right(Distrib& distrib);

// Start of a step in direction `ether.step` (+1 forward, -1 backward):
// `next` becomes `distrib` with every component whose target is in the grid
// and not a wall moved onto it, and `ether.moved` marks those components.
// Large mazes are worked out on the work pool, to the same bits.
// `distrib` itself is unchanged, so the renderer can draw the glide.
void begin_move(Ether& ether, const Distrib& distrib, Distrib& next);

// End of the move, start of the split: `distrib` takes the moved
// distribution from `next` (whose contents are scrap from then on), and
// every splitter holding mass shows its equal shares on its open sides (in
// the grid, neither wall nor splitter), which `ether.moved` marks. A
// splitter's closed facings keep their arrival mass, for drawing.
void begin_split(Ether& ether, Distrib& distrib, Distrib& next);

// End of the split: the marked shares leave their splitters for the cells
// they face, and nothing is travelling.
void end_split(Ether& ether, Distrib& distrib);

// Chasms swallow their mass into `dead`, exits release theirs into `free`.
void absorb(const Ether& ether, Distrib& distrib, double& dead, double& free);

// One whole step at once, in direction `step`: move, split, settle, absorb,
// with `next` as working space. Leaves `ether.step` 0 and nothing marked.
void step_now(Ether& ether, int64_t step, State& state, Distrib& next);

} // namespace dynamics
