#include "master/palette.h"

namespace {

constexpr BarColours kStandard{
    0x1010e0ff, 0x10b010ff, 0xe01010ff, 0x1010e0, 0x10b010, 0xe01010,
};

// Orange (#E69F00) for dead, light grey (#D0D0D0) in the maze, sky blue
// (#56B4E9) for free: hues that differ along the blue-yellow axis every
// common deficiency keeps, and a grey apart from both in lightness.
constexpr BarColours kHighContrast{
    0x009fe6ff, 0xd0d0d0ff, 0xe9b456ff, 0x009fe6, 0xd0d0d0, 0xe9b456,
};

} // namespace

const BarColours& bar_colours(Palette palette) {
    return palette == Palette::HighContrast ? kHighContrast : kStandard;
}
