/*
 * Tries numbered names beside a file until one is free, leaving it to the placing call itself to
 * report a taken name instead of checking beforehand. Renaming and adding a second name share this
 * loop and differ just in the function passed in; the warning wrapper builds on the rename.
 */
#include "base/keep_aside.h"

#include <cerrno>
#include <cstdio>

#include "base/file_names.h"
#include "base/os_error.h"

namespace {

// Set-aside copies tried before giving up on keeping one more.
constexpr int kMaxAside = 1000;

// `place(path, aside)` under the first free name aside; its errno value
// says why not.
Res<std::string> aside_by(const std::string& path,
                          int (*place)(const std::string&, const std::string&)) {
    int cause = 0;
    for (int n = 1; n <= kMaxAside; ++n) {
        std::string aside = path + ".bad";
        if (n > 1)
            aside.append(".").append(std::to_string(n));
        cause = place(path, aside);
        if (cause == 0)
            return aside;
        // EEXIST alone leads to another try: with ".bad" and ".bad.2" taken, n reaches 3 and
        // ".bad.3" is tried.
        if (cause != EEXIST)
            break;
    }
    // When all 1000 names are taken, the cause is still EEXIST, so its text is returned.
    return err(os_error(cause));
}

} // namespace

Res<std::string> move_aside(const std::string& path) {
    return aside_by(path, move_no_replace);
}

Res<std::string> link_aside(const std::string& path) {
    return aside_by(path, second_name);
}

bool keep_aside(const std::string& path, const std::string& what, const std::string& why) {
    const Res<std::string> aside = move_aside(path);
    if (aside) {
        std::fprintf(stderr, "Warning: cannot load %s from '%s': %s; kept aside as '%s'\n",
                     what.c_str(), path.c_str(), why.c_str(), aside->c_str());
        return true;
    }
    // Two separate reasons are printed here: `why` for the failed load, `aside.error()` for the
    // failed move.
    std::fprintf(stderr,
                 "Warning: cannot load %s from '%s': %s; cannot keep it aside: %s; "
                 "%s is not saved in this run\n",
                 what.c_str(), path.c_str(), why.c_str(), aside.error().c_str(), what.c_str());
    return false;
}
