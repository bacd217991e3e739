// Opening a file for reading, as Windows does it: by its UTF-16 name, the
// kind decided on the opened file (Windows has no FIFOs that wait for a
// writer: a named pipe or a console is "not a regular file" as on POSIX).
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "base/files.h"
#include "base/os_error.h"
#include "base/windows_text.h"

Res<FilePtr> open_regular(const std::string& path) {
    std::FILE* file = _wfopen(wide_path(path).c_str(), L"rb");
    if (file == nullptr) {
        // A folder cannot be opened as a file: say so as POSIX does.
        const DWORD attributes = GetFileAttributesW(wide_path(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return err(os_error(EISDIR));
        return err(os_error(errno));
    }
    FilePtr owned(file);
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return err(kNotRegular);
    return owned;
}

Res<uint64_t> size_of(const FilePtr& file) {
    struct _stat64 info {};
    if (_fstat64(_fileno(file.get()), &info) != 0)
        return err(os_error(errno));
    return static_cast<uint64_t>(info.st_size);
}
