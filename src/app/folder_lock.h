// One copy of the game per player's folder. Two copies on one folder would
// each write the autosave and the progress whole, and the last writer would
// erase what the other reached. The lock is an advisory `flock` on a file in
// the folder, which the kernel releases when the process ends however it
// ends, so a crash never leaves the folder locked (on Windows a LockFileEx
// on the same file, which Windows releases likewise). Each system has its
// implementation (folder_lock_posix.cpp, folder_lock_windows.cpp).
#pragma once

#include <string>

#include "base/error.h"

class FolderLock {
  public:
    // The lock file's name; the game keeps nothing else under it.
    static constexpr const char* kFileName = "velthorn.lock";

    // Takes the lock of `folder`, or says why not: another copy holds it
    // ("another copy of velthorn is already running there"), or the lock
    // file cannot be made (the operating system's text).
    [[nodiscard]] static Res<FolderLock> take(const std::string& folder);

    FolderLock(FolderLock&& other) noexcept : m_fd(other.m_fd), m_handle(other.m_handle) {
        other.m_fd = -1;
        other.m_handle = nullptr;
    }
    FolderLock& operator=(FolderLock&&) = delete;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Releases the lock.
    ~FolderLock();

  private:
    explicit FolderLock(int fd) : m_fd(fd) {}
    explicit FolderLock(void* handle) : m_fd(-1), m_handle(handle) {}
    int m_fd;                 // the open lock file, where the system counts in descriptors
    void* m_handle = nullptr; // and where it counts in handles
};
