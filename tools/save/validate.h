// What `velthorn-save write` refuses without --force: keys the game would
// drop without a word (typos), and states that break what the game relies
// on while it plays them. Every fault is one sentence a designer reads,
// naming the key and what was expected.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "persist/state.h"

// The keys of the object form of `json` that are no field of the state, with
// where they stand. A document in the array form has none. The error is the
// JSON reader's.
[[nodiscard]] Res<std::vector<std::string>> unknown_keys(std::string_view json);

// The state's broken invariants: a negative mass, a distribution whose rows
// differ in length, and a whole mass (free, dead and distribution) that is
// not 1 within 1e-9. The whole mass is looked at only for a state the game
// plays as it is: one that asks for no reset and has a distribution.
std::vector<std::string> state_faults(const State& state);

// A mass as the faults write it: with every digit the double needs.
std::string fault_number(double value);
