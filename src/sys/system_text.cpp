// The facade's text operations: resources forwarded as they are, drawing
// refused while the frame is locked and moved from centre-origin to
// framebuffer coordinates.
#include "sys/system.h"

namespace sys {

Res<Font> System::load_font(const std::string& file, int32_t size) const {
    return video::load_font(m_video.font_context_rclone(), m_folders.data, file, size);
}

Res<Image> System::make_text_image(const Font& font, std::string_view text, int32_t wrap_width,
                                   uint32_t colour) const {
    return video::make_text_image(font, text, wrap_width, colour);
}

Res<void> System::draw_text(const Font& font, std::string_view text, int32_t wrap_width,
                            uint32_t colour, uint8_t box_alpha, int32_t margin, int32_t x,
                            int32_t y) {
    if (m_draw_locked)
        return err("draw locked");
    video::draw_text(m_video.framebuffer(), font, text, wrap_width, colour, box_alpha, margin,
                     fb_x(x), fb_y(y));
    return {};
}

Res<void> System::draw_text_image(const Image& image, uint8_t box_alpha, int32_t margin, int32_t x,
                                  int32_t y) {
    if (m_draw_locked)
        return err("draw locked");
    video::draw_text_image(m_video.framebuffer(), image, box_alpha, margin, fb_x(x), fb_y(y));
    return {};
}

} // namespace sys
