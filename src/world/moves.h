// The key presses of play, applied with the game's own dynamics, and the
// one notation every tool and content script writes and reads them in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "persist/state.h"
#include "world/ether.h"

// A key press of play, by the name of its key.
enum class Move : uint8_t { Left, Right, Up, Down };

inline constexpr Move kMoves[] = {Move::Left, Move::Right, Move::Up, Move::Down};

// The game's name of the key: "Left", "Right", "Up", "Down".
std::string_view key_name(Move move);
// The compact form: the key name's first letter, 'L', 'R', 'U', 'D'.
char key_letter(Move move);

// A line of moves as key names with a blank between ("Up Up Left"), or
// "(none)" for no move.
std::string key_names(const std::vector<Move>& moves);
// The same line in the compact form ("UUL"), or "-" for no move.
std::string key_letters(const std::vector<Move>& moves);

// Reads a line written either way, or both mixed: words separated by blanks
// or commas, each a key name ("Up") or a run of compact letters ("UUL"). A
// lone "-" is the empty line. Anything else is an error naming the word and
// the letter it stumbled on.
[[nodiscard]] Res<std::vector<Move>> parse_moves(std::string_view text);

// Turns the mass or takes a whole step at once, as the movement stage does
// over its animation; `next` is working space. `ether`'s animation fields
// are used as scratch.
void apply(Ether& ether, Move move, State& state, Distrib& next);

// Plays `moves` from the player's start; the state after them.
State replay(Ether& ether, const std::vector<Move>& moves);
