// A reference canvas for the overlay stages' tests: the expected frame is
// composed here from the pixel rules alone (a white frame, opaque or
// translucent rectangles, pictures blended by their own opacity), then
// compared byte for byte with what the stage drew. Text pictures come from
// the text engine; where they go and how they are blended is worked out here.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "stage_fixture.h"
#include "sys/video/framebuffer.h"
#include "sys/video/image.h"

namespace hud_test {

struct Rgb {
    uint8_t r, g, b;
};

class Canvas {
  public:
    // A new frame: every byte 0xFF, as the video subsystem makes it.
    Canvas(int32_t width, int32_t height)
        : m_width(width), m_height(height),
          m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xFF) {}

    // An inclusive rectangle in framebuffer coordinates, corners in order,
    // blended with opacity `a`.
    void rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb colour, uint32_t a) {
        for (int32_t y = std::max(y0, 0); y <= std::min(y1, m_height - 1); ++y)
            for (int32_t x = std::max(x0, 0); x <= std::min(x1, m_width - 1); ++x) {
                uint8_t* p = at(x, y);
                p[0] = stage::blend(p[0], colour.b, a);
                p[1] = stage::blend(p[1], colour.g, a);
                p[2] = stage::blend(p[2], colour.r, a);
            }
    }

    // A picture with its top-left at (x, y), each pixel blended by its own opacity.
    void image(const sys::video::Image& image, int32_t x, int32_t y) {
        for (int32_t j = 0; j < image.height(); ++j)
            for (int32_t i = 0; i < image.width(); ++i) {
                if (x + i < 0 || x + i >= m_width || y + j < 0 || y + j >= m_height)
                    continue;
                const uint8_t* s = image.row(j) + static_cast<size_t>(i) * 4;
                uint8_t* p = at(x + i, y + j);
                for (int c = 0; c < 3; ++c)
                    p[c] = stage::blend(p[c], s[c], s[3]);
            }
    }

    // A text picture on a black box of its own size with opacity `box_alpha`.
    void text(const sys::video::Image& image, int32_t x, int32_t y, uint32_t box_alpha) {
        rect(x, y, x + image.width() - 1, y + image.height() - 1, Rgb{0, 0, 0}, box_alpha);
        this->image(image, x, y);
    }

    // Passes when the framebuffer holds exactly this frame; otherwise names
    // the first pixel that differs and how many do.
    ::testing::AssertionResult matches(const sys::video::Framebuffer& fb) const {
        if (fb.width != m_width || fb.height != m_height)
            return ::testing::AssertionFailure() << "frame size differs";
        size_t differing = 0;
        std::string first;
        for (int32_t y = 0; y < m_height; ++y)
            for (int32_t x = 0; x < m_width; ++x) {
                const uint8_t* want = at(x, y);
                const uint8_t* got = fb.row(y) + static_cast<size_t>(x) * 4;
                if (std::equal(want, want + 4, got))
                    continue;
                if (differing++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): want " +
                            bytes(want) + ", got " + bytes(got);
            }
        if (differing == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << differing << " pixels differ, the first at " << first;
    }

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }

  private:
    static std::string bytes(const uint8_t* p) {
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) +
               "," + std::to_string(p[3]);
    }
    uint8_t* at(int32_t x, int32_t y) {
        return m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
    }
    const uint8_t* at(int32_t x, int32_t y) const {
        return m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
    }

    int32_t m_width;
    int32_t m_height;
    std::vector<uint8_t> m_pixels;
};

// Makes the framebuffer white again, as a new one is.
inline void whiten(sys::video::Framebuffer& fb) {
    std::fill(fb.pixels.begin(), fb.pixels.end(), uint8_t{0xFF});
}

} // namespace hud_test
