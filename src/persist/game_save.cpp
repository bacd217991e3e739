#include "persist/game_save.h"

Res<void> write_game(const State& state, const std::string& autosave,
                     const std::optional<Attempt>& attempt, const std::string& attempt_file,
                     const StateWriter& write) {
    TRY_VOID(write(state, autosave));
    if (attempt)
        // The counter is a help, not the save (see the header).
        static_cast<void>(write_attempt(attempt_file, *attempt));
    return {};
}
