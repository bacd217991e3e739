// The colours of the bar of dead, in-maze and free mass and of its labels.
// The standard palette is the game's own: red, green, blue. The
// high-contrast one is for players who find those hard to read or to tell
// apart: each colour stands at least 4.5:1 against the black frame, and
// orange, light grey and sky blue stay apart under protanopia, deuteranopia
// and tritanopia (tests/test_palette.cpp simulates all three).
#pragma once

#include <cstdint>

#include "sys/options.h"

struct BarColours {
    // Rectangles: blue, green, red, opacity from the top byte down.
    uint32_t dead_rect;
    uint32_t maze_rect;
    uint32_t free_rect;
    // Texts: red in the low byte, then green, then blue.
    uint32_t dead_text;
    uint32_t maze_text;
    uint32_t free_text;
};

const BarColours& bar_colours(Palette palette);
