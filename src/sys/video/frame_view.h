// The one way the stages draw: a view of the frame being composed, that is
// the framebuffer and the origin the view's coordinates count from. Every
// operation moves its position from the view's origin to the framebuffer's,
// clips once to the frame and hands the rows to the blend kernels. The view
// holds no lock: the facade gives one out only while the frame may be drawn
// on, so an operation here has nothing to refuse and returns nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "sys/video/draw_list.h"
#include "sys/video/framebuffer.h"
#include "sys/video/image.h"
#include "sys/video/layer_grid.h"
#include "sys/video/text.h"

namespace sys::video {

class FrameView {
  public:
    // Origin at the top-left pixel: view coordinates are framebuffer pixels.
    explicit FrameView(Framebuffer& fb) : m_fb(&fb) {}

    // The same frame with its origin at pixel (width >> 1, height >> 1): the
    // facade's centre-origin coordinates.
    FrameView centred() const;

    int32_t width() const { return m_fb->width; }
    int32_t height() const { return m_fb->height; }

    // Every byte 0: black, fourth byte included.
    void clear() const { m_fb->clear(); }
    // A blended rectangle with inclusive corners in any order (`draw_rect`).
    void rect(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t colour) const;
    // A picture with its top-left at (x, y), blended with its colour adjusted
    // (`draw_image_adjusted`).
    void image(const Image& image, int64_t x, int64_t y,
               Adjustment adjustment = Adjustment::None()) const;
    // A text picture on a translucent black box whose top-left is (x, y)
    // (`draw_text_image`).
    void text_image(const Image& image, uint8_t box_alpha, int32_t margin, int64_t x,
                    int64_t y) const;
    // Renders and draws a text (`draw_text`); a text that cannot be rendered
    // draws nothing. Rendering allocates: texts drawn every frame are kept
    // as pictures and drawn with `text_image` instead.
    void text(const Font& font, std::string_view text, int32_t wrap_width, uint32_t colour,
              uint8_t box_alpha, int32_t margin, int64_t x, int64_t y) const;
    // Every item of a draw list, blended in its order as `image` would each
    // (`DrawList::draw`); the items' positions are in this view's coordinates.
    void images(const DrawList& list) const;
    // Every shown picture of a layer grid, blended in its order as `image`
    // would each (`draw_layer_grid`); its positions are in this view's
    // coordinates.
    void grid(const LayerGrid& grid) const;
    // The whole frame from a layer of its size composed before (every byte
    // copied, the fourth included); nothing when the sizes differ.
    void assign(const Framebuffer& layer) const;
    // Writes the colour bytes of a picture of `width` x `height` pixels
    // (rows top first, 4 bytes a pixel, no padding) with its top-left at
    // (x, y), keeping every pixel's fourth byte. No blend: for pictures
    // already composed over an opaque box.
    void put(std::span<const uint8_t> pixels, int32_t width, int32_t height, int64_t x,
             int64_t y) const;

  private:
    // View to framebuffer coordinates, saturated to 32 bits: a position far
    // off the frame stays off it instead of wrapping onto it.
    int32_t fb_x(int64_t x) const;
    int32_t fb_y(int64_t y) const;

    Framebuffer* m_fb;
    int32_t m_origin_x = 0;
    int32_t m_origin_y = 0;
};

} // namespace sys::video
