// The facade's text operations: resources forwarded as they are, drawing
// refused while the frame is locked and done through the frame view with its
// origin at the centre.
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
    const video::FrameView view = TRY(centred_frame());
    view.text(font, text, wrap_width, colour, box_alpha, margin, x, y);
    return {};
}

Res<void> System::draw_text_image(const Image& image, uint8_t box_alpha, int32_t margin, int32_t x,
                                  int32_t y) {
    const video::FrameView view = TRY(centred_frame());
    view.text_image(image, box_alpha, margin, x, y);
    return {};
}

} // namespace sys
