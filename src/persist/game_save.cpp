/*
 * Saves a game in order, with only the autosave's outcome reaching the caller.
 */
#include "persist/game_save.h"

Res<void> write_game(const State& state, const std::string& autosave, const Beside& beside,
                     const StateWriter& write) {
    // A failure returns here, so the old companions stay with the old position.
    TRY_VOID(write(state, autosave));
    // A help, not the save (see the header).
    if (beside.attempt)
        static_cast<void>(write_attempt(beside.attempt_file, *beside.attempt));
    if (beside.undo)
        static_cast<void>(write_undo(beside.undo_file, *beside.undo));
    return {};
}
