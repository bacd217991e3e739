// The frame view: where its origin puts a drawing, positions near the ends of
// the coordinate range staying off the frame, and the unblended copy of
// composed pictures, clipped at every edge, checked against a plain per-pixel
// reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "sys/video/frame_view.h"

using sys::video::Framebuffer;
using sys::video::FrameView;
using sys::video::Image;

namespace {

constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

Framebuffer black(int32_t w, int32_t h) {
    Framebuffer fb = Framebuffer::make(w, h, false);
    fb.clear();
    return fb;
}

// The (x, y) of every pixel whose blue byte is not 0, in reading order.
std::vector<std::pair<int32_t, int32_t>> lit(const Framebuffer& fb) {
    std::vector<std::pair<int32_t, int32_t>> pixels;
    for (int32_t y = 0; y < fb.height; ++y)
        for (int32_t x = 0; x < fb.width; ++x)
            if (fb.row(y)[x * 4] != 0)
                pixels.emplace_back(x, y);
    return pixels;
}

// One opaque white pixel.
Image dot() {
    return Image::make({255, 255, 255, 255}, 1, 1);
}

} // namespace

TEST(FrameView, OriginPlacesEveryOperation) {
    struct Case {
        const char* name;
        bool centred;
        int64_t x, y;
        std::vector<std::pair<int32_t, int32_t>> lit;
    };
    // An 8 x 4 frame (centre pixel (4, 2)) and a 7 x 5 one (centre (3, 2)).
    const Case cases[] = {
        {"top-left origin", false, 0, 0, {{0, 0}}},
        {"top-left, last pixel", false, 7, 3, {{7, 3}}},
        {"centred origin", true, 0, 0, {{4, 2}}},
        {"centred, first pixel", true, -4, -2, {{0, 0}}},
        {"centred, past the right edge", true, 4, 0, {}},
        {"far right does not wrap onto the frame", true, kMax32, 0, {}},
        {"far left does not wrap onto the frame", true, kMin32 - 1, 0, {}},
        {"beyond 32 bits stays off", false, int64_t{1} << 40, -(int64_t{1} << 40), {}},
    };
    for (const Case& c : cases) {
        Framebuffer by_rect = black(8, 4), by_image = black(8, 4), by_text = black(8, 4);
        const auto view = [&](Framebuffer& fb) {
            return c.centred ? FrameView(fb).centred() : FrameView(fb);
        };
        view(by_rect).rect(c.x, c.y, c.x, c.y, 0xffffffffu);
        view(by_image).image(dot(), c.x, c.y);
        view(by_text).text_image(dot(), 0, 0, c.x, c.y);
        EXPECT_EQ(lit(by_rect), c.lit) << c.name;
        EXPECT_EQ(lit(by_image), c.lit) << c.name;
        EXPECT_EQ(lit(by_text), c.lit) << c.name;
    }
    Framebuffer odd = black(7, 5);
    FrameView(odd).centred().rect(0, 0, 0, 0, 0xffffffffu);
    EXPECT_EQ(lit(odd), (std::vector<std::pair<int32_t, int32_t>>{{3, 2}}))
        << "the centre is found by halving down";
}

TEST(FrameView, RectWithCornersFarOutCoversTheWholeFrame) {
    Framebuffer fb = black(8, 4);
    FrameView(fb).centred().rect(kMin32, kMin32, kMax32, kMax32, 0xffffffffu);
    EXPECT_EQ(lit(fb).size(), 32u);
}

TEST(FrameView, PutCopiesColourBytesClippedAtEveryEdge) {
    // A 7 x 3 picture, wide enough for one run of four pixels and a tail of
    // three, with a distinct value in every byte; its fourth bytes are not 0
    // and must not reach the frame.
    constexpr int32_t kW = 7, kH = 3;
    std::vector<uint8_t> picture(kW * kH * 4);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<uint8_t>(i + 1);
    struct Case {
        const char* name;
        int64_t x, y;
    };
    const Case cases[] = {
        {"inside", 2, 1},           {"cut on the left", -3, 2},  {"cut on the right", 6, 0},
        {"cut at the top", 1, -2},  {"cut at the bottom", 3, 4}, {"wider than the frame", -1, -1},
        {"off to the left", -7, 0}, {"off below", 0, 6},         {"far off", kMax32, kMin32},
    };
    for (const Case& c : cases) {
        // A 10 x 6 frame whose every byte differs, fourth bytes included.
        Framebuffer fb = Framebuffer::make(10, 6, false);
        for (size_t i = 0; i < fb.pixels.size(); ++i)
            fb.pixels[i] = static_cast<uint8_t>(200 - i % 97);
        Framebuffer want = fb;
        for (int32_t j = 0; j < kH; ++j)
            for (int32_t i = 0; i < kW; ++i) {
                const int64_t x = c.x + i, y = c.y + j;
                if (x < 0 || x >= fb.width || y < 0 || y >= fb.height)
                    continue;
                uint8_t* p = want.row(static_cast<int32_t>(y)) + x * 4;
                for (int b = 0; b < 3; ++b)
                    p[b] = picture[(j * kW + i) * 4 + b];
            }
        FrameView(fb).put(picture, kW, kH, c.x, c.y);
        EXPECT_EQ(fb.pixels, want.pixels) << c.name;
    }
}
