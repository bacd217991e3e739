#include "base/keep_aside.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "base/os_error.h"

namespace {

// Set-aside copies tried before giving up on keeping one more.
constexpr int kMaxAside = 1000;

// Renames `from` to `to` unless `to` exists; errno says why not. File
// systems without the no-replace rename (some network ones) get a hard link
// and an unlink, which refuse to replace as well.
bool move_without_replacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

// `place(path, aside)` under the first free name aside; errno says why not.
Res<std::string> aside_by(const std::string& path,
                          bool (*place)(const std::string&, const std::string&)) {
    int cause = 0;
    for (int n = 1; n <= kMaxAside; ++n) {
        std::string aside = path + ".bad";
        if (n > 1)
            aside.append(".").append(std::to_string(n));
        if (place(path, aside))
            return aside;
        cause = errno;
        if (cause != EEXIST)
            break;
    }
    return err(os_error(cause));
}

} // namespace

Res<std::string> move_aside(const std::string& path) {
    return aside_by(path, move_without_replacing);
}

Res<std::string> link_aside(const std::string& path) {
    return aside_by(path, [](const std::string& from, const std::string& to) {
        return ::link(from.c_str(), to.c_str()) == 0;
    });
}

bool keep_aside(const std::string& path, const std::string& what, const std::string& why) {
    const Res<std::string> aside = move_aside(path);
    if (aside) {
        std::fprintf(stderr, "Warning: cannot load %s from '%s': %s; kept aside as '%s'\n",
                     what.c_str(), path.c_str(), why.c_str(), aside->c_str());
        return true;
    }
    std::fprintf(stderr,
                 "Warning: cannot load %s from '%s': %s; cannot keep it aside: %s; "
                 "%s is not saved in this run\n",
                 what.c_str(), path.c_str(), why.c_str(), aside.error().c_str(), what.c_str());
    return false;
}
