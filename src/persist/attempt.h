// The move counter of the attempt the autosave holds, kept beside it in
// "attempt.json" and written with it. The progress file takes the counter
// with each new best and at an episode's end, the autosave every minute:
// after a crash the game goes on from the autosave's position, and this file
// gives the counter that goes with that position. A file of its own, so the
// autosave keeps exactly its eleven fields.
//
// Each counter names the autosave it counts by the digest of its bytes, and
// the file is written before the autosave it goes with, keeping the counters
// of the two saves before: however a kill falls between the two files, the
// counter of the autosave on the disk is in the file. A counter of another
// autosave is never taken for it.
//   {"maze":3,"moves":14,"state":"1c291ca3-5120",
//    "earlier":[{"maze":3,"moves":12,"state":"0b9e77d2-5118"}]}
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

class Progress;
struct State;

struct Attempt {
    int32_t maze = 0;
    uint64_t moves = 0;

    bool operator==(const Attempt&) const = default;
};

// A counter and the digest of the autosave it goes with.
struct Counted {
    Attempt attempt;
    std::string state;

    bool operator==(const Counted&) const = default;
};

// The counters of earlier saves kept behind the newest.
inline constexpr size_t kEarlierCounts = 2;

// The attempt `state` holds, counted by `progress`.
Attempt attempt_of(const State& state, const Progress& progress);

// The attempt file in the player's folder.
std::string attempt_path(std::string_view folder);

// Every counter of the file, the newest first.
[[nodiscard]] Res<std::vector<Counted>> read_counts(const std::string& path);
// The counter of the autosave whose bytes have `digest`; an error when the
// file holds none (it is of other saves, or cannot be read).
[[nodiscard]] Res<Attempt> read_attempt(const std::string& path, std::string_view digest);
// Replaces the file atomically with `attempt` for the autosave of `digest`,
// ahead of the counters the file held (at most `kEarlierCounts` of them).
[[nodiscard]] Res<void> write_attempt(const std::string& path, const Attempt& attempt,
                                      std::string_view digest);
