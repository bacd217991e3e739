// Replacing a file as Windows does it: a temporary file written and flushed
// with FlushFileBuffers, then moved over the old one with MoveFileExW, which
// replaces in one step and, with MOVEFILE_WRITE_THROUGH, returns once the
// move is on the disk. Windows' links are a system administrator's tool, not
// a player's: a path is taken as it stands.
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/replace_file.h"
#include "base/temp_name.h"
#include "base/windows_text.h"

namespace {

// Writes `bytes` into a new file at `path` and flushes it to the disk.
Res<void> write_flushed(const std::string& path, std::string_view bytes) {
    const HANDLE file = CreateFileW(wide_path(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return err(windows_error(GetLastError()));
    while (!bytes.empty()) {
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1U << 30));
        DWORD wrote = 0;
        if (!WriteFile(file, bytes.data(), piece, &wrote, nullptr)) {
            const DWORD cause = GetLastError();
            CloseHandle(file);
            return err(windows_error(cause));
        }
        bytes.remove_prefix(wrote);
    }
    const bool flushed = FlushFileBuffers(file) != 0;
    const DWORD cause = GetLastError();
    CloseHandle(file);
    if (!flushed)
        return err(windows_error(cause));
    return {};
}

} // namespace

Res<std::string> follow_links(std::string path) {
    return path;
}

Res<void> replace_file(const std::string& path, std::string_view bytes) {
    // Only a regular file is replaced: a folder there is somebody else's.
    const DWORD attributes = GetFileAttributesW(wide_path(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return err("it is a directory, not a regular file");
    const std::string temp = temp_name_of(path, GetCurrentProcessId());
    if (Res<void> wrote = write_flushed(temp, bytes); !wrote) {
        DeleteFileW(wide_path(temp).c_str());
        return wrote;
    }
    if (!MoveFileExW(wide_path(temp).c_str(), wide_path(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD cause = GetLastError();
        DeleteFileW(wide_path(temp).c_str());
        return err(windows_error(cause));
    }
    return {};
}

Res<void> probe_write(const std::string& path) {
    const std::string temp = temp_name_of(path, GetCurrentProcessId());
    Res<void> wrote = write_flushed(temp, {});
    DeleteFileW(wide_path(temp).c_str());
    return wrote;
}

void remove_stale_temporaries(const std::string& path) {
    const std::string folder = directory_of(path);
    const std::string name = name_of(path);
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(wide_path(folder + "/" + name + ".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string entry = narrow_text(found.cFileName);
        const std::optional<uint64_t> owner = temp_owner(entry, name);
        if (!owner || *owner == GetCurrentProcessId())
            continue;
        // A writer that still runs (another save, a tool) keeps its file.
        if (const HANDLE process =
                OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(*owner))) {
            DWORD code = 0;
            const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
            CloseHandle(process);
            if (running)
                continue;
        } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
            continue; // there, but not ours to ask about
        }
        DeleteFileW(wide_path(folder + "/" + entry).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}
