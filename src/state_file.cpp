#include "state_file.h"

#include <libdeflate.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <climits>
#include <memory>
#include <system_error>

namespace {

// Raw DEFLATE in zlib's terms: no header, no checksum, a 32 KiB window.
constexpr int kRawWindowBits = -15;

// zlib takes its sizes as 32-bit counts: large buffers go in slices.
constexpr size_t kSlice = 1u << 30;

struct ZStream {
    z_stream z{};
    bool deflating;
    ~ZStream() { deflating ? deflateEnd(&z) : inflateEnd(&z); }
};

// Inflates with zlib, which tells a stream that stops short (the input
// ends first) from one that breaks its own rules.
std::expected<std::string, int> inflate_checked(std::string_view data) {
    ZStream stream{.deflating = false};
    if (inflateInit2(&stream.z, kRawWindowBits) != Z_OK)
        return std::unexpected(kInflateBadData);
    std::string out(std::max<size_t>(data.size() * 4, 1024), '\0');
    size_t in_done = 0;
    size_t out_done = 0;
    for (;;) {
        if (out_done == out.size())
            out.resize(out.size() * 2);
        size_t in_slice = std::min(data.size() - in_done, kSlice);
        size_t out_slice = std::min(out.size() - out_done, kSlice);
        stream.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + in_done));
        stream.z.avail_in = static_cast<uInt>(in_slice);
        stream.z.next_out = reinterpret_cast<Bytef*>(out.data() + out_done);
        stream.z.avail_out = static_cast<uInt>(out_slice);
        int status = inflate(&stream.z, Z_NO_FLUSH);
        in_done += in_slice - stream.z.avail_in;
        out_done += out_slice - stream.z.avail_out;
        if (status == Z_STREAM_END) {
            out.resize(out_done);
            return out;
        }
        if (status != Z_OK && status != Z_BUF_ERROR)
            return std::unexpected(kInflateBadData);
        // Neither ended nor failed: it wants more room or more input.
        if (stream.z.avail_out != 0 && in_done == data.size())
            return std::unexpected(kInflateTruncated);
    }
}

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

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string deflate_raw(std::string_view data) {
    ZStream stream{.deflating = true};
    [[maybe_unused]] int init = deflateInit2(&stream.z, Z_BEST_COMPRESSION, Z_DEFLATED,
                                             kRawWindowBits, 9, Z_DEFAULT_STRATEGY);
    assert(init == Z_OK && "zlib accepts these constant parameters");
    std::string out(deflateBound(&stream.z, static_cast<uLong>(data.size())) + 64, '\0');
    size_t in_done = 0;
    size_t out_done = 0;
    for (;;) {
        if (out_done == out.size())
            out.resize(out.size() * 2);
        size_t in_slice = std::min(data.size() - in_done, kSlice);
        size_t out_slice = std::min(out.size() - out_done, kSlice);
        bool last = in_done + in_slice == data.size();
        stream.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + in_done));
        stream.z.avail_in = static_cast<uInt>(in_slice);
        stream.z.next_out = reinterpret_cast<Bytef*>(out.data() + out_done);
        stream.z.avail_out = static_cast<uInt>(out_slice);
        int status = deflate(&stream.z, last ? Z_FINISH : Z_NO_FLUSH);
        in_done += in_slice - stream.z.avail_in;
        out_done += out_slice - stream.z.avail_out;
        if (status == Z_STREAM_END)
            break;
        assert((status == Z_OK || status == Z_BUF_ERROR) && "deflate of memory cannot fail");
    }
    out.resize(out_done);
    return out;
}

std::expected<std::string, int> inflate_raw(std::string_view data) {
    // libdeflate decodes about twice as fast as zlib but needs the whole
    // output room up front, and cannot say why a stream failed: grow the room
    // until the stream fits, and leave a failing stream to zlib's judgement.
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (decompressor) {
        // The room is not cleared first: the decoder writes what it reports,
        // and untouched room costs neither time nor memory.
        std::string out;
        size_t room = std::max<size_t>(data.size() * 16, 4096);
        for (;;) {
            libdeflate_result result = LIBDEFLATE_BAD_DATA;
            out.resize_and_overwrite(room, [&](char* bytes, size_t size) {
                size_t produced = 0;
                result = libdeflate_deflate_decompress(decompressor.get(), data.data(), data.size(),
                                                       bytes, size, &produced);
                return result == LIBDEFLATE_SUCCESS ? produced : 0;
            });
            if (result == LIBDEFLATE_SUCCESS)
                return out;
            if (result != LIBDEFLATE_INSUFFICIENT_SPACE)
                break;
            room *= 2;
        }
    }
    return inflate_checked(data);
}

Res<void> replace_file(const std::string& path, std::string_view bytes) {
    const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
    Fd file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (file.fd < 0)
        return err(os_text(errno));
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
