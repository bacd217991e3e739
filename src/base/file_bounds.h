// The most bytes the game and its tools read of each kind of file. A file is
// measured on its opened descriptor before anything is read, and the read
// itself stops once it passes the bound, so a huge (or growing, or sparse)
// file costs neither the time nor the memory of its size: it is refused
// as a damaged file of its kind would be. The maps keep their own bound in
// cells (`kMaxMazeCells`), which their reader checks as it goes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace file_bounds {

inline constexpr uint64_t kKiB = 1024;
inline constexpr uint64_t kMiB = 1024 * kKiB;

// "config.json", "options.json" and the shipped settings a first start copies.
inline constexpr uint64_t kSettings = 1 * kMiB;
// "_/fonts/fonts.json".
inline constexpr uint64_t kFontsDesc = 1 * kMiB;
// The font files it names.
inline constexpr uint64_t kFont = 64 * kMiB;
// A language table, "_/lingua/LANG/states.json" or "meta.json".
inline constexpr uint64_t kLanguage = 4 * kMiB;
// A sprite's PNG file.
inline constexpr uint64_t kPicture = 64 * kMiB;
// A music or sound file.
inline constexpr uint64_t kSound = 64 * kMiB;
// A maze's "title", "music" and "ambient".
inline constexpr uint64_t kMazeName = 64 * kKiB;
// A maze's "par" and the designers' "difficulty" beside it.
inline constexpr uint64_t kPar = 1 * kMiB;
// "progress.json".
inline constexpr uint64_t kProgress = 4 * kMiB;
// "attempt.json".
inline constexpr uint64_t kAttempt = 64 * kKiB;
// "undo.jzn".
inline constexpr uint64_t kUndo = 8 * kMiB;
// The autosave's JSON text, inflated, and a JSON state `velthorn-save write` reads.
inline constexpr uint64_t kStateText = 1024 * kMiB;
// "autosave.jzn": its text may inflate to `kStateText`, and DEFLATE's stored blocks
// add 5 bytes to every 65535, so no readable save is larger than this.
inline constexpr uint64_t kAutosave = kStateText + 1 * kMiB;

// One row of the README's table of bounds.
struct Bound {
    const char* files; // the files it applies to, as the README names them
    uint64_t bytes;
};
std::span<const Bound> table();

// "64 KiB", "1 MiB", "1025 MiB", or the bytes when neither divides.
std::string size_text(uint64_t bytes);

} // namespace file_bounds
