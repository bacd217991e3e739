// Blend kernels: the inner loops of image and rectangle drawing over one row
// span, in a plain scalar form (the reference) and in SSE2 and AVX2 forms that
// give the very same bytes. `blend_kernels()` picks the widest form the
// processor runs, once, so one binary runs everywhere.
//
// Every kernel writes bytes 0, 1 and 2 of each destination pixel as
//   d = (d x (256 - a) + v x a) >> 8
// with v the (adjusted) source byte and a the (adjusted) source opacity, and
// never writes byte 3.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "sys/video/framebuffer.h"

namespace sys::video {

// All kernels: callers clip. `dst` and `src` point at `count` whole pixels
// inside their buffers; the spans do not overlap.
struct BlendKernels {
    const char* name;
    // v = s, a = the source opacity.
    void (*none)(uint8_t* dst, const uint8_t* src, int32_t count);
    // v = s, a = (opacity x k) >> 8.
    void (*alpha)(uint8_t* dst, const uint8_t* src, int32_t count, uint8_t k);
    // v = clamp(s + r, 0, 255), a = the source opacity, with r drawn
    // uniformly from -n .. n for every byte, from the calling thread's own
    // generator. Transparent pixels draw nothing.
    void (*noise)(uint8_t* dst, const uint8_t* src, int32_t count, uint8_t n);
    // v = clamp((s x l) >> 8, 0, 255) with an arithmetic shift, a = the source opacity.
    void (*luminance)(uint8_t* dst, const uint8_t* src, int32_t count, int32_t l);
    // One colour at opacity a over the span: the rectangle blend.
    void (*fill)(uint8_t* dst, int32_t count, uint8_t b, uint8_t g, uint8_t r, uint8_t a);
};

// The widest kernels this processor runs (AVX2, else SSE2, else scalar).
const BlendKernels& blend_kernels();
// The plain scalar kernels: the reference every fast form is checked against.
const BlendKernels& scalar_kernels();
// The SSE2 and AVX2 kernels, or null where the processor cannot run them.
const BlendKernels* sse2_kernels();
const BlendKernels* avx2_kernels();

// The per-byte arithmetic, shared by the scalar kernels and the SIMD tails.
inline uint8_t mix_byte(uint32_t d, uint32_t v, uint32_t a) {
    return static_cast<uint8_t>((d * (256u - a) + v * a) >> 8);
}

// One pixel of the alpha kernel: the picture's opacity scaled by k.
inline void alpha_pixel(uint8_t* dst, const uint8_t* src, uint8_t k) {
    const uint32_t a = (uint32_t{src[3]} * k) >> 8;
    for (int c = 0; c < 3; ++c)
        dst[c] = mix_byte(dst[c], src[c], a);
}

// (s x l) >> 8 clamped to a byte. The product is taken in 64 bits: any 32-bit
// factor is allowed.
inline uint8_t luminate_byte(uint32_t s, int32_t l) {
    const int64_t v = (static_cast<int64_t>(s) * l) >> 8;
    return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

// s + r clamped to a byte.
inline uint8_t noise_byte(uint32_t s, int32_t r) {
    return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(s) + r, 0, 255));
}

// Any factor outside 0 .. 65280 gives the same bytes as the nearest end of
// that range (below 0 every byte goes to 0, above it every non-zero byte to
// 255), so the SIMD forms work on this clamped factor in 16-bit lanes.
inline uint16_t luminance_factor_16(int32_t l) {
    return static_cast<uint16_t>(std::clamp<int32_t>(l, 0, 65280));
}

// Asks for the start of a span ahead of its blending. Long spans are only
// started; the hardware prefetcher follows a row from there.
//
// The prefetch helpers are always inlined: GCC takes a function that does
// nothing but prefetch for one without effects and drops the calls to it.
[[gnu::always_inline]] inline void prefetch_span(const uint8_t* span, size_t bytes) {
    constexpr size_t kLine = 64, kMaxBytes = 8 * kLine;
    const size_t end = std::min(bytes, kMaxBytes);
    if (end == 0)
        return;
    for (size_t offset = 0; offset < end; offset += kLine)
        __builtin_prefetch(span + offset, 1, 3);
    __builtin_prefetch(span + end - 1, 1, 3); // the last line of an unaligned span
}

// Asks for the destination spans of an area's rows ahead of their blending:
// the hardware prefetcher does not follow the jump from one row to the next,
// and a fetch from memory takes about as long as blending several short rows.
class RowPrefetch {
  public:
    static constexpr int32_t kRowsAhead = 8;

    // Columns [x, x + count) of rows [y0, y1); asks for the first rows at once.
    [[gnu::always_inline]] RowPrefetch(const Framebuffer& fb, int32_t x, int32_t count, int32_t y0,
                                       int32_t y1)
        : m_fb(fb), m_x(x), m_bytes(static_cast<size_t>(count) * 4), m_y1(y1) {
        for (int32_t y = y0; y < std::min(y1, y0 + kRowsAhead); ++y)
            prefetch_span(span(y), m_bytes);
    }

    // Called as row y is blended: asks for the row kRowsAhead further down.
    [[gnu::always_inline]] void ahead(int32_t y) const {
        if (y + kRowsAhead < m_y1)
            prefetch_span(span(y + kRowsAhead), m_bytes);
    }

  private:
    const uint8_t* span(int32_t y) const { return m_fb.row(y) + static_cast<size_t>(m_x) * 4; }

    const Framebuffer& m_fb;
    int32_t m_x;
    size_t m_bytes;
    int32_t m_y1;
};

} // namespace sys::video
