// The facade's image draws: refused while the drawing lock is set, else moved
// from centre-origin to framebuffer coordinates and handed to video.
#include "sys/system.h"

namespace sys {

Res<void> System::draw_image(const Image& image, int32_t x, int32_t y) {
    if (m_draw_locked)
        return err("draw locked");
    video::draw_image(m_video.framebuffer(), image, fb_x(x), fb_y(y));
    return {};
}

Res<void> System::draw_image_with_alpha(const Image& image, int32_t x, int32_t y, uint8_t alpha) {
    if (m_draw_locked)
        return err("draw locked");
    video::draw_image_with_alpha(m_video.framebuffer(), image, fb_x(x), fb_y(y), alpha);
    return {};
}

Res<void> System::draw_image_noised(const Image& image, int32_t x, int32_t y, uint8_t noise) {
    if (m_draw_locked)
        return err("draw locked");
    video::draw_image_noised(m_video.framebuffer(), image, fb_x(x), fb_y(y), noise);
    return {};
}

Res<void> System::draw_image_luminated(const Image& image, int32_t x, int32_t y,
                                       int32_t luminance) {
    if (m_draw_locked)
        return err("draw locked");
    video::draw_image_luminated(m_video.framebuffer(), image, fb_x(x), fb_y(y), luminance);
    return {};
}

} // namespace sys
