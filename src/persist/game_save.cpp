#include "persist/game_save.h"

#include "base/digest.h"
#include "base/file_bounds.h"
#include "base/files.h"
#include "persist/last_good.h"

Res<void> write_game(const State& state, const std::string& autosave, const Beside& beside,
                     const StateWriter& write) {
    const std::string bytes = TRY(State::encode(state));
    const std::string named = digest(bytes);
    // A help, not the save (see the header).
    if (beside.attempt)
        static_cast<void>(write_attempt(beside.attempt_file, *beside.attempt, named));
    keep_last_good(autosave);
    TRY_VOID(write(autosave, bytes));
    if (beside.undo)
        static_cast<void>(write_undo(beside.undo_file, *beside.undo));
    return {};
}

Res<Loaded> read_game(const std::string& autosave) {
    const std::string bytes =
        TRY_CTX(read_file(autosave, file_bounds::kAutosave), "cannot read from '" + autosave + "'");
    State state = TRY(State::decode(bytes, autosave));
    return Loaded{std::move(state), digest(bytes)};
}
