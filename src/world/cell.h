// One square of the maze grid: what stands on it and which sprites draw it,
// and the grid step of each facing.
#pragma once

#include <cstddef>

enum class CellKind { Floor, Start, Wall, Chasm, Exit, Splitter };

struct Cell {
    CellKind kind = CellKind::Floor;
    size_t floor_sprite = 0;
    size_t object_sprite = 0;
};

// Facings: 0 east, 1 north, 2 west, 3 south, with the grid step of a forward move.
inline constexpr int kFacingDc[4] = {+1, 0, -1, 0};
inline constexpr int kFacingDr[4] = {0, -1, 0, +1};
