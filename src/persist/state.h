// The persisted game state: everything that survives the process. Read once
// from "autosave.jzn", changed in place by the masters, written back after
// each episode and after each minute of play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/folders.h"
#include "base/int128.h"
#include "persist/distrib.h"

// Where the game state is kept between runs, in the player's folder.
inline constexpr const char* kAutosavePath = "autosave.jzn";
inline std::string autosave_path(std::string_view player) {
    return in_folder(player, kAutosavePath);
}

struct State {
    int32_t i_mazeslot = 0;
    Distrib player_distrib;
    double free_prob = 0.0;
    double dead_prob = 0.0;
    i128 maze_start_instant = 0;
    bool need_reset_player = false;
    bool show_player_distrib = false;
    bool lb_opacity = false;
    uint64_t lb_opacity_scale = 0;
    uint64_t player_sprite = 0;
    i128 playtime = 0;

    // The state a new game starts from when there is no autosave.
    static State initial();

    // Reads a state file: raw DEFLATE of compact JSON.
    [[nodiscard]] static Res<State> load(const std::string& path);
    // Writes the state file, replacing it atomically.
    [[nodiscard]] static Res<void> save(const State& state, const std::string& path);

    // The two halves of each: the file's bytes made from a state, and a
    // state read from the bytes of the file at `path` (named in the errors).
    [[nodiscard]] static Res<std::string> encode(const State& state);
    [[nodiscard]] static Res<State> decode(std::string_view compressed, const std::string& path);

    bool operator==(const State&) const = default;
};

// Replaces the state file at `path` with `compressed`, as `State::save` does.
[[nodiscard]] Res<void> write_state_file(const std::string& path, std::string_view compressed);
