#include "base/raw_deflate.h"

#include <libdeflate.h>
#include <tbb/parallel_for.h>
#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <memory>
#include <vector>

namespace {

// Raw DEFLATE in zlib's terms: no header, no checksum, a 32 KiB window.
constexpr int kRawWindowBits = -15;

// zlib takes its sizes as 32-bit counts: a large output is inflated in
// slices.
constexpr size_t kSlice = 1u << 30;

// How far back a DEFLATE match may reach.
constexpr size_t kWindow = 32 * 1024;

struct ZStream {
    z_stream z{};
    bool deflating;
    ~ZStream() { deflating ? deflateEnd(&z) : inflateEnd(&z); }
};

// Runs zlib over the whole stream, handing each piece of output to `take`
// (which may be null) in the scratch `room`. zlib tells a stream that stops
// short (the input ends first) from one that breaks its own rules. Yields
// the length of the output, or the status.
template <class Take>
std::expected<size_t, int> inflate_pass(std::string_view data, size_t limit, Take take) {
    ZStream stream{.deflating = false};
    if (inflateInit2(&stream.z, kRawWindowBits) != Z_OK)
        return std::unexpected(kInflateBadData);
    char room[64 * 1024];
    size_t in_done = 0;
    size_t out_done = 0;
    for (;;) {
        const size_t in_slice = std::min(data.size() - in_done, kSlice);
        stream.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + in_done));
        stream.z.avail_in = static_cast<uInt>(in_slice);
        stream.z.next_out = reinterpret_cast<Bytef*>(room);
        stream.z.avail_out = sizeof room;
        const int status = inflate(&stream.z, Z_NO_FLUSH);
        in_done += in_slice - stream.z.avail_in;
        const size_t produced = sizeof room - stream.z.avail_out;
        if (produced > limit - out_done)
            return std::unexpected(kInflateTooLarge);
        take(std::string_view(room, produced));
        out_done += produced;
        if (status == Z_STREAM_END)
            return out_done;
        if (status != Z_OK && status != Z_BUF_ERROR)
            return std::unexpected(kInflateBadData);
        // Neither ended nor failed: it wants more room or more input.
        if (stream.z.avail_out != 0 && in_done == data.size())
            return std::unexpected(kInflateTruncated);
    }
}

// Inflates with zlib in two passes: the first only measures the output (and
// finds a broken, truncated or oversized stream), the second fills a buffer
// of exactly that size, so memory never holds more than the text itself.
std::expected<std::string, int> inflate_checked(std::string_view data, size_t limit) {
    const std::expected<size_t, int> size = inflate_pass(data, limit, [](std::string_view) {});
    if (!size)
        return std::unexpected(size.error());
    std::string out;
    out.reserve(*size);
    const std::expected<size_t, int> filled =
        inflate_pass(data, *size, [&](std::string_view piece) { out.append(piece); });
    if (!filled)
        return std::unexpected(filled.error());
    return out;
}

// One slice of the stream: `data` at the best level, with `history` (the
// bytes just before it) as the window its matches may reach back into. A
// slice that is not the last ends with a sync flush: its blocks end, none
// marked final, and an empty stored block brings the stream to a byte
// boundary, where the next slice's first block can start.
std::string deflate_slice(std::string_view history, std::string_view data, bool last) {
    assert(data.size() <= kDeflateSlice && history.size() <= kWindow &&
           "a slice fits zlib's counts");
    ZStream stream{.deflating = true};
    [[maybe_unused]] int init = deflateInit2(&stream.z, Z_BEST_COMPRESSION, Z_DEFLATED,
                                             kRawWindowBits, 9, Z_DEFAULT_STRATEGY);
    assert(init == Z_OK && "zlib accepts these constant parameters");
    if (!history.empty()) {
        [[maybe_unused]] int primed = deflateSetDictionary(
            &stream.z, reinterpret_cast<const Bytef*>(history.data()), uInt(history.size()));
        assert(primed == Z_OK && "a raw stream takes a dictionary before its first byte");
    }
    // The bound covers the blocks; the flush adds a few bytes.
    std::string out(deflateBound(&stream.z, uLong(data.size())) + 64, '\0');
    stream.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.z.avail_in = uInt(data.size());
    size_t out_done = 0;
    for (;;) {
        if (out_done == out.size())
            out.resize(out.size() * 2);
        size_t room = out.size() - out_done;
        stream.z.next_out = reinterpret_cast<Bytef*>(out.data() + out_done);
        stream.z.avail_out = uInt(room);
        int status = deflate(&stream.z, last ? Z_FINISH : Z_SYNC_FLUSH);
        out_done += room - stream.z.avail_out;
        assert((status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR) &&
               "deflate of memory cannot fail");
        // Done when the final block is out, or when a flush left room over.
        if (status == Z_STREAM_END || (!last && stream.z.avail_out != 0))
            break;
    }
    out.resize(out_done);
    return out;
}

} // namespace

std::string deflate_raw(std::string_view data) {
    const size_t slices = std::max<size_t>(1, (data.size() + kDeflateSlice - 1) / kDeflateSlice);
    std::vector<std::string> parts(slices);
    auto compress = [&](size_t i) {
        const size_t begin = i * kDeflateSlice;
        const size_t back = std::min(begin, kWindow);
        parts[i] = deflate_slice(data.substr(begin - back, back), data.substr(begin, kDeflateSlice),
                                 i + 1 == slices);
    };
    if (slices == 1)
        compress(0);
    else
        tbb::parallel_for(size_t{0}, slices, compress);
    size_t total = 0;
    for (const std::string& part : parts)
        total += part.size();
    std::string out;
    out.reserve(total);
    for (const std::string& part : parts)
        out += part;
    return out;
}

std::expected<std::string, int> inflate_raw(std::string_view data, size_t limit) {
    // libdeflate decodes about twice as fast as zlib but needs the whole
    // output room up front, and cannot say why a stream failed: grow the room
    // up to the limit until the stream fits, and leave a failing stream (its
    // room already released) to zlib's judgement.
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (decompressor) {
        // The room is not cleared first: the decoder writes what it reports,
        // and untouched room costs neither time nor memory.
        std::string out;
        size_t room = std::min(std::max<size_t>(data.size() * 16, 4096), limit);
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
            // Out of room at the limit may still be a truncated stream that
            // ran on into junk: zlib tells which, measuring without a buffer.
            if (result != LIBDEFLATE_INSUFFICIENT_SPACE || room == limit)
                break;
            room = room > limit / 2 ? limit : room * 2;
            // Every attempt starts afresh: drop the old room before taking
            // the new one, so the two never stand side by side.
            std::string().swap(out);
        }
    }
    return inflate_checked(data, limit);
}
