#include "sys/video/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "folders.h"
#include "sys/sdl.h"
#include "sys/video/geom.h"

namespace sys::video {

Font::Font(TTF_Font* font, FontContextHandle context)
    : m_font(font), m_context(std::move(context)) {
    assert(m_font != nullptr && "a Font is made only from a font the engine opened");
    assert(m_context != nullptr && "a Font needs the text engine to stay up while it is open");
}

// The font is closed in the body, before the member handle on the engine is
// released: the engine may shut down with that handle.
Font::~Font() {
    if (m_font != nullptr)
        TTF_CloseFont(m_font);
}

Font::Font(Font&& other) noexcept
    : m_font(std::exchange(other.m_font, nullptr)), m_context(std::move(other.m_context)) {}

Font& Font::operator=(Font&& other) noexcept {
    if (this != &other) {
        if (m_font != nullptr)
            TTF_CloseFont(m_font);
        m_font = std::exchange(other.m_font, nullptr);
        m_context = std::move(other.m_context);
    }
    return *this;
}

int32_t Font::height() const {
    return TTF_FontHeight(m_font);
}

Res<Font> load_font(const FontContextHandle& context, std::string_view data,
                    const std::string& file, int32_t size) {
    const std::string path = in_folder(data, "_/" + file);
    // The engine takes the point size as an unsigned 16-bit value.
    const uint16_t points = static_cast<uint16_t>(size);
    TTF_Font* font = TTF_OpenFont(path.c_str(), points);
    if (font == nullptr)
        return err(TTF_GetError());
    return Font(font, context);
}

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The engine's blended output is ARGB8888, whose bytes on a little-endian
// machine are blue, green, red, opacity: the image layout. Anything else is
// converted so the copy below can stay a plain row copy.
Res<SurfacePtr> as_argb8888(SurfacePtr surface) {
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888)
        return surface;
    SurfacePtr converted(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted)
        return err(sdl_error());
    return converted;
}

// Copies `width` x 4 bytes of every row, stepping by the surface's pitch:
// the engine pads its rows, the image has no padding.
Image image_from_surface(const SDL_Surface& surface) {
    const int32_t width = surface.w, height = surface.h;
    const size_t row_bytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(row_bytes * static_cast<size_t>(height));
    const auto* src = static_cast<const uint8_t*>(surface.pixels);
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * row_bytes,
                    src + static_cast<size_t>(y) * static_cast<size_t>(surface.pitch), row_bytes);
    return Image::make(std::move(pixels), width, height);
}

// Keeps a computed position inside a range where the drawing code's own
// `x + width` cannot overflow; positions this far out are off screen anyway.
int32_t clamp_position(int64_t value) {
    constexpr int64_t limit = int64_t{1} << 30;
    return static_cast<int32_t>(std::clamp(value, -limit, limit));
}

} // namespace

Res<Image> make_text_image(const Font& font, std::string_view text, int32_t wrap_width,
                           uint32_t colour) {
    const SDL_Color fg{static_cast<uint8_t>(colour & 0xFF),
                       static_cast<uint8_t>((colour >> 8) & 0xFF),
                       static_cast<uint8_t>((colour >> 16) & 0xFF), 255};
    const std::string zero_terminated(text);
    SurfacePtr surface(wrap_width < 1
                           ? TTF_RenderUTF8_Blended(font.raw(), zero_terminated.c_str(), fg)
                           : TTF_RenderUTF8_Blended_Wrapped(font.raw(), zero_terminated.c_str(), fg,
                                                            static_cast<uint32_t>(wrap_width)));
    if (!surface)
        return err(TTF_GetError());
    surface = TRY(as_argb8888(std::move(surface)));
    if (SDL_MUSTLOCK(surface.get()))
        return err("sdl surface requires locking");
    return image_from_surface(*surface);
}

void draw_text_image(Framebuffer& fb, const Image& image, uint8_t box_alpha, int32_t margin,
                     int32_t x, int32_t y) {
    // 64-bit sums: a large margin must not wrap the box's far corner around.
    const int64_t box_x1 = int64_t{x} + image.width() + 2 * int64_t{margin} - 1;
    const int64_t box_y1 = int64_t{y} + image.height() + 2 * int64_t{margin} - 1;
    draw_rect(fb, clamp_position(x), clamp_position(y), clamp_position(box_x1),
              clamp_position(box_y1), box_alpha);
    draw_image(fb, image, clamp_position(int64_t{x} + margin), clamp_position(int64_t{y} + margin));
}

void draw_text(Framebuffer& fb, const Font& font, std::string_view text, int32_t wrap_width,
               uint32_t colour, uint8_t box_alpha, int32_t margin, int32_t x, int32_t y) {
    // A text that cannot be rendered (the engine refuses an empty one) is
    // simply not drawn: callers draw changing texts every frame and have
    // nothing better to show.
    Res<Image> image = make_text_image(font, text, wrap_width, colour);
    if (image)
        draw_text_image(fb, *image, box_alpha, margin, x, y);
}

} // namespace sys::video

std::string elementruncated(std::string_view text, size_t count) {
    // A character starts at every byte that is not a UTF-8 continuation byte
    // (10xxxxxx); the cut falls before the start of character `count` + 1.
    size_t starts = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80;
        if (!continuation && starts++ == count)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}
