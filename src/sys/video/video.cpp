#include "sys/video/video.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace sys::video {

namespace {

// True when `name` is one of the comma-separated names of `list`.
bool names(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        if (list.substr(0, comma) == name)
            return true;
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

// Without a display SDL falls back to a driver that shows nothing, and the
// game would run unseen for ever. Such a driver serves only when it was asked
// for by name (tests and measurements ask for it).
Res<void> check_display() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy" && name != "evdev")
        return {};
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked && names(asked, name))
        return {};
    return err("no display to show the window on (SDL has only its '" + std::string(name) +
               "' driver, which draws nowhere)");
}

// A size the framebuffer can take: even, and within the longest side, refused
// before its memory is asked for.
Res<void> check_size(int32_t width, int32_t height) {
    if (width % 2 != 0)
        return err("screen width " + std::to_string(width) + " is not even");
    if (height % 2 != 0)
        return err("screen height " + std::to_string(height) + " is not even");
    // The framebuffer is allocated from these: refuse a size no frame can
    // have before asking for its memory.
    if (width < 2 || width > kMaxSide)
        return err("screen width " + std::to_string(width) + " is not between 2 and " +
                   std::to_string(kMaxSide));
    if (height < 2 || height > kMaxSide)
        return err("screen height " + std::to_string(height) + " is not between 2 and " +
                   std::to_string(kMaxSide));

    return {};
}

// The desktop's size, for the full-screen mode that takes it.
Res<void> desktop_size(int32_t& width, int32_t& height) {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0)
        return err(sdl_error());
    width = mode.w;
    height = mode.h;
    return {};
}

uint32_t window_flags_of(WindowMode mode) {
    switch (mode) {
    case WindowMode::Fullscreen:
        return SDL_WINDOW_FULLSCREEN;
    case WindowMode::FullscreenDesktop:
        return SDL_WINDOW_FULLSCREEN_DESKTOP;
    case WindowMode::Windowed:
        break;
    }
    return 0;
}

} // namespace

Res<System> System::init(SdlHandle sdl, WindowMode window_mode, int32_t width, int32_t height,
                         bool vsync, bool parallel) {
    System video;
    video.m_video_subsystem =
        TRY_CTX(SdlSubsystem::init(std::move(sdl), SDL_INIT_VIDEO), "cannot init sdl video");
    TRY_VOID_CTX(check_display(), "cannot init sdl video");
    // A game is watched, not typed at: keep the screen awake while it runs.
    SDL_DisableScreenSaver();

    if (window_mode == WindowMode::FullscreenDesktop)
        TRY_VOID(desktop_size(width, height));
    TRY_VOID(check_size(width, height));
    video.m_buffer = Framebuffer::make(width, height, parallel);

    const uint32_t window_flags = window_flags_of(window_mode);
    const int position =
        window_mode == WindowMode::Windowed ? SDL_WINDOWPOS_CENTERED : SDL_WINDOWPOS_UNDEFINED;
    video.m_window.reset(
        SDL_CreateWindow("vElThOrN", position, position, width, height, window_flags));
    if (!video.m_window)
        return pre_err(err(sdl_error()), "cannot build sdl window");

    video.m_renderer.reset(
        SDL_CreateRenderer(video.m_window.get(), -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!video.m_renderer)
        return pre_err(err(sdl_error()), "cannot build sdl canvas");

    SDL_SetRenderDrawColor(video.m_renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(video.m_renderer.get());
    SDL_RenderPresent(video.m_renderer.get());

    TRY_VOID(video.make_texture(width, height));

    video.m_font_context = TRY_CTX(FontContext::init(), "cannot init sdl font context");
    return video;
}

Res<void> System::make_texture(int32_t width, int32_t height) {
    m_texture.reset(SDL_CreateTexture(m_renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, width, height));
    if (!m_texture)
        return pre_err(err(sdl_error()), "cannot create sdl texture");
    // The fourth byte of the framebuffer must never show: copy without blending.
    SDL_SetTextureBlendMode(m_texture.get(), SDL_BLENDMODE_NONE);
    return {};
}

Res<void> System::reshape(WindowMode window_mode, int32_t width, int32_t height) {
    if (window_mode == WindowMode::FullscreenDesktop)
        TRY_VOID(desktop_size(width, height));
    TRY_VOID(check_size(width, height));
    SDL_Window* window = m_window.get();
    if (SDL_SetWindowFullscreen(window, window_flags_of(window_mode)) != 0)
        return pre_err(err(sdl_error()), "cannot change the window's mode");
    if (window_mode == WindowMode::Windowed) {
        SDL_SetWindowSize(window, width, height);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    TRY_VOID(make_texture(width, height));
    m_buffer = Framebuffer::make(width, height, m_buffer.parallel);
    return {};
}

std::pair<int32_t, int32_t> System::window_size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window.get(), &w, &h);
    return {w, h};
}

std::vector<std::pair<int32_t, int32_t>> System::window_sizes() const {
    static constexpr std::pair<int32_t, int32_t> kCommon[] = {
        {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    std::vector<std::pair<int32_t, int32_t>> sizes{{width(), height()}};
    SDL_Rect usable{0, 0, width(), height()};
    if (SDL_Rect bounds; SDL_GetDisplayUsableBounds(0, &bounds) == 0)
        usable = bounds;
    const auto offer = [&](int32_t w, int32_t h) {
        if (w % 2 == 0 && h % 2 == 0 && w >= 2 && h >= 2 && w <= usable.w && h <= usable.h)
            sizes.emplace_back(w, h);
    };
    for (int i = 0, n = SDL_GetNumDisplayModes(0); i < n; ++i)
        if (SDL_DisplayMode mode; SDL_GetDisplayMode(0, i, &mode) == 0)
            offer(mode.w, mode.h);
    for (const auto& [w, h] : kCommon)
        offer(w, h);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

bool System::hidden() const {
    const Uint32 flags = SDL_GetWindowFlags(m_window.get());
    return (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

Res<void> System::show() {
    if (SDL_UpdateTexture(m_texture.get(), nullptr, m_buffer.pixels.data(),
                          static_cast<int>(m_buffer.pitch())) != 0)
        return pre_err(err(sdl_error()), "cannot update sdl texture from buffer");
    if (SDL_RenderCopy(m_renderer.get(), m_texture.get(), nullptr, nullptr) != 0)
        return pre_err(err(sdl_error()), "cannot copy sdl texture to sdl canvas");
    SDL_RenderPresent(m_renderer.get());
    return {};
}

void System::set_icon(const Image& icon) {
    if (icon.width() <= 0 || icon.height() <= 0)
        return;
    // The image's bytes are blue, green, red, opacity: SDL's ARGB8888 on a
    // little-endian machine. SDL copies the picture, so the surface only
    // borrows the pixels for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(icon.pixels().data()), icon.width(), icon.height(), 32,
        icon.width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return;
    SDL_SetWindowIcon(m_window.get(), surface);
    SDL_FreeSurface(surface);
}

} // namespace sys::video
