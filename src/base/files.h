// Whole-file reading, as bytes or as text, for the loaders of settings,
// descriptions, maps, texts and saves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The error of `open_regular` for a FIFO, a device or a socket.
inline constexpr const char* kNotRegular = "not a regular file";

// Opens a regular file (or a symlink to one) for reading. Anything else (a
// FIFO, a device, a socket) is refused as `kNotRegular` and a
// directory as "Is a directory", decided on the opened descriptor, so the
// open never waits for a writer and nothing can be swapped in between the
// check and the read.
[[nodiscard]] Res<FilePtr> open_regular(const std::string& path);
// The size of an opened file, measured on it. Each system has these two
// (files_posix.cpp, files_windows.cpp).
[[nodiscard]] Res<uint64_t> size_of(const FilePtr& file);

// The whole content of the regular file at `path`, or the operating system's
// description of why it cannot be opened or read, or `too_large`'s text when
// it holds more than `limit` bytes (one of `file_bounds`): its size is taken
// from the opened file first, and a file that grows meanwhile is refused as
// soon as what was read passes `limit`.
[[nodiscard]] Res<std::string> read_file(const std::string& path, uint64_t limit);

// The whole content of the regular file at `path`, which must be valid UTF-8;
// the error is `read_file`'s or "invalid UTF-8".
[[nodiscard]] Res<std::string> read_text(const std::string& path, uint64_t limit);

// `open_regular`, refusing a file of more than `limit` bytes with
// `too_large`'s text: for a file a library reads through the stream (a
// font, a sound), measured before it is handed over.
[[nodiscard]] Res<FilePtr> open_within(const std::string& path, uint64_t limit);

// "'PATH' is larger than 1 MiB, the most read of such a file".
std::string too_large(const std::string& path, uint64_t limit);

// Hands the content of the regular file at `path` to `take` piece by piece,
// in order, and stops at the first error `take` returns, so that a reader
// can refuse a file before holding all of it.
[[nodiscard]] Res<void> read_file_pieces(const std::string& path,
                                         const std::function<Res<void>(std::string_view)>& take);
