// Raw DEFLATE (RFC 1951, no wrapper, no checksum): the compression of the
// autosave file.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "base/file_bounds.h"

// Compresses `data` as one raw DEFLATE stream at the best compression level.
// Large inputs are compressed in slices on the work pool: each slice at the
// same level, primed with the 32 KiB before it and ended on a byte boundary,
// so that the slices join into one stream that any decoder reads.
std::string deflate_raw(std::string_view data);

// The slice that `deflate_raw` gives each task of the pool.
inline constexpr size_t kDeflateSlice = size_t{1} << 20;

// The most inflated text an autosave may hold: room for the state of the
// largest maze, and a stop for a small file that inflates without end.
inline constexpr size_t kMaxInflated = file_bounds::kStateText;

// Decompresses one raw DEFLATE stream of at most `limit` bytes of output;
// bytes after the end of the stream are ignored. On failure yields the
// status: -1 when the data is not a valid stream, -4 when the input ends
// before the stream does, -5 when the output would pass `limit`. No buffer
// beyond `limit` bytes is ever allocated, nor two at once.
std::expected<std::string, int> inflate_raw(std::string_view data, size_t limit = kMaxInflated);

inline constexpr int kInflateBadData = -1;
inline constexpr int kInflateTruncated = -4;
inline constexpr int kInflateTooLarge = -5;
