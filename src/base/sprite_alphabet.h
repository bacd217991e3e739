// The characters that number sprites. A set's picture files are named by
// them in order ("0.png", "1.png", ... "z.png"), and the sprite maps of a maze
// pick a picture by the same character, so a set holds at most 36 pictures.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr std::string_view kSpriteAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

// The number of the picture `c` names: its place in the alphabet, or
// `std::string_view::npos` for a character outside it.
[[nodiscard]] constexpr size_t sprite_number(char c) {
    return kSpriteAlphabet.find(c);
}
