#include "persist/game_save.h"

#include <unistd.h>

#include "base/digest.h"
#include "base/file_bounds.h"
#include "base/files.h"
#include "base/replace_file.h"
#include "persist/last_good.h"

Res<void> write_game(const State& state, const std::string& autosave, const Beside& beside,
                     const StateWriter& write) {
    const std::string bytes = TRY(State::encode(state));
    // The counter goes first, named by the new bytes; should the autosave
    // not be written after all, the file is put back as it was, so that
    // failed saves never push out the counter of the autosave on the disk.
    // A help, not the save (see the header).
    std::optional<std::string> counted_before;
    if (beside.attempt) {
        if (Res<std::string> text = read_file(beside.attempt_file, file_bounds::kAttempt))
            counted_before = std::move(*text);
        static_cast<void>(write_attempt(beside.attempt_file, *beside.attempt, digest(bytes)));
    }
    const Generation generation = stage_last_good(autosave);
    Res<void> saved = write(autosave, bytes);
    commit_last_good(generation, autosave, saved.has_value());
    if (!saved) {
        if (counted_before)
            static_cast<void>(replace_file(beside.attempt_file, *counted_before)); // a help
        else if (beside.attempt)
            ::unlink(beside.attempt_file.c_str());
        return saved;
    }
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
