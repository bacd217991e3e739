// Whole-file reading for the loaders of settings, descriptions and tables.
#pragma once

#include <string>

#include "error.h"

// The whole content of the file at `path`, or the operating system's
// description of why it cannot be opened or read.
[[nodiscard]] Res<std::string> read_file(const std::string& path);
