/*
 * Carries out the savers' name operations with Win32 calls, each path going through `wide_path`
 * first. A failed call leaves its reason in the thread's last error, which `nearest_errno` must
 * read before another call replaces it.
 */
#include <windows.h>

#include <cerrno>

#include "base/file_names.h"
#include "base/windows_text.h"

namespace {

// The errno value nearest to Windows' last error.
int nearest_errno() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    // Never 0, which callers would take for success.
    default:
        return EIO;
    }
}

} // namespace

int move_no_replace(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING a move never replaces.
    return MoveFileExW(wide_path(from).c_str(), wide_path(to).c_str(), 0) ? 0 : nearest_errno();
}

int second_name(const std::string& from, const std::string& to) {
    // The new name comes first here, the reverse of `link`.
    return CreateHardLinkW(wide_path(to).c_str(), wide_path(from).c_str(), nullptr)
               ? 0
               : nearest_errno();
}

int move_over(const std::string& from, const std::string& to) {
    // Write-through returns only once the move has reached the disk. Without
    // MOVEFILE_COPY_ALLOWED, a file bound for another volume fails with EXDEV instead of being
    // copied.
    return MoveFileExW(wide_path(from).c_str(), wide_path(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : nearest_errno();
}

void remove_name(const std::string& path) {
    DeleteFileW(wide_path(path).c_str());
}

int name_stands(const std::string& path) {
    return GetFileAttributesW(wide_path(path).c_str()) != INVALID_FILE_ATTRIBUTES ? 0
                                                                                  : nearest_errno();
}

bool opens(const std::string& path) {
    // Sharing all three kinds of access lets this open succeed beside a handle that is writing or
    // deleting the file.
    const HANDLE file = CreateFileW(wide_path(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

uint64_t this_process() {
    return GetCurrentProcessId();
}

FileStamp stamp_of(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide_path(path).c_str(), GetFileExInfoStandard, &data))
        return {};
    // Split into whole seconds and the rest in nanoseconds: 12345678901 ticks give 1234 s and
    // 567890100 ns. Seconds count from 1601 here, so stamps compare only with others made by this
    // function.
    const uint64_t written = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                             data.ftLastWriteTime.dwLowDateTime; // 100 ns since 1601
    return {true, (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow, written / 10000000,
            (written % 10000000) * 100, 0};
}
