// The key presses of play, applied with the game's own dynamics.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "master/ether.h"
#include "state.h"

// A key press of play, by the name of its key.
enum class Move : uint8_t { Left, Right, Up, Down };

inline constexpr Move kMoves[] = {Move::Left, Move::Right, Move::Up, Move::Down};

std::string_view key_name(Move move);

// Turns the mass or takes a whole step at once, as the movement stage does
// over its animation; `next` is working space. `ether`'s animation fields
// are used as scratch.
void apply(Ether& ether, Move move, State& state, Distrib& next);

// Plays `moves` from the player's start; the state after them.
State replay(Ether& ether, const std::vector<Move>& moves);
