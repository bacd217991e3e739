#include "sys/sdl.h"

namespace sys {

Res<std::shared_ptr<SdlContext>> SdlContext::init() {
    // The game handles SIGINT and SIGTERM itself (sys/signals): SDL would
    // turn them into a quit event that cannot be told from the close button.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(0) != 0)
        return err(sdl_error());
    return std::shared_ptr<SdlContext>(new SdlContext());
}

SdlContext::~SdlContext() {
    SDL_Quit();
}

Res<SdlSubsystem> SdlSubsystem::init(SdlHandle sdl, uint32_t flags) {
    if (SDL_InitSubSystem(flags) != 0)
        return err(sdl_error());
    return SdlSubsystem(std::move(sdl), flags);
}

SdlSubsystem::SdlSubsystem(SdlSubsystem&& other) noexcept
    : m_sdl(std::move(other.m_sdl)), m_flags(other.m_flags) {
    other.m_flags = 0;
}

SdlSubsystem& SdlSubsystem::operator=(SdlSubsystem&& other) noexcept {
    if (this != &other) {
        if (m_flags)
            SDL_QuitSubSystem(m_flags);
        m_sdl = std::move(other.m_sdl);
        m_flags = other.m_flags;
        other.m_flags = 0;
    }
    return *this;
}

SdlSubsystem::~SdlSubsystem() {
    if (m_flags)
        SDL_QuitSubSystem(m_flags);
}

} // namespace sys
