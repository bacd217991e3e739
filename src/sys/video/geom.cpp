/*
 * Fills rectangles by blending one colour over the framebuffer. `draw_rect` orders and clips the
 * corners once, then passes each remaining row to the fill kernel; `blend_span_scalar` does the
 * same arithmetic a byte at a time.
 */
#include "sys/video/geom.h"

#include <algorithm>

#include "sys/video/blend.h"
#include "sys/video/rows.h"

namespace sys::video {

void blend_span_scalar(uint8_t* dst, int32_t count, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    // The weights add up to 256, so the sum is at most 255 x 256 and fits a byte after the shift.
    // Full opacity still keeps 1/256 of the old value: 255 over 0 gives 254.
    const uint32_t keep = 256u - a;
    for (int32_t i = 0; i < count; ++i, dst += 4) {
        dst[0] = static_cast<uint8_t>((dst[0] * keep + b * a) >> 8);
        dst[1] = static_cast<uint8_t>((dst[1] * keep + g * a) >> 8);
        dst[2] = static_cast<uint8_t>((dst[2] * keep + r * a) >> 8);
    }
}

void draw_rect(Framebuffer& fb, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    const int32_t min_x = std::min(x0, x1), max_x = std::max(x0, x1);
    const int32_t min_y = std::min(y0, y1), max_y = std::max(y0, y1);
    if (max_y < 0 || min_x >= fb.width || max_x < 0 || min_y >= fb.height)
        return;
    // max + 1 is taken in 64 bits: an inclusive corner at INT32_MAX must not wrap.
    const int32_t cx0 = std::max(min_x, 0);
    // Turns the inclusive corner into an exclusive end: x0 = x1 = 5 gives a span of one pixel.
    const int32_t cx1 = static_cast<int32_t>(std::min<int64_t>(int64_t{max_x} + 1, fb.width));
    const int32_t cy0 = std::max(min_y, 0);
    const int32_t cy1 = static_cast<int32_t>(std::min<int64_t>(int64_t{max_y} + 1, fb.height));
    const uint8_t a = colour & 0xFF;
    // Zero opacity would write back every byte unchanged, so the rows are skipped.
    if (a == 0)
        return;
    const uint8_t b = colour >> 24, g = (colour >> 16) & 0xFF, r = (colour >> 8) & 0xFF;
    const int32_t count = cx1 - cx0;
    const BlendKernels& kernels = blend_kernels();
    const RowPrefetch prefetch(fb, cx0, count, cy0, cy1);
    // Clipped once above; each row below is a span inside the framebuffer.
    for_rows(fb.parallel, cy0, cy1, count, [&](int32_t y) {
        prefetch.ahead(y);
        kernels.fill(fb.row(y) + static_cast<size_t>(cx0) * 4, count, b, g, r, a);
    });
}

} // namespace sys::video
