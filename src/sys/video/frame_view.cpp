/*
 * Carries drawing calls from a view's coordinates to the framebuffer. Single shapes, pictures and
 * texts get their position through `fb_x` and `fb_y`, while lists and grids are handed the origin
 * instead. `assign` ignores the origin, and `put` clips and copies its pixels here. The view keeps
 * only a pointer, so the framebuffer must outlive it, and const methods still change the pixels.
 */
#include "sys/video/frame_view.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "base/saturate.h"
#include "sys/video/geom.h"

namespace sys::video {

namespace {

// Four pixels in one vector, for the copy in `put`: the compiler turns these
// into plain 16-byte loads, masks and stores on every target.
using PixelLanes = uint32_t __attribute__((vector_size(16)));

} // namespace

FrameView FrameView::centred() const {
    // Starts from the framebuffer, not from this view, so centring a centred view does not shift
    // it twice. A 641 x 480 frame gets the origin (320, 240).
    FrameView view(*m_fb);
    view.m_origin_x = m_fb->width >> 1;
    view.m_origin_y = m_fb->height >> 1;
    return view;
}

int32_t FrameView::fb_x(int64_t x) const {
    // The sum is taken in 128 bits because a 64-bit position plus the origin could overflow before
    // it is saturated.
    return sat_i32(static_cast<i128>(x) + m_origin_x);
}

int32_t FrameView::fb_y(int64_t y) const {
    return sat_i32(static_cast<i128>(y) + m_origin_y);
}

void FrameView::rect(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t colour) const {
    draw_rect(*m_fb, fb_x(x0), fb_y(y0), fb_x(x1), fb_y(y1), colour);
}

void FrameView::image(const Image& image, int64_t x, int64_t y, Adjustment adjustment) const {
    draw_image_adjusted(*m_fb, image, fb_x(x), fb_y(y), adjustment);
}

void FrameView::images(const DrawList& list) const {
    list.draw(*m_fb, m_origin_x, m_origin_y);
}

void FrameView::grid(const LayerGrid& grid) const {
    draw_layer_grid(*m_fb, grid, m_origin_x, m_origin_y);
}

void FrameView::assign(const Framebuffer& layer) const {
    // `std::copy` checks no bounds; equal sizes keep it inside the destination.
    if (layer.width != m_fb->width || layer.height != m_fb->height)
        return;
    std::copy(layer.pixels.begin(), layer.pixels.end(), m_fb->pixels.begin());
}

void FrameView::text_image(const Image& image, uint8_t box_alpha, int32_t margin, int64_t x,
                           int64_t y) const {
    draw_text_image(*m_fb, image, box_alpha, margin, fb_x(x), fb_y(y));
}

void FrameView::text(const Font& font, std::string_view text, int32_t wrap_width, uint32_t colour,
                     uint8_t box_alpha, int32_t margin, int64_t x, int64_t y) const {
    draw_text(*m_fb, font, text, wrap_width, colour, box_alpha, margin, fb_x(x), fb_y(y));
}

void FrameView::put(std::span<const uint8_t> pixels, int32_t width, int32_t height, int64_t x,
                    int64_t y) const {
    static_assert(std::endian::native == std::endian::little,
                  "the framebuffer's fourth byte is the high byte of a pixel word");
    constexpr uint32_t kFourthByte = 0xFF000000u;
    assert(pixels.size() == static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4 &&
           "a picture holds width x height pixels of 4 bytes");
    Framebuffer& fb = *m_fb;
    const int64_t left = fb_x(x), top = fb_y(y);
    // A picture 100 pixels wide at left = -30 gives x0 = 0 and x1 = 70, and its rows are then read
    // from column 30. A negative width leaves x0 >= x1 and draws nothing.
    const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(left + width, fb.width);
    const int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(top + height, fb.height);
    if (x0 >= x1 || y0 >= y1)
        return;
    // Clipped above: every pixel below lies inside both the picture and the frame.
    const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
    for (int64_t fy = y0; fy < y1; ++fy) {
        uint8_t* dst = fb.row(static_cast<int32_t>(fy)) + static_cast<size_t>(x0) * 4;
        const uint8_t* src =
            pixels.data() + static_cast<size_t>((fy - top) * width + (x0 - left)) * 4;
        size_t i = 0;
        // A span of 7 pixels is 28 bytes: one step of 16 here, then three single pixels in the
        // loop below.
        for (; i + sizeof(PixelLanes) <= bytes; i += sizeof(PixelLanes)) {
            PixelLanes d, t;
            // `memcpy` because a span may start at an address that is not a multiple of 16.
            std::memcpy(&d, dst + i, sizeof d);
            std::memcpy(&t, src + i, sizeof t);
            // The fourth byte comes from the frame, the other three from the picture: 0x11223344
            // under 0xAABBCCDD becomes 0x11BBCCDD.
            d = (d & kFourthByte) | (t & ~kFourthByte);
            std::memcpy(dst + i, &d, sizeof d);
        }
        for (; i < bytes; i += 4) {
            uint32_t d, t;
            std::memcpy(&d, dst + i, 4);
            std::memcpy(&t, src + i, 4);
            d = (d & kFourthByte) | (t & ~kFourthByte);
            std::memcpy(dst + i, &d, 4);
        }
    }
}

} // namespace sys::video
