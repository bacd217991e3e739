// The player's game as the disk keeps it: the autosave, then beside it the
// move counter of its attempt ("attempt.json") and its undo history
// ("undo.jzn"). Every save of the game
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
#include "persist/undo_file.h"

// How a state is written to a path: `State::save`, or a test's own.
using StateWriter = std::function<Res<void>(const State&, const std::string&)>;

// What goes beside the autosave, each when there is one, and where.
struct Beside {
    std::optional<Attempt> attempt;
    std::string attempt_file;
    std::optional<UndoFile> undo;
    std::string undo_file;
};

// Writes `state` to `autosave` with `write`, then, once it is on the disk,
// what goes beside it. Those are a help, not part of the save: a failure to
// write them is not the save's failure. The next start then counts from the
// progress file's counter (the one written with the last best or the last
// episode's end), and finds an undo history of another position, which it
// does not use.
[[nodiscard]] Res<void> write_game(const State& state, const std::string& autosave,
                                   const Beside& beside, const StateWriter& write = State::save);
