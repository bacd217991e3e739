// Small owning wrappers for SDL: the library itself and its subsystems are
// shut down when their last user lets go.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <memory>
#include <string>

#include "base/error.h"

namespace sys {

// SDL's current error text; read it only right after a call that failed.
inline std::string sdl_error() {
    return SDL_GetError();
}

// The SDL library: SDL_Init with no subsystem flags; SDL_Quit when the last
// handle is released.
class SdlContext {
  public:
    [[nodiscard]] static Res<std::shared_ptr<SdlContext>> init();
    ~SdlContext();
    SdlContext(const SdlContext&) = delete;
    SdlContext& operator=(const SdlContext&) = delete;

  private:
    SdlContext() = default;
};
using SdlHandle = std::shared_ptr<SdlContext>;

// One started SDL subsystem, kept alive with the library it belongs to.
class SdlSubsystem {
  public:
    [[nodiscard]] static Res<SdlSubsystem> init(SdlHandle sdl, uint32_t flags);
    SdlSubsystem(SdlSubsystem&& other) noexcept;
    SdlSubsystem& operator=(SdlSubsystem&& other) noexcept;
    ~SdlSubsystem();

  private:
    SdlSubsystem(SdlHandle sdl, uint32_t flags) : m_sdl(std::move(sdl)), m_flags(flags) {}
    SdlHandle m_sdl;
    uint32_t m_flags = 0;
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

} // namespace sys
