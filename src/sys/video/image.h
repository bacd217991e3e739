// Images: owned pictures in the framebuffer's byte order (blue, green, red,
// opacity), loading from the data directory, resampling, and the blended
// draws with their exact integer arithmetic.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "sys/video/framebuffer.h"

namespace sys::video {

class Image {
  public:
    Image() = default;

    // Reads "_/<path>" in the data folder `data` with the PNG decoder; every colour type and bit
    // depth ends as 8-bit blue, green, red, opacity. The error is the decoder's own description
    // (the operating system's for a file that cannot be read), with no context.
    [[nodiscard]] static Res<Image> load(std::string_view data, const std::string& path);
    // Decodes a whole PNG file held in memory, as `load` does.
    [[nodiscard]] static Res<Image> decode(std::span<const uint8_t> bytes);
    // Builds an image from bytes in the layout above; pixels.size() must be
    // width x height x 4 (a negative size counts as 0).
    static Image make(std::vector<uint8_t> pixels, int32_t width, int32_t height);

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    std::vector<uint8_t>& pixels() { return m_pixels; }
    const uint8_t* row(int32_t y) const {
        return m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width) * 4;
    }

    // A new image of the given size, resampled with fixed-point bilinear
    // weights (each direction's pair adds up to 255, the sum is shifted by 16,
    // so bright values come out a step or two darker). A negative size counts
    // as 0; an empty source gives a transparent black image.
    Image scaled_to_dims(int32_t width, int32_t height) const;

  private:
    std::vector<uint8_t> m_pixels;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// How an image's colour is altered while it is drawn.
struct Adjustment {
    enum class Kind { None, Alpha, Noise, Luminance };
    Kind kind = Kind::None;
    int32_t value = 0; // Alpha: k 0..255; Noise: n 0..255; Luminance: l in 8.8 fixed point

    static Adjustment None() { return {Kind::None, 0}; }
    static Adjustment Alpha(uint8_t k) { return {Kind::Alpha, k}; }
    static Adjustment Noise(uint8_t n) { return {Kind::Noise, n}; }
    static Adjustment Luminance(int32_t l) { return {Kind::Luminance, l}; }
};

// Blends `image` with its top-left pixel at framebuffer pixel (x, y), clipped
// to the framebuffer; rows go to the work pool when the framebuffer is
// parallel and the area is large. Every colour byte becomes
// (old x (256 - a) + v x a) >> 8 with v and a the adjusted source byte and
// opacity; the fourth byte is never written.
void draw_image_adjusted(Framebuffer& fb, const Image& image, int32_t x, int32_t y,
                         Adjustment adjustment);
// The frame rows [band0, band1) of `draw_image_adjusted`, on the calling
// thread: the same bytes in those rows. Draw lists and layer grids cut the
// frame into bands that run on the work pool and call this per picture.
void draw_image_band(Framebuffer& fb, const Image& image, int32_t x, int32_t y,
                     Adjustment adjustment, int32_t band0, int32_t band1);
inline void draw_image(Framebuffer& fb, const Image& image, int32_t x, int32_t y) {
    draw_image_adjusted(fb, image, x, y, Adjustment::None());
}
inline void draw_image_with_alpha(Framebuffer& fb, const Image& image, int32_t x, int32_t y,
                                  uint8_t k) {
    draw_image_adjusted(fb, image, x, y, Adjustment::Alpha(k));
}
inline void draw_image_noised(Framebuffer& fb, const Image& image, int32_t x, int32_t y,
                              uint8_t n) {
    draw_image_adjusted(fb, image, x, y, Adjustment::Noise(n));
}
inline void draw_image_luminated(Framebuffer& fb, const Image& image, int32_t x, int32_t y,
                                 int32_t l) {
    draw_image_adjusted(fb, image, x, y, Adjustment::Luminance(l));
}

} // namespace sys::video
