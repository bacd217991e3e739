// Any bytes as a PNG file, with the checksum of every whole chunk set right
// first: a random change almost always breaks one, and the decoder would
// refuse the file before reading the changed field. A failure must name its
// problem; a picture that decodes must keep the image's size invariant, and
// drawing it (and a
// resampled copy) at a position and with an adjustment picked from the bytes
// must touch only the framebuffer, never its fourth bytes, and give the same
// bytes as the scalar kernels over an independently clipped area.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include <zlib.h>

#include "sys/video/blend.h"
#include "sys/video/framebuffer.h"
#include "sys/video/image.h"

using namespace sys::video;

namespace {

constexpr int32_t kFrameWidth = 61; // odd sizes: no kernel gets whole vectors only
constexpr int32_t kFrameHeight = 37;
constexpr int32_t kMaxSide = 8192; // the decoder's limit

// A stream of numbers drawn from the input itself, so every input always
// draws the same way.
class Picks {
  public:
    explicit Picks(std::span<const uint8_t> bytes) {
        for (const uint8_t b : bytes)
            m_state = (m_state ^ b) * 0x100000001b3ull;
    }
    uint64_t next() {
        m_state ^= m_state >> 29;
        m_state *= 0xbf58476d1ce4e5b9ull;
        m_state ^= m_state >> 32;
        return m_state;
    }
    int32_t in(int32_t low, int32_t high) {
        return low + static_cast<int32_t>(next() % static_cast<uint64_t>(high - low + 1));
    }

  private:
    uint64_t m_state = 0xcbf29ce484222325ull;
};

// The bytes with the CRC of each chunk that lies wholly inside them
// recomputed; the signature and anything after the last whole chunk stay.
std::vector<uint8_t> with_chunk_crcs(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> out(bytes.begin(), bytes.end());
    size_t at = 8; // after the signature
    while (at <= out.size() && out.size() - at >= 12) {
        const uint64_t length = (uint64_t{out[at]} << 24) | (uint64_t{out[at + 1]} << 16) |
                                (uint64_t{out[at + 2]} << 8) | uint64_t{out[at + 3]};
        if (length > out.size() - at - 12)
            break;
        const size_t crc_at = at + 8 + length;
        const uLong crc = crc32(0, out.data() + at + 4, static_cast<uInt>(4 + length));
        for (int i = 0; i < 4; ++i)
            out[crc_at + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at = crc_at + 4;
    }
    return out;
}

// A framebuffer whose colour bytes differ from pixel to pixel, so that a
// blend onto the wrong pixel shows.
Framebuffer patterned() {
    Framebuffer fb = Framebuffer::make(kFrameWidth, kFrameHeight, false);
    for (size_t i = 0; i < fb.pixels.size(); ++i)
        if (i % 4 != 3)
            fb.pixels[i] = static_cast<uint8_t>(i * 7);
    return fb;
}

// The reference draw: scalar kernels over rows and columns clipped here.
void reference_draw(Framebuffer& fb, const Image& image, int32_t x, int32_t y, Adjustment adj) {
    const int64_t i0 = std::max<int64_t>(0, -int64_t{x});
    const int64_t i1 = std::min<int64_t>(image.width(), int64_t{fb.width} - x);
    const int64_t j0 = std::max<int64_t>(0, -int64_t{y});
    const int64_t j1 = std::min<int64_t>(image.height(), int64_t{fb.height} - y);
    if (i0 >= i1 || j0 >= j1)
        return;
    const BlendKernels& k = scalar_kernels();
    const auto count = static_cast<int32_t>(i1 - i0);
    for (int64_t j = j0; j < j1; ++j) {
        uint8_t* dst = fb.row(static_cast<int32_t>(y + j)) + (x + i0) * 4;
        const uint8_t* src = image.row(static_cast<int32_t>(j)) + i0 * 4;
        switch (adj.kind) {
        case Adjustment::Kind::None:
            k.none(dst, src, count);
            break;
        case Adjustment::Kind::Alpha:
            k.alpha(dst, src, count, static_cast<uint8_t>(adj.value));
            break;
        case Adjustment::Kind::Luminance:
            k.luminance(dst, src, count, adj.value);
            break;
        case Adjustment::Kind::Noise:
            abort(); // random: no reference
        }
    }
}

bool fourth_bytes_untouched(const Framebuffer& fb) {
    for (size_t i = 3; i < fb.pixels.size(); i += 4)
        if (fb.pixels[i] != 0xFF)
            return false;
    return true;
}

void draw_and_check(const Image& image, Picks& picks) {
    const int32_t x = picks.in(-image.width() - 2, kFrameWidth + 2);
    const int32_t y = picks.in(-image.height() - 2, kFrameHeight + 2);
    Adjustment adj;
    switch (picks.in(0, 3)) {
    case 0:
        adj = Adjustment::None();
        break;
    case 1:
        adj = Adjustment::Alpha(static_cast<uint8_t>(picks.next()));
        break;
    case 2:
        adj = Adjustment::Noise(static_cast<uint8_t>(picks.next()));
        break;
    default:
        adj = Adjustment::Luminance(static_cast<int32_t>(picks.next()));
        break;
    }
    Framebuffer fb = patterned();
    draw_image_adjusted(fb, image, x, y, adj);
    if (fb.pixels.size() != size_t{kFrameWidth} * kFrameHeight * 4 || !fourth_bytes_untouched(fb))
        abort();
    if (adj.kind == Adjustment::Kind::Noise)
        return;
    Framebuffer expected = patterned();
    reference_draw(expected, image, x, y, adj);
    if (fb.pixels != expected.pixels)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const Res<Image> image = Image::decode(with_chunk_crcs(bytes));
    if (!image) {
        if (image.error().empty())
            abort(); // every failure names its problem
        return 0;
    }
    const int32_t w = image->width(), h = image->height();
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide ||
        image->pixels().size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
        abort();

    Picks picks(bytes);
    draw_and_check(*image, picks);
    const Image scaled = image->scaled_to_dims(picks.in(-1, 80), picks.in(-1, 50));
    if (scaled.pixels().size() !=
        static_cast<size_t>(scaled.width()) * static_cast<size_t>(scaled.height()) * 4)
        abort();
    draw_and_check(scaled, picks);
    return 0;
}
