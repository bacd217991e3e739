// Replacing a file as POSIX does it: a temporary file flushed with fsync,
// renamed over the old one, and the folder flushed after.
#include "base/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <optional>

#include "base/os_error.h"
#include "base/temp_name.h"

namespace {

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

Res<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t wrote = ::write(fd, bytes.data(), std::min(bytes.size(), size_t{SSIZE_MAX}));
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return err(os_error(errno));
        }
        bytes.remove_prefix(static_cast<size_t>(wrote));
    }
    return {};
}

std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a file";
}

} // namespace

Res<std::string> follow_links(std::string path) {
    // As many hops as the kernel itself follows before ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0)
            return err(os_error(errno));
        link.resize(static_cast<size_t>(length));
        path = link.starts_with('/') ? link : directory_of(path).append("/").append(link);
    }
    return err(os_error(ELOOP));
}

Res<void> replace_file(const std::string& path, std::string_view bytes) {
    const std::string target = TRY(follow_links(path));
    // Only a regular file is replaced: a directory, a FIFO or a device at the
    // path is somebody else's, and renaming over it would destroy it.
    bool keep_mode = false;
    mode_t mode = 0;
    struct stat info;
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return err("it is " + kind_of(info.st_mode) + ", not a regular file");
        keep_mode = true;
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        return err(os_error(errno));
    }

    const std::string temp = temp_name_of(target, static_cast<uint64_t>(::getpid()));
    Fd file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666)};
    if (file.fd < 0)
        return err(os_error(errno));
    auto give_up = [&](int code) {
        ::unlink(temp.c_str());
        return err(os_error(code));
    };
    // The new file keeps the permissions the player gave the old one (a
    // private 0600 save stays private).
    if (keep_mode && ::fchmod(file.fd, mode) != 0)
        return give_up(errno);
    if (Res<void> wrote = write_all(file.fd, bytes); !wrote) {
        ::unlink(temp.c_str());
        return wrote;
    }
    // The data must be on the disk before the name points at it.
    if (::fsync(file.fd) != 0)
        return give_up(errno);
    int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0)
        return give_up(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return give_up(errno);
    // Make the rename itself durable. The new content is in place already;
    // a directory that cannot be synced costs durability, not data.
    Fd dir{::open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0)
        ::fsync(dir.fd);
    return {};
}

Res<void> probe_write(const std::string& path) {
    const std::string temp = temp_name_of(path, static_cast<uint64_t>(::getpid()));
    Fd file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666)};
    if (file.fd < 0)
        return err(os_error(errno));
    const int synced = ::fsync(file.fd) == 0 ? 0 : errno;
    ::unlink(temp.c_str());
    if (synced != 0)
        return err(os_error(synced));
    return {};
}

void remove_stale_temporaries(const std::string& path) {
    Res<std::string> target = follow_links(path);
    if (!target)
        return;
    const std::string folder = directory_of(*target);
    const std::string name = name_of(*target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<uint64_t> owner = temp_owner(entry->d_name, name);
        // A writer that still runs (another save, a tool) keeps its file.
        if (!owner || *owner == static_cast<uint64_t>(::getpid()) ||
            ::kill(static_cast<pid_t>(*owner), 0) == 0 || errno != ESRCH)
            continue;
        ::unlink((folder + "/" + entry->d_name).c_str());
    }
    ::closedir(dir);
}
