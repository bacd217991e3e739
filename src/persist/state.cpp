/*
 * Turns a State into autosave bytes and back. Saving goes from state to JSON text to raw DEFLATE
 * to a file replacement, and loading takes the same steps in reverse. Conversion and disk access
 * are separate calls, so bytes already read can be decoded without opening a file, and bytes
 * already encoded can be written on their own.
 */
#include "persist/state.h"

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/raw_deflate.h"
#include "base/replace_file.h"
#include "persist/state_json.h"

State State::initial() {
    State state;
    state.need_reset_player = true; // the first world model places the player
    state.lb_opacity = true;
    state.lb_opacity_scale = 16;
    return state;
}

Res<State> State::load(const std::string& path) {
    const std::string compressed =
        TRY_CTX(read_file(path, file_bounds::kAutosave), "cannot read from '" + path + "'");
    return decode(compressed, path);
}

// Opens nothing: the path only names the bytes in error texts, so recover_autosave can check a
// generation it has already read.
Res<State> State::decode(std::string_view compressed, const std::string& path) {
    const std::string quoted = "'" + path + "'";
    std::expected<std::string, int> json = inflate_raw(compressed);
    if (!json) {
        std::string text = "cannot inflate " + quoted + ": error " + std::to_string(json.error());
        if (json.error() == kInflateTooLarge)
            text += ": inflated text exceeds " + std::to_string(kMaxInflated) + " bytes";
        return err(std::move(text));
    }
    // The inflated text is a local string, so the parser may work inside it.
    return pre_err(state_from_owned_json(*json),
                   "cannot deserialize (inflated) " + quoted + " to state");
}

Res<std::string> State::encode(const State& state) {
    std::string json = TRY_CTX(state_to_json(state), "cannot serialize state");
    // The load refuses a text that inflates past the bound: such a save
    // could never be read back, so the file the player has is kept instead.
    if (json.size() > kMaxInflated)
        return pre_err(err("the state's text of " + std::to_string(json.size()) +
                           " bytes exceeds the " + std::to_string(kMaxInflated) +
                           " bytes a save may hold"),
                       "cannot serialize state");
    return deflate_raw(json);
}

Res<void> State::save(const State& state, const std::string& path) {
    // A failed encode returns before the file is touched.
    return write_state_file(path, TRY(encode(state)));
}

Res<void> write_state_file(const std::string& path, std::string_view compressed) {
    return pre_err(replace_file(path, compressed), "cannot write to '" + path + "'");
}
