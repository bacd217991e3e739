// The move counter of the attempt the autosave holds, kept beside it in
// "attempt.json" ({"maze":3,"moves":14}) and written with it. The progress
// file takes the counter with each new best and at an episode's end, the
// autosave every minute: after a crash the game goes on from the autosave's
// position, and this file gives the counter that goes with that position. A file of its own, so the
// autosave keeps exactly its eleven fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

class Progress;
struct State;

struct Attempt {
    int32_t maze = 0;
    uint64_t moves = 0;

    bool operator==(const Attempt&) const = default;
};

// The attempt `state` holds, counted by `progress`.
Attempt attempt_of(const State& state, const Progress& progress);

// The attempt file in the player's folder.
std::string attempt_path(std::string_view folder);

[[nodiscard]] Res<Attempt> read_attempt(const std::string& path);
// Replaces the file atomically.
[[nodiscard]] Res<void> write_attempt(const std::string& path, const Attempt& attempt);
