#include "sys/video/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/folders.h"
#include "base/utf8.h"
#include "sys/sdl.h"
#include "sys/video/geom.h"

namespace sys::video {

Font::Font(TTF_Font* font, FontContextHandle context, int32_t size)
    : m_font(font), m_context(std::move(context)), m_size(size) {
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
    : m_font(std::exchange(other.m_font, nullptr)), m_context(std::move(other.m_context)),
      m_size(other.m_size) {}

Font& Font::operator=(Font&& other) noexcept {
    if (this != &other) {
        if (m_font != nullptr)
            TTF_CloseFont(m_font);
        m_font = std::exchange(other.m_font, nullptr);
        m_context = std::move(other.m_context);
        m_size = other.m_size;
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
    // The engine would open a FIFO by name and wait on it: it reads the file
    // through a stream that was opened without blocking and checked.
    Res<FilePtr> opened = open_within(path, file_bounds::kFont);
    if (!opened) {
        // The engine's own words for a file it cannot open; a file that is
        // there but is no regular file, or too large, gets the reason as well.
        std::string text = "Couldn't open " + path;
        if (opened.error() == kNotRegular || opened.error() == too_large(path, file_bounds::kFont))
            text += ": " + opened.error();
        return err(std::move(text));
    }
    SDL_RWops* stream = SDL_RWFromFP(opened->get(), SDL_TRUE);
    if (stream == nullptr)
        return err(SDL_GetError());
    static_cast<void>(opened->release()); // the stream owns it now, and the font the stream
    TTF_Font* font = TTF_OpenFontRW(stream, 1, points);
    if (font == nullptr)
        return err(TTF_GetError());
    return Font(font, context, size);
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

// The engine's description of its last failure, or ours where it gave none.
std::string engine_error(const Font& font) {
    const char* text = TTF_GetError();
    if (text != nullptr && text[0] != '\0')
        return text;
    return font.size() < 1 ? "font size must be positive" : "text renders to nothing";
}

// The width of one line of text in pixels; 0 for one that shows nothing.
Res<int32_t> line_width(const Font& font, const std::string& line) {
    int width = 0, height = 0;
    SDL_ClearError();
    if (TTF_SizeUTF8(font.raw(), line.c_str(), &width, &height) != 0)
        return err(engine_error(font));
    return std::max(width, 0);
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
    SDL_ClearError(); // an empty error below is then the engine's own silence
    SurfacePtr surface(wrap_width < 1
                           ? TTF_RenderUTF8_Blended(font.raw(), zero_terminated.c_str(), fg)
                           : TTF_RenderUTF8_Blended_Wrapped(font.raw(), zero_terminated.c_str(), fg,
                                                            static_cast<uint32_t>(wrap_width)));
    if (!surface)
        return err(engine_error(font));
    surface = TRY(as_argb8888(std::move(surface)));
    if (SDL_MUSTLOCK(surface.get()))
        return err("sdl surface requires locking");
    return image_from_surface(*surface);
}

Res<CentredLine> make_centred_line(const Font& font, std::string_view text, int32_t window,
                                   uint32_t colour) {
    // The engine reads a C string: a NUL ends the text there.
    const std::string line(text.substr(0, text.find('\0')));
    const int32_t width = TRY(line_width(font, line));
    if (width == 0)
        return CentredLine{};
    if (width <= window) {
        Image whole = TRY(make_text_image(font, line, 0, colour));
        const int32_t whole_width = whole.width();
        return CentredLine{std::move(whole), 0, whole_width};
    }
    // The window shows the line from `from` on. The characters wholly left
    // of it are skipped; the slice starts with the one that reaches into it
    // and ends with the one that reaches past its right edge.
    const int32_t from = (width >> 1) - (std::max(window, 0) >> 1);
    int skipped_width = 0, skipped = 0;
    SDL_ClearError();
    if (TTF_MeasureUTF8(font.raw(), line.c_str(), from, &skipped_width, &skipped) != 0)
        return err(engine_error(font));
    const std::string rest =
        line.substr(elementruncated(line, static_cast<size_t>(skipped)).size());
    int kept_width = 0, kept = 0;
    if (TTF_MeasureUTF8(font.raw(), rest.c_str(), window + (from - skipped_width), &kept_width,
                        &kept) != 0)
        return err(engine_error(font));
    const std::string slice = elementruncated(rest, static_cast<size_t>(kept) + 1);
    // Invisible characters alone in the window show nothing.
    if (TRY(line_width(font, slice)) == 0)
        return CentredLine{Image{}, skipped_width, width};
    return CentredLine{TRY(make_text_image(font, slice, 0, colour)), skipped_width, width};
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
    return std::string(utf8::head(text, count));
}
