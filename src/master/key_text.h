// Texts that name keys as the player's keyboard labels them. The language
// tables write `{key W}` for the key at W's place (the movement keys go by
// position: on a French keyboard that key is labelled Z; `{key Minus}`,
// `{key Equals}`, `{key LeftBracket}` and `{key RightBracket}` name the keys
// beside the letters likewise), `{undo}` for the
// letters that undo and `{redo}` for the one that redoes (by their labels,
// leaving out a letter that sits where a movement key is).
#pragma once

#include <string>
#include <string_view>

std::string with_key_labels(std::string_view text);
