// The autosave file's layers below the JSON: raw DEFLATE, and replacing a
// file without ever leaving it half written.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "error.h"

// Compresses `data` as one raw DEFLATE stream (no wrapper) at the best
// compression level.
std::string deflate_raw(std::string_view data);

// Decompresses one raw DEFLATE stream of any output size; bytes after the
// end of the stream are ignored. On failure yields the status: -1 when the
// data is not a valid stream, -4 when the input ends before the stream does.
std::expected<std::string, int> inflate_raw(std::string_view data);

inline constexpr int kInflateBadData = -1;
inline constexpr int kInflateTruncated = -4;

// Replaces the file at `path` with `bytes`: they go to a temporary file in
// the same directory, which is flushed to the disk and then renamed over
// `path`, so a crash or a full disk leaves either the old file or the new
// one, never a partial one. The error is the operating system's text.
[[nodiscard]] Res<void> replace_file(const std::string& path, std::string_view bytes);
