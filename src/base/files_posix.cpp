// Opening a file for reading, as POSIX does it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/files.h"
#include "base/os_error.h"

Res<FilePtr> open_regular(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return err(os_error(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int code = errno;
        const bool directory = S_ISDIR(info.st_mode);
        ::close(fd);
        if (directory)
            return err(os_error(EISDIR));
        return err(info.st_mode != 0 ? kNotRegular : os_error(code));
    }
    // Reads of a regular file never block; the flag is cleared all the same
    // so that the stream sees an ordinary descriptor.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        const int code = errno;
        ::close(fd);
        return err(os_error(code));
    }
    return FilePtr(file);
}

Res<uint64_t> size_of(const FilePtr& file) {
    struct stat info {};
    if (::fstat(::fileno(file.get()), &info) != 0)
        return err(os_error(errno));
    return static_cast<uint64_t>(info.st_size);
}
