// The font description "_/fonts/fonts.json": for each of the five roles on
// the screen, which TrueType file inside the fonts directory serves it and
// at which point size.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

struct FontDesc {
    std::string file; // relative to the fonts directory
    int32_t size = 0; // points; the text engine takes the low 16 bits
};

struct FontsDesc {
    FontDesc system;
    FontDesc meta;
    FontDesc maze_title;
    FontDesc states_distribution;
    FontDesc player_distribution;

    // Parses the text of a description: an object with every key above (a
    // key twice is an error, other keys are skipped), or an array of the five
    // values in this order; each value likewise an object or a two-element
    // array. The error is the JSON reader's description, with no context.
    [[nodiscard]] static Res<FontsDesc> parse(std::string_view json);

    // The five descriptions in role order, the order of `FontSlot`.
    std::array<const FontDesc*, 5> in_role_order() const {
        return {&system, &meta, &maze_title, &states_distribution, &player_distribution};
    }
};
