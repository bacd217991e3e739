// Rectangle blending at framebuffer level: corners, clipping, the blend
// arithmetic, and the parallel path giving the serial path's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "sys/video/geom.h"

using sys::video::draw_rect;
using sys::video::Framebuffer;

namespace {

Framebuffer black(int32_t w, int32_t h, bool parallel = false) {
    Framebuffer fb = Framebuffer::make(w, h, parallel);
    fb.clear();
    return fb;
}

// Which pixels a draw changed, as a w x h mask of 0/1.
std::vector<int> changed(const Framebuffer& before, const Framebuffer& after) {
    std::vector<int> mask(static_cast<size_t>(before.width * before.height));
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = before.pixels[i * 4] != after.pixels[i * 4];
    return mask;
}

} // namespace

TEST(Geom, CornersInEitherOrderCoverTheSamePixels) {
    Framebuffer a = black(16, 16), b = black(16, 16);
    draw_rect(a, 5, 5, 10, 10, 0xff0000ffu);
    draw_rect(b, 10, 10, 5, 5, 0xff0000ffu);
    EXPECT_EQ(a.pixels, b.pixels);
    const Framebuffer zero = black(16, 16);
    const auto mask = changed(zero, a);
    int count = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 5 && x <= 10 && y >= 5 && y <= 10;
            EXPECT_EQ(mask[y * 16 + x], inside ? 1 : 0) << x << "," << y;
            count += mask[y * 16 + x];
        }
    EXPECT_EQ(count, 36);
}

TEST(Geom, Clipping) {
    struct Case {
        int32_t x0, y0, x1, y1;
        int expected; // pixels changed on an 8 x 4 frame
    };
    const Case cases[] = {
        {-50, -50, -1, 3, 0},                             // all columns negative
        {-50, 0, 0, 0, 1},                                // only pixel (0, 0)
        {8, 0, 20, 3, 0},                                 // starts at the right edge
        {0, 4, 7, 9, 0},                                  // starts below the bottom
        {-5, -5, 100, 100, 32},                           // covers everything
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 32}, // extreme corners do not wrap
        {6, 2, 6, 2, 1},
    };
    for (const Case& c : cases) {
        Framebuffer fb = black(8, 4);
        const Framebuffer before = fb;
        draw_rect(fb, c.x0, c.y0, c.x1, c.y1, 0xffffffffu);
        int count = 0;
        for (int v : changed(before, fb))
            count += v;
        EXPECT_EQ(count, c.expected) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

TEST(Geom, BlendArithmetic) {
    struct Case {
        uint8_t before;
        uint32_t colour;
        uint8_t b, g, r;
    };
    const Case cases[] = {
        {0, 0xff0000ffu, 254, 0, 0},       // opaque bright blue over black: one step short
        {0, 0xff000080u, 127, 0, 0},       // blue 255 at opacity 128 over black
        {200, 0x10203000u, 200, 200, 200}, // opacity 0 changes nothing
        {255, 0xffffffffu, 255, 255, 255}, // white over white stays white
        {100, 0x00000080u, 50, 50, 50},    // black at half opacity halves
    };
    for (const Case& c : cases) {
        Framebuffer fb = Framebuffer::make(1, 1, false);
        std::fill(fb.pixels.begin(), fb.pixels.end(), c.before);
        fb.pixels[3] = 77;
        draw_rect(fb, 0, 0, 0, 0, c.colour);
        EXPECT_EQ(fb.pixels[0], c.b) << std::hex << c.colour;
        EXPECT_EQ(fb.pixels[1], c.g) << std::hex << c.colour;
        EXPECT_EQ(fb.pixels[2], c.r) << std::hex << c.colour;
        EXPECT_EQ(fb.pixels[3], 77) << "the fourth byte is never written";
    }
}

TEST(Geom, ParallelMatchesSerial) {
    std::mt19937 rng(7);
    Framebuffer serial = Framebuffer::make(1920, 1080, false);
    for (auto& byte : serial.pixels)
        byte = static_cast<uint8_t>(rng());
    Framebuffer parallel = serial;
    parallel.parallel = true;
    const uint32_t colours[] = {0x11223344u, 0xfefefe01u, 0x808080ffu};
    for (uint32_t colour : colours) {
        draw_rect(serial, -10, 3, 1925, 1070, colour);
        draw_rect(parallel, -10, 3, 1925, 1070, colour);
        draw_rect(serial, 5, 5, 70, 70, colour);
        draw_rect(parallel, 5, 5, 70, 70, colour);
    }
    EXPECT_EQ(serial.pixels, parallel.pixels);
}
