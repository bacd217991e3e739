// The game state as compact JSON: the content of the autosave file before
// compression.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "persist/state.h"

// The state's eleven fields in declaration order, compact. Fails only on a
// writer fault.
[[nodiscard]] Res<std::string> state_to_json(const State& state);

// Reads a state: keys in any order, unknown keys skipped, a key twice
// refused, absent keys (or a short array form) leave their zero values.
//
// A distribution whose rows differ in length has no rows x cols shape; it
// reads as `count` rows of 0 columns with no mass, a shape no maze has, so
// that the world model resets the player instead of indexing outside it.
[[nodiscard]] Res<State> state_from_json(std::string_view text);
// The same for a large text, read in place: only its capacity may grow.
[[nodiscard]] Res<State> state_from_owned_json(std::string& text);
