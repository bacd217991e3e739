/*
 * Measures a title by drawing it as the game would and taking the width of the resulting image.
 */
#include "app/title_width.h"

#include <memory>

#include "content/fontset.h"
#include "sys/options.h"
#include "sys/video/text.h"
#include "world/maze_check.h"

TitleWidth shipped_title_width(const sys::video::FontContextHandle& context,
                               std::string_view data) {
    Res<Fontset> fonts = Fontset::load_fonts(
        context, data, text_scale_for(Options{}.text_scale, kShippedFrameHeight));
    if (!fonts)
        return {};
    // `std::function` copies what it holds, so all copies of the measure share this one set of
    // fonts, freed with the last.
    auto shared = std::make_shared<Fontset>(std::move(*fonts));
    return [shared](const std::string& title) -> int32_t {
        const Res<sys::video::Image> image =
            sys::video::make_text_image(shared->get(FontSlot::MazeTitle), title, 0, 0xFFFFFF);
        return image ? image->width() : 0;
    };
}
