// The names `replace_file` writes under before its rename, on every system:
// "<file>.<pid>.tmp" beside the file, and the parts of a path it needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The temporary file of process `pid` for the file `target`.
std::string temp_name_of(const std::string& target, uint64_t pid);
// The process id in a temporary file's name "<name>.<pid>.tmp" of a file
// called `name`, or nothing for every other name.
std::optional<uint64_t> temp_owner(std::string_view entry, std::string_view name);
// The folder of `path` ("." for a bare name, "/" at the root) and its last part.
std::string directory_of(const std::string& path);
std::string name_of(const std::string& path);
