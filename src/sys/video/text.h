// Text as pictures: a UTF-8 string rendered with a TrueType font into an
// Image, blended into the framebuffer over a translucent black box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "sys/video/font_context.h"
#include "sys/video/framebuffer.h"
#include "sys/video/image.h"

typedef struct _TTF_Font TTF_Font;

namespace sys::video {

// One opened font at one point size. It keeps a handle on the text engine so
// the engine cannot shut down while the font is open.
class Font {
  public:
    // `size` is the point size as it was asked for, kept for error texts.
    Font(TTF_Font* font, FontContextHandle context, int32_t size);
    ~Font();
    Font(Font&& other) noexcept;
    Font& operator=(Font&& other) noexcept;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Line height in pixels.
    int32_t height() const;
    TTF_Font* raw() const { return m_font; }
    int32_t size() const { return m_size; }

  private:
    TTF_Font* m_font = nullptr;
    FontContextHandle m_context;
    int32_t m_size = 0;
};

// Opens "_/<file>" in the data folder `data` at `size` points (its low 16
// bits). Only a regular file is opened (see `open_regular`). The error is
// the engine's own text; callers add which font it was.
[[nodiscard]] Res<Font> load_font(const FontContextHandle& context, std::string_view data,
                                  const std::string& file, int32_t size);

// Renders `text` in `colour` (red in the low byte, then green, then blue; the
// top byte is ignored) into an image whose opacity is the glyph coverage.
// `wrap_width` < 1 renders one line, otherwise lines of at most that many
// pixels. The engine refuses some texts (an empty one among them); its error
// text is returned, or, where the engine gives none, "font size must be
// positive" for a font opened at a size below 1 and "text renders to
// nothing" otherwise.
[[nodiscard]] Res<Image> make_text_image(const Font& font, std::string_view text,
                                         int32_t wrap_width, uint32_t colour);

// One line of text as far as a window `window` pixels wide, centred on the
// line, shows it: `image` holds the characters that reach into the window,
// `left` is the x of its left edge within the whole line and `line_width`
// the whole line's width. A line that fits is rendered whole (`left` 0), so
// that only a line wider than the window costs less than its full picture.
// A line that renders to nothing (empty, only invisible characters, or a NUL
// first, which ends the text for the engine) gives an empty image.
struct CentredLine {
    Image image;
    int32_t left = 0;
    int32_t line_width = 0;
};
[[nodiscard]] Res<CentredLine> make_centred_line(const Font& font, std::string_view text,
                                                 int32_t window, uint32_t colour);

// Darkens the box from (x, y) to (x + w + 2 margin - 1, y + h + 2 margin - 1)
// with black at opacity `box_alpha`, then draws the image at
// (x + margin, y + margin). Clipped to the framebuffer like every draw.
void draw_text_image(Framebuffer& fb, const Image& image, uint8_t box_alpha, int32_t margin,
                     int32_t x, int32_t y);

// make_text_image then draw_text_image; a text that cannot be rendered draws nothing.
void draw_text(Framebuffer& fb, const Font& font, std::string_view text, int32_t wrap_width,
               uint32_t colour, uint8_t box_alpha, int32_t margin, int32_t x, int32_t y);

} // namespace sys::video

// The first `count` characters (code points) of a UTF-8 text, or all of it.
std::string elementruncated(std::string_view text, size_t count);
