// A Windows program started without a console (from the desktop) or with a
// stream closed has standard handles that lead nowhere: each descriptor 0
// to 2 that has none is opened on the null device, so a warning is dropped
// instead of landing in the next file the game opens. Windows has no
// SIGPIPE: a write to a pipe nobody reads fails and is dropped.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "app/std_streams.h"

void guard_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (_get_osfhandle(fd) != -1 && _get_osfhandle(fd) != -2)
            continue;
        const int null = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (null >= 0 && null != fd) {
            _dup2(null, fd);
            _close(null);
        }
    }
}
