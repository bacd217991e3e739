// The CPU-side framebuffer that every drawing operation writes into: rows top
// first, 4 bytes a pixel (blue, green, red, a fourth byte that is never
// shown), pitch width x 4 with no padding.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sys::video {

struct Framebuffer {
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    // Split drawing over rows on the work pool.
    bool parallel = false;

    // A new framebuffer is white: every byte 0xFF.
    static Framebuffer make(int32_t width, int32_t height, bool parallel) {
        Framebuffer fb;
        fb.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xFF);
        fb.width = width;
        fb.height = height;
        fb.parallel = parallel;
        return fb;
    }

    size_t pitch() const { return static_cast<size_t>(width) * 4; }
    uint8_t* row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * pitch(); }
    const uint8_t* row(int32_t y) const { return pixels.data() + static_cast<size_t>(y) * pitch(); }
    // Every byte 0: black, fourth byte included.
    void clear() { std::fill(pixels.begin(), pixels.end(), uint8_t{0}); }
};

} // namespace sys::video
