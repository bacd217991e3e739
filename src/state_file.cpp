/*
 * Replaces a file by writing a temporary one beside it, syncing that to the disk and renaming it
 * over the target. Until the rename, a failure removes the temporary file and leaves the old one
 * as it was.
 */
#include "state_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <system_error>

namespace {

std::string os_text(int code) {
    return std::generic_category().message(code);
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

Res<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take only part of the bytes; the loop goes on with the rest, and an
        // interrupted call is repeated.
        ssize_t wrote = ::write(fd, bytes.data(), std::min(bytes.size(), size_t{SSIZE_MAX}));
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return err(os_text(errno));
        }
        bytes.remove_prefix(static_cast<size_t>(wrote));
    }
    return {};
}

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

Res<void> replace_file(const std::string& path, std::string_view bytes) {
    const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
    Fd file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (file.fd < 0)
        return err(os_text(errno));
    // The error code comes in as an argument because unlink may change errno.
    auto give_up = [&](int code) {
        ::unlink(temp.c_str());
        return err(os_text(code));
    };
    if (Res<void> wrote = write_all(file.fd, bytes); !wrote) {
        ::unlink(temp.c_str());
        return wrote;
    }
    // The data must be on the disk before the name points at it.
    if (::fsync(file.fd) != 0)
        return give_up(errno);
    int fd = file.fd;
    // Cleared before the close, so the destructor does not close the descriptor a second time.
    file.fd = -1;
    if (::close(fd) != 0)
        return give_up(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return give_up(errno);
    // Make the rename itself durable. The new content is in place already;
    // a directory that cannot be synced costs durability, not data.
    Fd dir{::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0)
        ::fsync(dir.fd);
    return {};
}
