/*
 * Pairs a successful `TTF_Init` with one `TTF_Quit`, run when the last handle goes.
 */
#include "sys/video/font_context.h"

#include <SDL_ttf.h>

namespace sys::video {

Res<std::shared_ptr<FontContext>> FontContext::init() {
    if (TTF_WasInit())
        return err("the text engine is already running");
    if (TTF_Init() != 0)
        return err(TTF_GetError());
    // `std::make_shared` could not reach the private constructor.
    return std::shared_ptr<FontContext>(new FontContext());
}

FontContext::~FontContext() {
    TTF_Quit();
}

} // namespace sys::video
