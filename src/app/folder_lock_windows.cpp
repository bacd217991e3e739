// The folder's lock on Windows: the lock file opened for writing and locked
// whole with LockFileEx, which Windows releases when the process ends
// however it ends, as the kernel does for flock.
#include <windows.h>

#include "app/folder_lock.h"
#include "base/folders.h"
#include "base/os_error.h"
#include "base/windows_text.h"

namespace {

std::string last_error() {
    return windows_error(GetLastError());
}

} // namespace

Res<FolderLock> FolderLock::take(const std::string& folder) {
    const std::string path = in_folder(folder, kFileName);
    const HANDLE file = CreateFileW(wide_path(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return err("cannot open \"" + path + "\": " + last_error());
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &whole)) {
        const DWORD cause = GetLastError();
        CloseHandle(file);
        if (cause == ERROR_LOCK_VIOLATION || cause == ERROR_SHARING_VIOLATION)
            return err("another copy of velthorn is already running there");
        return err("cannot lock \"" + path + "\": " + windows_error(cause));
    }
    return FolderLock(file);
}

FolderLock::~FolderLock() {
    if (m_handle != nullptr)
        CloseHandle(static_cast<HANDLE>(m_handle));
}
