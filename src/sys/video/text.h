// Text as pictures: a UTF-8 string rendered with a TrueType font into an
// Image, blended into the framebuffer over a translucent black box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "error.h"
#include "sys/video/font_context.h"
#include "sys/video/framebuffer.h"
#include "sys/video/image.h"

typedef struct _TTF_Font TTF_Font;

namespace sys::video {

// One opened font at one point size. It keeps a handle on the text engine so
// the engine cannot shut down while the font is open.
class Font {
  public:
    Font(TTF_Font* font, FontContextHandle context);
    ~Font();
    Font(Font&& other) noexcept;
    Font& operator=(Font&& other) noexcept;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Line height in pixels.
    int32_t height() const;
    TTF_Font* raw() const { return m_font; }

  private:
    TTF_Font* m_font = nullptr;
    FontContextHandle m_context;
};

// Opens "_/<file>" in the data folder `data` at `size` points (its low 16
// bits). The error is the engine's own text; callers add which font it was.
[[nodiscard]] Res<Font> load_font(const FontContextHandle& context, std::string_view data,
                                  const std::string& file, int32_t size);

// Renders `text` in `colour` (red in the low byte, then green, then blue; the
// top byte is ignored) into an image whose opacity is the glyph coverage.
// `wrap_width` < 1 renders one line, otherwise lines of at most that many
// pixels. The engine refuses some texts (an empty one among them); its error
// text is returned.
[[nodiscard]] Res<Image> make_text_image(const Font& font, std::string_view text,
                                         int32_t wrap_width, uint32_t colour);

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
