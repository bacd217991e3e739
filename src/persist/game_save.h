// The player's game as the disk keeps it: the autosave, then the move
// counter of its attempt beside it ("attempt.json"). Every save of the game
// goes through `write_game`: at an episode's end, at the quit and when the
// display is lost (app/play.cpp), and the periodic one on the background
// writer (persist/background_save.h).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/error.h"
#include "persist/attempt.h"
#include "persist/state.h"

// How a state is written to a path: `State::save`, or a test's own.
using StateWriter = std::function<Res<void>(const State&, const std::string&)>;

// Writes `state` to `autosave` with `write`, then, once it is on the disk,
// `attempt` (when there is one) to `attempt_file`. The counter is a help
// after a crash, not part of the save: a failure to write it is not the
// save's failure, and the next start counts from the progress file's
// counter (the one written with the last best or the last episode's end).
[[nodiscard]] Res<void> write_game(const State& state, const std::string& autosave,
                                   const std::optional<Attempt>& attempt,
                                   const std::string& attempt_file,
                                   const StateWriter& write = State::save);
