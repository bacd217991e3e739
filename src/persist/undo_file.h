// The undo history of the saved game, kept in "undo.jzn" beside the autosave
// so that a restart of the game keeps it. It is a file of its own: the
// autosave keeps exactly its eleven fields, and an undo file that is lost or
// damaged costs the undos and nothing else.
//
// The file is raw DEFLATE of compact JSON, each position by its nonzero
// masses only (most of a distribution is zero):
//   {"maze":3,"rows":9,"cols":15,
//    "now":{"dead":0,"free":0.25,"at":[52,53],"mass":[0.5,0.25]},
//    "undo":[...oldest first...],"redo":[...the move undone last at the back...]}
// "now" is the position the history goes with: a start uses the file only
// when the autosave holds that very position (the same maze and shape, every
// mass bit for bit), and the next save replaces one of another position; a
// file that cannot be read is kept aside as "undo.jzn.bad" with one line on
// standard error. Either way the game starts, without undos. It is written after the autosave by
// the same writer, so the two go together.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/file_bounds.h"
#include "persist/state.h"

// One position of the history as the file keeps it: the two totals and the
// distribution's nonzero masses by their places (ascending), so that a file
// read takes no more memory than its text, whatever shape it claims.
struct UndoEntry {
    double dead = 0.0;
    double free = 0.0;
    std::vector<uint32_t> at;
    std::vector<double> mass;

    bool operator==(const UndoEntry&) const = default;
};

struct UndoFile {
    int32_t maze = 0;
    size_t rows = 0;
    size_t cols = 0;
    UndoEntry now;
    std::vector<UndoEntry> undo; // oldest first
    std::vector<UndoEntry> redo; // the move undone last at the back

    bool operator==(const UndoFile&) const = default;
};

// The most nonzero masses the file keeps over all its positions (the
// newest undos first): about 20 bytes each in the text, so a file stays
// within a few MiB however long the attempt or large the maze.
inline constexpr size_t kMaxUndoMasses = size_t{1} << 18;
// The largest file read, and the most text it may inflate to.
inline constexpr uint64_t kMaxUndoFileBytes = file_bounds::kUndo;
inline constexpr size_t kMaxUndoText = size_t{64} << 20;

std::string undo_path(std::string_view folder);

// The entry for a position: its masses (zeros left out, a negative zero
// kept) and totals.
UndoEntry entry_of(const std::vector<double>& mass, double dead, double free);
UndoEntry entry_of(const State& state);
// The nonzero masses of `entry`.
inline size_t masses_of(const UndoEntry& entry) {
    return entry.at.size();
}
// The distribution of `entry` spread over `size` masses (`size` above each
// place, as a file read for a maze of that shape ensures).
std::vector<double> spread(const UndoEntry& entry, size_t size);

[[nodiscard]] Res<std::string> undo_to_json(const UndoFile& file);
[[nodiscard]] Res<UndoFile> undo_from_json(std::string_view json);
// Writes `file` to `path` (deflated, atomic replace).
[[nodiscard]] Res<void> write_undo(const std::string& path, const UndoFile& file);
// The history kept at `path` when it goes with `state` (see above); nothing
// when there is no file, when it goes with another position, or when it
// cannot be read (then it is kept aside). Never fails.
std::optional<UndoFile> read_undo_for(const std::string& path, const State& state);
