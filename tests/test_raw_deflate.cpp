// Raw DEFLATE: slices compressed apart join into one stream that both
// decoders read back exactly, and each slice still reaches back into the one
// before it.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>

#include "base/raw_deflate.h"

namespace {

// `size` bytes that repeat a 20 KiB pseudo-random pattern: every slice after
// the first can be told almost entirely by matches into the bytes before it.
std::string repeating(size_t size) {
    std::string pattern(20 * 1024, '\0');
    uint64_t x = 0x243F6A8885A308D3u;
    for (char& c : pattern) {
        x = x * 6364136223846793005u + 1442695040888963407u;
        c = static_cast<char>('0' + (x >> 60) % 10);
    }
    std::string out;
    out.reserve(size);
    while (out.size() < size)
        out.append(pattern, 0, std::min(pattern.size(), size - out.size()));
    return out;
}

// zlib's own reading of a raw stream: the text, and whether the stream ended
// exactly at the last byte given.
struct ZlibRead {
    std::string text;
    bool ended_at_last_byte = false;
};

ZlibRead zlib_inflate(const std::string& stream, size_t expected_size) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    ZlibRead read;
    read.text.resize(expected_size + 1);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = uInt(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(read.text.data());
    z.avail_out = uInt(read.text.size());
    int status = inflate(&z, Z_FINISH);
    read.text.resize(z.total_out);
    read.ended_at_last_byte = status == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return read;
}

// The whole input as one stream at level 9, in one call.
size_t single_stream_size(const std::string& data) {
    uLongf size = compressBound(uLong(data.size())) + 64;
    std::string out(size, '\0');
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    size_t total = z.total_out;
    deflateEnd(&z);
    return total;
}

} // namespace

TEST(RawDeflate, SlicesJoinIntoOneStreamAtEverySize) {
    const size_t sizes[] = {
        0, 1, kDeflateSlice - 1, kDeflateSlice, kDeflateSlice + 1, 3 * kDeflateSlice + 12345};
    for (size_t size : sizes) {
        const std::string data = repeating(size);
        const std::string stream = deflate_raw(data);
        std::expected<std::string, int> back = inflate_raw(stream);
        ASSERT_TRUE(back) << size;
        EXPECT_TRUE(*back == data) << size;
        ZlibRead by_zlib = zlib_inflate(stream, size);
        EXPECT_TRUE(by_zlib.text == data) << size;
        EXPECT_TRUE(by_zlib.ended_at_last_byte) << size;
    }
}

TEST(RawDeflate, SlicesReachBackIntoTheOneBefore) {
    // Without the 32 KiB before it, every slice would spell its first 20 KiB
    // out again; with it, slicing costs a few bytes per slice.
    const std::string data = repeating(4 * kDeflateSlice);
    EXPECT_LE(deflate_raw(data).size(), single_stream_size(data) + 4 * 64);
}

TEST(RawDeflate, OutputStopsAtTheLimit) {
    // 1 MiB of one byte: a few hundred bytes of stream, the shape of a bomb.
    const std::string data(size_t{1} << 20, 'a');
    const std::string stream = deflate_raw(data);
    const std::string cut = stream.substr(0, stream.size() - 2);
    struct Case {
        const char* name;
        const std::string& stream;
        size_t limit;
        int error; // 0: reads back whole
    };
    const Case cases[] = {
        {"output exactly at the limit", stream, data.size(), 0},
        {"one byte past the limit", stream, data.size() - 1, kInflateTooLarge},
        {"far past a small limit", stream, 1000, kInflateTooLarge},
        {"nothing allowed", stream, 0, kInflateTooLarge},
        {"truncated within the limit", cut, data.size(), kInflateTruncated},
        {"truncated past the limit", cut, 1000, kInflateTooLarge},
    };
    for (const Case& c : cases) {
        std::expected<std::string, int> back = inflate_raw(c.stream, c.limit);
        if (c.error == 0) {
            ASSERT_TRUE(back) << c.name << ": " << back.error();
            EXPECT_TRUE(*back == data) << c.name;
        } else {
            ASSERT_FALSE(back) << c.name;
            EXPECT_EQ(back.error(), c.error) << c.name;
        }
    }
    // An empty stream fits in no room at all.
    EXPECT_EQ(inflate_raw(deflate_raw(""), 0), std::string());
}
