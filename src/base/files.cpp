#include "base/files.h"

#include <cerrno>

#include "base/file_bounds.h"
#include "base/os_error.h"
#include "base/utf8.h"

namespace {

constexpr size_t kPiece = 64 * 1024;

} // namespace

namespace {

// Hands the content of the opened `file` to `take` piece by piece, in order,
// stopping at the first error `take` returns.
Res<void> read_pieces(std::FILE* file, const std::function<Res<void>(std::string_view)>& take) {
    char piece[kPiece];
    for (;;) {
        const size_t got = std::fread(piece, 1, sizeof piece, file);
        if (got > 0)
            TRY_VOID(take(std::string_view(piece, got)));
        if (got < sizeof piece)
            break;
    }
    if (std::ferror(file))
        return err(os_error(errno));
    return {};
}

} // namespace

Res<void> read_file_pieces(const std::string& path,
                           const std::function<Res<void>(std::string_view)>& take) {
    const FilePtr file = TRY(open_regular(path));
    return read_pieces(file.get(), take);
}

std::string too_large(const std::string& path, uint64_t limit) {
    return "'" + path + "' is larger than " + file_bounds::size_text(limit) +
           ", the most read of such a file";
}

namespace {

// The size of the opened file, refused past `limit`.
Res<void> within(const FilePtr& file, const std::string& path, uint64_t limit) {
    if (TRY(size_of(file)) > limit)
        return err(too_large(path, limit));
    return {};
}

} // namespace

Res<FilePtr> open_within(const std::string& path, uint64_t limit) {
    FilePtr file = TRY(open_regular(path));
    TRY_VOID(within(file, path, limit));
    return file;
}

Res<std::string> read_file(const std::string& path, uint64_t limit) {
    const FilePtr file = TRY(open_within(path, limit));
    std::string content;
    TRY_VOID(read_pieces(file.get(), [&](std::string_view piece) -> Res<void> {
        // A file that grew since it was measured is cut at the bound.
        if (content.size() + piece.size() > limit)
            return err(too_large(path, limit));
        content.append(piece);
        return {};
    }));
    return content;
}

Res<std::string> read_text(const std::string& path, uint64_t limit) {
    std::string text = TRY(read_file(path, limit));
    if (!utf8::valid(text))
        return err("invalid UTF-8");
    return text;
}
