#include "sys/video/draw_list.h"

#include <algorithm>
#include <optional>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "base/saturate.h"
#include "sys/video/blend.h"
#include "sys/video/rows.h"

namespace sys::video {

namespace {

uint8_t byte_parameter(int32_t value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Where an item lands: its top-left in the framebuffer and the part of the
// picture inside the frame's columns, as `draw_image_adjusted` clips it
// (taken in 64 bits).
struct Placed {
    int32_t x, y, i0, i1;
};

Placed place(const Framebuffer& fb, const DrawItem& item, int32_t ox, int32_t oy) {
    const int32_t x = sat_i32(static_cast<i128>(item.x) + ox);
    const int32_t y = sat_i32(static_cast<i128>(item.y) + oy);
    const int64_t w = item.image->width();
    return {x, y, static_cast<int32_t>(std::clamp<int64_t>(-int64_t{x}, 0, w)),
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{fb.width} - x, 0, w))};
}

// The frame rows [band0, band1) of one item.
void draw_item(Framebuffer& fb, const DrawItem& item, int32_t ox, int32_t oy, int32_t band0,
               int32_t band1) {
    const Image& image = *item.image;
    const Adjustment adjustment = item.adjustment;
    if (adjustment.kind == Adjustment::Kind::Alpha && adjustment.value <= 0)
        return; // every scaled opacity would be 0
    const Placed p = place(fb, item, ox, oy);
    const int64_t h = image.height();
    const auto j0 = static_cast<int32_t>(std::clamp<int64_t>(int64_t{band0} - p.y, 0, h));
    const auto j1 = static_cast<int32_t>(std::clamp<int64_t>(int64_t{band1} - p.y, 0, h));
    if (p.i1 <= p.i0 || j1 <= j0)
        return;
    const int32_t count = p.i1 - p.i0;
    const int32_t fx = p.x + p.i0;
    const uint8_t k = byte_parameter(adjustment.value);
    // Every form of a kernel gives the same bytes; on a few pixels the wide
    // ones only pay for setting up.
    const BlendKernels& kernels = count < 4 ? scalar_kernels() : blend_kernels();
    // Tall pictures ask for their rows ahead, as one image call does; for a
    // few rows the asking costs more than it saves.
    std::optional<RowPrefetch> prefetch;
    if (j1 - j0 > RowPrefetch::kRowsAhead)
        prefetch.emplace(fb, fx, count, p.y + j0, p.y + j1);
    // Clipped above: image rows [j0, j1) and columns [i0, i1) land inside the
    // band, so each row is a whole span in both.
    for (int32_t j = j0; j < j1; ++j) {
        if (prefetch)
            prefetch->ahead(p.y + j);
        uint8_t* dst = fb.row(p.y + j) + static_cast<size_t>(fx) * 4;
        const uint8_t* src = image.row(j) + static_cast<size_t>(p.i0) * 4;
        switch (adjustment.kind) {
        case Adjustment::Kind::None:
            kernels.none(dst, src, count);
            break;
        case Adjustment::Kind::Alpha:
            kernels.alpha(dst, src, count, k);
            break;
        case Adjustment::Kind::Noise:
            kernels.noise(dst, src, count, k);
            break;
        case Adjustment::Kind::Luminance:
            kernels.luminance(dst, src, count, adjustment.value);
            break;
        }
    }
}

// The first row of band `b` of `bands` over a frame `height` rows high.
int32_t band_edge(int32_t height, size_t bands, size_t b) {
    return static_cast<int32_t>(int64_t{height} * static_cast<int64_t>(b) /
                                static_cast<int64_t>(bands));
}

} // namespace

void DrawList::draw(Framebuffer& fb, int32_t origin_x, int32_t origin_y) const {
    if (m_items.empty() || fb.height <= 0)
        return;
    // Bands of rows only pay on the pool when there is much to draw.
    constexpr size_t kItemsPerBand = 4096;
    if (!fb.parallel || m_items.size() < 2 * kItemsPerBand ||
        int64_t{fb.width} * fb.height < 2 * kPixelsPerTask) {
        for (const DrawItem& item : m_items)
            draw_item(fb, item, origin_x, origin_y, 0, fb.height);
        return;
    }
    // Two bands for each thread of the pool.
    const auto bands =
        static_cast<size_t>(std::clamp(2 * tbb::this_task_arena::max_concurrency(), 1, fb.height));
    if (!m_banded || m_banded_height != fb.height || m_banded_y != origin_y ||
        m_bands.size() != bands)
        sort_into_bands(fb.height, origin_y, bands);
    tbb::parallel_for(size_t{0}, bands, [&](size_t b) {
        for (const uint32_t i : m_bands[b])
            draw_item(fb, m_items[i], origin_x, origin_y, band_edge(fb.height, bands, b),
                      band_edge(fb.height, bands, b + 1));
    });
}

void DrawList::sort_into_bands(int32_t height, int32_t origin_y, size_t bands) const {
    const auto band_of = [&](int32_t row) {
        auto b = static_cast<size_t>(int64_t{row} * static_cast<int64_t>(bands) / height);
        while (b + 1 < bands && band_edge(height, bands, b + 1) <= row)
            ++b;
        while (b > 0 && band_edge(height, bands, b) > row)
            --b;
        return b;
    };
    m_bands.resize(bands);
    for (std::vector<uint32_t>& band : m_bands)
        band.clear();
    for (size_t i = 0; i < m_items.size(); ++i) {
        const DrawItem& item = m_items[i];
        const int32_t y = sat_i32(static_cast<i128>(item.y) + origin_y);
        const int64_t top = std::max<int64_t>(y, 0);
        const int64_t bottom = std::min<int64_t>(int64_t{y} + item.image->height(), height);
        if (top >= bottom)
            continue;
        for (size_t b = band_of(static_cast<int32_t>(top));
             b <= band_of(static_cast<int32_t>(bottom - 1)); ++b)
            m_bands[b].push_back(static_cast<uint32_t>(i));
    }
    m_banded = true;
    m_banded_height = height;
    m_banded_y = origin_y;
}

} // namespace sys::video
