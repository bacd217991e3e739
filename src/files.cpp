/*
 * Reads a whole file in binary mode, chunk by chunk, and turns a failed open or read into the
 * system's message for `errno`.
 */
#include "files.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string os_error(int code) {
    return std::generic_category().message(code);
}

} // namespace

Res<std::string> read_file(const std::string& path) {
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return err(os_error(errno));
    std::string content;
    char chunk[64 * 1024];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        content.append(chunk, got);
        // A short read means the end or an error, told apart below; a file of exactly 64 KiB takes
        // a second read of 0 bytes.
        if (got < sizeof chunk)
            break;
    }
    // A directory opens fine and fails here, with "Is a directory".
    if (std::ferror(file.get()))
        return err(os_error(errno));
    return content;
}
