#include "persist/last_good.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/keep_aside.h"
#include "base/replace_file.h"
#include "persist/state.h"

std::string last_good_path(std::string_view autosave) {
    return std::string(autosave) + ".prev";
}

void keep_last_good(const std::string& autosave) {
    const std::string prev = last_good_path(autosave);
    if (::access(autosave.c_str(), F_OK) != 0) {
        if (errno == ENOENT)
            ::unlink(prev.c_str());
        return;
    }
    // A second name made under a temporary one, then renamed over the
    // generation before, so a kill leaves one whole generation or the other.
    const std::string temp = prev + "." + std::to_string(::getpid()) + ".tmp";
    ::unlink(temp.c_str());
    if (::linkat(AT_FDCWD, autosave.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        if (::rename(temp.c_str(), prev.c_str()) != 0)
            ::unlink(temp.c_str());
        return;
    }
    if (const Res<std::string> bytes = read_file(autosave, file_bounds::kAutosave))
        static_cast<void>(replace_file(prev, *bytes)); // best effort, as above
}

std::string recover_autosave(const std::string& autosave) {
    if (!open_regular(autosave))
        return "";
    const Res<std::string> aside = move_aside(autosave);
    if (!aside)
        return "; it cannot be moved aside (" + aside.error() + "): remove it to start afresh";
    std::string said = "; it is kept as '" + *aside + "'";
    const std::string prev = last_good_path(autosave);
    if (!open_regular(prev))
        return said + ", and the next start begins at the first maze, with the progress kept";
    if (State::load(prev) && ::rename(prev.c_str(), autosave.c_str()) == 0)
        return said + ", and the next start resumes from the save before it";
    // A generation that does not load is kept aside too, never read again.
    const Res<std::string> prev_aside = move_aside(prev);
    if (prev_aside)
        said += ", as is the save before it, kept as '" + *prev_aside + "'";
    return said + ", and the next start begins at the first maze, with the progress kept";
}
