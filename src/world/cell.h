// One square of the maze grid: what stands on it and which sprites draw it,
// and the grid step of each facing.
#pragma once

#include <cstddef>
#include <cstdint>

enum class CellKind : uint8_t { Floor, Start, Wall, Chasm, Exit, Splitter };

// Three bytes: a sprite index is below 36 (the sprite alphabet), and the
// rules walk every cell's kind in each step, so a large maze's grid stays
// small enough to stream (48 MB for 4096 x 4096 cells).
struct Cell {
    CellKind kind = CellKind::Floor;
    uint8_t floor_sprite = 0;
    uint8_t object_sprite = 0;
};

// Facings: 0 east, 1 north, 2 west, 3 south, with the grid step of a forward move.
inline constexpr int kFacingDc[4] = {+1, 0, -1, 0};
inline constexpr int kFacingDr[4] = {0, -1, 0, +1};
// The player starts facing north on every start cell.
inline constexpr size_t kStartFacing = 1;

// Whether mass can stand on a cell of this kind between moves. A wall
// never lets it in, and a chasm or an exit takes all that arrives, so mass
// found on one of them was put there by hand (an edited save or maze).
constexpr bool holds_mass(CellKind kind) {
    return kind != CellKind::Wall && kind != CellKind::Chasm && kind != CellKind::Exit;
}
