/*
 * Blends a list of pictures into a framebuffer, either in one pass on the calling thread or as
 * bands of rows on the work pool. For the pool, `sort_into_bands` records which items reach each
 * band, and `draw` uses that record again until the items, frame height, vertical origin or band
 * count change. Bands share no rows, so two tasks never write the same pixel.
 */
#include "sys/video/draw_list.h"

#include <algorithm>

#include <tbb/parallel_for.h>

#include "base/saturate.h"
#include "sys/video/rows.h"

namespace sys::video {

namespace {

// The frame rows [band0, band1) of one item, moved by the origin (saturated
// to 32 bits, as a view moves a position).
void draw_item(Framebuffer& fb, const DrawItem& item, int32_t ox, int32_t oy, int32_t band0,
               int32_t band1) {
    draw_image_band(fb, *item.image, sat_i32(static_cast<i128>(item.x) + ox),
                    sat_i32(static_cast<i128>(item.y) + oy), item.adjustment, band0, band1);
}

} // namespace

void DrawList::draw(Framebuffer& fb, int32_t origin_x, int32_t origin_y) const {
    if (m_items.empty() || fb.height <= 0)
        return;
    // Bands of rows only pay on the pool when there is much to draw.
    constexpr size_t kItemsPerBand = 4096;
    // With 8191 items the calling thread draws everything, however large the frame; from 8192 on,
    // the frame's area decides too.
    if (!fb.parallel || m_items.size() < 2 * kItemsPerBand ||
        int64_t{fb.width} * fb.height < 2 * kPixelsPerTask) {
        for (const DrawItem& item : m_items)
            draw_item(fb, item, origin_x, origin_y, 0, fb.height);
        return;
    }
    const size_t bands = band_count(fb.height);
    // The horizontal origin is not compared, because moving items sideways leaves them in the same
    // rows. Sorting ends before the tasks start, so they only read `m_bands`.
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
        // A proportional first guess: row 500 of 1080 with 8 bands gives 3. The loops below then
        // move it until it agrees with `band_edge`, whose rounding may differ.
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
        // Summed in 64 bits so that a saturated `y` cannot overflow. A picture 10 rows high at -3
        // covers rows 0 to 6.
        const int64_t bottom = std::min<int64_t>(int64_t{y} + item.image->height(), height);
        if (top >= bottom)
            continue;
        // `bottom` is exclusive, hence the - 1. Going through items by rising index keeps each
        // band in blending order.
        for (size_t b = band_of(static_cast<int32_t>(top));
             b <= band_of(static_cast<int32_t>(bottom - 1)); ++b)
            m_bands[b].push_back(static_cast<uint32_t>(i));
    }
    m_banded = true;
    m_banded_height = height;
    m_banded_y = origin_y;
}

} // namespace sys::video
