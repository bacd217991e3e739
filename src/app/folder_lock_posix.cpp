/*
 * Takes a non-blocking exclusive flock on a descriptor that the returned object keeps open until
 * its destructor closes it.
 */
#include "app/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/folders.h"
#include "base/os_error.h"

Res<FolderLock> FolderLock::take(const std::string& folder) {
    const std::string path = in_folder(folder, kFileName);
    // Without O_CLOEXEC a program started from here would inherit the descriptor and could hold
    // the lock past our exit.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return err("cannot open \"" + path + "\": " + os_error(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as close may overwrite errno.
        const int cause = errno;
        ::close(fd);
        if (cause == EWOULDBLOCK)
            return err("another copy of velthorn is already running there");
        return err("cannot lock \"" + path + "\": " + os_error(cause));
    }
    return FolderLock(fd);
}

FolderLock::~FolderLock() {
    // A moved-from lock holds -1.
    if (m_fd >= 0)
        ::close(m_fd);
}
