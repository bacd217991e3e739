// Image drawing: clip once, then blend row by row with the widest kernels,
// on the calling thread or over the work pool.
#include <algorithm>
#include <optional>

#include "sys/video/blend.h"
#include "sys/video/image.h"
#include "sys/video/rows.h"

namespace sys::video {

namespace {

// The part of an image that lands inside the framebuffer: image columns
// [i0, i1) and rows [j0, j1).
struct Clip {
    int32_t i0, i1, j0, j1;
    bool empty() const { return i1 <= i0 || j1 <= j0; }
};

// Taken in 64 bits so that positions near the ends of the 32-bit range
// cannot wrap.
Clip clip(const Framebuffer& fb, const Image& image, int32_t x, int32_t y) {
    const int64_t w = image.width(), h = image.height();
    return {
        static_cast<int32_t>(std::clamp<int64_t>(-int64_t{x}, 0, w)),
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{fb.width} - x, 0, w)),
        static_cast<int32_t>(std::clamp<int64_t>(-int64_t{y}, 0, h)),
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{fb.height} - y, 0, h)),
    };
}

uint8_t byte_parameter(int32_t value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// One clipped row span of a picture, blended with its colour adjusted.
void blend_row(const BlendKernels& kernels, Adjustment adjustment, uint8_t* dst, const uint8_t* src,
               int32_t count) {
    switch (adjustment.kind) {
    case Adjustment::Kind::None:
        kernels.none(dst, src, count);
        break;
    case Adjustment::Kind::Alpha:
        kernels.alpha(dst, src, count, byte_parameter(adjustment.value));
        break;
    case Adjustment::Kind::Noise:
        kernels.noise(dst, src, count, byte_parameter(adjustment.value));
        break;
    case Adjustment::Kind::Luminance:
        kernels.luminance(dst, src, count, adjustment.value);
        break;
    }
}

} // namespace

void draw_image_adjusted(Framebuffer& fb, const Image& image, int32_t x, int32_t y,
                         Adjustment adjustment) {
    const Clip c = clip(fb, image, x, y);
    if (c.empty())
        return;
    // With k = 0 every scaled opacity is 0: nothing would change.
    if (adjustment.kind == Adjustment::Kind::Alpha && adjustment.value <= 0)
        return;
    const BlendKernels& kernels = blend_kernels();
    const int32_t count = c.i1 - c.i0;
    const int32_t fy0 = y + c.j0, fy1 = y + c.j1;
    const int32_t fx = x + c.i0;

    const RowPrefetch prefetch(fb, fx, count, fy0, fy1);
    // Clipped once above: image rows [j0, j1) and columns [i0, i1) land inside
    // the framebuffer, so each row below is a whole span in both.
    for_rows(fb.parallel, fy0, fy1, count, [&](int32_t fy) {
        uint8_t* dst = fb.row(fy) + static_cast<size_t>(fx) * 4;
        const uint8_t* src = image.row(fy - y) + static_cast<size_t>(c.i0) * 4;
        prefetch.ahead(fy);
        blend_row(kernels, adjustment, dst, src, count);
    });
}

void draw_image_band(Framebuffer& fb, const Image& image, int32_t x, int32_t y,
                     Adjustment adjustment, int32_t band0, int32_t band1) {
    if (adjustment.kind == Adjustment::Kind::Alpha && adjustment.value <= 0)
        return; // every scaled opacity would be 0
    const Clip c = clip(fb, image, x, y);
    const int64_t h = image.height();
    const auto j0 = static_cast<int32_t>(std::clamp<int64_t>(int64_t{band0} - y, c.j0, h));
    const auto j1 = static_cast<int32_t>(std::clamp<int64_t>(int64_t{band1} - y, 0, c.j1));
    if (c.i1 <= c.i0 || j1 <= j0)
        return;
    const int32_t count = c.i1 - c.i0;
    const int32_t fx = x + c.i0;
    // Every form of a kernel gives the same bytes; on a few pixels the wide
    // ones only pay for setting up.
    const BlendKernels& kernels = count < 4 ? scalar_kernels() : blend_kernels();
    // Tall pictures ask for their rows ahead, as one image call does; for a
    // few rows the asking costs more than it saves.
    std::optional<RowPrefetch> prefetch;
    if (j1 - j0 > RowPrefetch::kRowsAhead)
        prefetch.emplace(fb, fx, count, y + j0, y + j1);
    // Clipped above: image rows [j0, j1) and columns [i0, i1) land inside the
    // band, so each row is a whole span in both.
    for (int32_t j = j0; j < j1; ++j) {
        if (prefetch)
            prefetch->ahead(y + j);
        uint8_t* dst = fb.row(y + j) + static_cast<size_t>(fx) * 4;
        const uint8_t* src = image.row(j) + static_cast<size_t>(c.i0) * 4;
        blend_row(kernels, adjustment, dst, src, count);
    }
}

} // namespace sys::video
