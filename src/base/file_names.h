// What the savers ask of the file system's names, the same on every
// system: a name moved without replacing another, a second name for a file,
// a name removed or moved over another, whether a name stands, whether a
// file opens, and a stamp of a file's size, time and identity. Each returns
// 0 or the errno value of why not (Windows' errors given the nearest one),
// so the texts stay the C library's. Each system has its implementation
// (file_names_posix.cpp, file_names_windows.cpp).
#pragma once

#include <cstdint>
#include <string>

// Renames `from` to `to` unless `to` exists (EEXIST then).
int move_no_replace(const std::string& from, const std::string& to);
// Gives the file `from` names (following a link there) the second name `to`.
int second_name(const std::string& from, const std::string& to);
// Renames `from` to `to`, replacing what `to` names.
int move_over(const std::string& from, const std::string& to);
// Removes the name `path`; nothing when it is not there.
void remove_name(const std::string& path);
// 0 when something stands at `path` (a link to nothing included), else why not.
int name_stands(const std::string& path);
// True when the file at `path` can be opened for reading, found without
// waiting for a writer of a FIFO.
bool opens(const std::string& path);
// This process's number, as the temporary files' names carry it.
uint64_t this_process();

// A file's size, the time it was last written and its identity in its file
// system (0 where the system has none to give), or `exists` false.
struct FileStamp {
    bool exists = false;
    uint64_t size = 0;
    uint64_t seconds = 0;
    uint64_t nanoseconds = 0;
    uint64_t id = 0;
};
FileStamp stamp_of(const std::string& path);
