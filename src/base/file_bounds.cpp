/*
 * Puts the bounds into words: the rows of the table, and a size as text.
 */
#include "base/file_bounds.h"

#include <array>

namespace file_bounds {

std::span<const Bound> table() {
    // Static, because the returned span only points at the rows and outlives the call. A new row
    // needs the count raised too.
    static constexpr std::array<Bound, 13> rows{{
        {"`config.json`, `options.json`", kSettings},
        {"`_/fonts/fonts.json`", kFontsDesc},
        {"a font file", kFont},
        {"`_/lingua/LANG/states.json`, `meta.json`", kLanguage},
        {"a sprite's PNG file", kPicture},
        {"a music or sound file", kSound},
        {"a maze's `title`, `music`, `ambient`", kMazeName},
        {"a maze's `par`, `difficulty`", kPar},
        {"`progress.json`", kProgress},
        {"`attempt.json`", kAttempt},
        {"`undo.jzn`", kUndo},
        {"`autosave.jzn`", kAutosave},
        {"the autosave's text inflated, a JSON state for `velthorn-save write`", kStateText},
    }};
    return rows;
}

std::string size_text(uint64_t bytes) {
    // MiB is tried before KiB, which divides every whole MiB too: 1572864 gives "1536 KiB". Zero
    // divides by both, so it is kept for "0 bytes".
    if (bytes != 0 && bytes % kMiB == 0)
        return std::to_string(bytes / kMiB) + " MiB";
    if (bytes != 0 && bytes % kKiB == 0)
        return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace file_bounds
