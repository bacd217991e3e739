// The player's game as the disk keeps it: the autosave, then beside it the
// move counter of its attempt ("attempt.json"), its undo history
// ("undo.jzn") and the autosave before it ("autosave.jzn.prev"). Every save
// of the game goes through `write_game`: at an episode's end, at the quit and
// when the display is lost (app/play.cpp), and the periodic one on the
// background writer (persist/background_save.h); every start reads the
// autosave through `read_game`.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "persist/attempt.h"
#include "persist/state.h"
#include "persist/undo_file.h"

// How the autosave's bytes are written to a path: `write_state_file`, or a
// test's own.
using StateWriter = std::function<Res<void>(const std::string&, std::string_view)>;

// What goes beside the autosave, each when there is one, and where.
struct Beside {
    std::optional<Attempt> attempt;
    std::string attempt_file;
    std::optional<UndoFile> undo;
    std::string undo_file;
};

// Writes `state` to `autosave` with `write`, with what goes beside it: first
// the move counter, named by the digest of the autosave's new bytes (the
// file keeps the counters of the saves before, so whichever autosave a kill
// leaves has its counter, and a write that fails puts the file back as it
// was), then the new autosave, keeping the one it replaces as the last good
// generation, and once it is on the disk the undo history. What goes beside
// is a help, not part of the save: a failure to write it is not the save's
// failure. The next start then counts
// from the progress file's counter (the one written with the last best or
// the last episode's end), and finds an undo history of another position,
// which it does not use.
[[nodiscard]] Res<void> write_game(const State& state, const std::string& autosave,
                                   const Beside& beside,
                                   const StateWriter& write = write_state_file);

// The autosave read at a start, with the digest of its bytes, which names
// the move counter that goes with it.
struct Loaded {
    State state;
    std::string digest;
};
[[nodiscard]] Res<Loaded> read_game(const std::string& autosave);
