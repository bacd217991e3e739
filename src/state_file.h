// Replacing a file without ever leaving it half written: how the autosave is
// written.
#pragma once

#include <string>
#include <string_view>

#include "error.h"

// Replaces the file at `path` with `bytes`: they go to a temporary file in
// the same directory, which is flushed to the disk and then renamed over
// `path`, so a crash or a full disk leaves either the old file or the new
// one, never a partial one. The error is the operating system's text.
[[nodiscard]] Res<void> replace_file(const std::string& path, std::string_view bytes);
