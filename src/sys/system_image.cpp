// The facade's image draws: refused while the drawing lock is set, else drawn
// through the frame view with its origin at the centre.
#include "sys/system.h"

namespace sys {

using video::Adjustment;

Res<void> System::draw_image(const Image& image, int32_t x, int32_t y) {
    const video::FrameView view = TRY(centred_frame());
    view.image(image, x, y);
    return {};
}

Res<void> System::draw_image_with_alpha(const Image& image, int32_t x, int32_t y, uint8_t alpha) {
    const video::FrameView view = TRY(centred_frame());
    view.image(image, x, y, Adjustment::Alpha(alpha));
    return {};
}

Res<void> System::draw_image_noised(const Image& image, int32_t x, int32_t y, uint8_t noise) {
    const video::FrameView view = TRY(centred_frame());
    view.image(image, x, y, Adjustment::Noise(noise));
    return {};
}

Res<void> System::draw_image_luminated(const Image& image, int32_t x, int32_t y,
                                       int32_t luminance) {
    const video::FrameView view = TRY(centred_frame());
    view.image(image, x, y, Adjustment::Luminance(luminance));
    return {};
}

} // namespace sys
