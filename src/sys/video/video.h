// Video subsystem: the one window, its renderer, one streaming texture of the
// window's size and the CPU-side framebuffer that all drawing goes into. Once
// per presented frame the framebuffer is uploaded and shown.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/error.h"
#include "sys/config.h"
#include "sys/sdl.h"
#include "sys/video/font_context.h"
#include "sys/video/framebuffer.h"
#include "sys/video/image.h"

namespace sys::video {

// The longest side of a window (the settings' bound).
inline constexpr int32_t kMaxSide = kMaxWindowSide;

class System {
  public:
    [[nodiscard]] static Res<System> init(SdlHandle sdl, WindowMode window_mode, int32_t width,
                                          int32_t height, bool vsync, bool parallel);

    // The window in another mode or size, in place: the same window and
    // renderer, a new texture and framebuffer of the new size (the desktop's
    // in the full-screen mode that takes it). The framebuffer starts black.
    [[nodiscard]] Res<void> reshape(WindowMode window_mode, int32_t width, int32_t height);

    // The window sizes to offer: the display's modes and the common 16:9
    // sizes, each even and inside the screen's usable area, and the
    // window's own size; smallest first.
    std::vector<std::pair<int32_t, int32_t>> window_sizes() const;
    // The window's size in the pixels the pointer is told in, which the
    // frame is stretched over.
    std::pair<int32_t, int32_t> window_size() const;

    // Shows `icon` as the window's icon where the desktop draws one.
    void set_icon(const Image& icon);
    // Uploads the framebuffer into the texture and presents it.
    [[nodiscard]] Res<void> show();
    // True while nobody can see the window: minimised or unmapped.
    bool hidden() const;
    void clear() { m_buffer.clear(); }
    [[nodiscard]] Res<void> shut() { return {}; }

    FontContextHandle font_context_rclone() const { return m_font_context; }
    Framebuffer& framebuffer() { return m_buffer; }
    const Framebuffer& framebuffer() const { return m_buffer; }
    int32_t width() const { return m_buffer.width; }
    int32_t height() const { return m_buffer.height; }

  private:
    System() = default;
    [[nodiscard]] Res<void> make_texture(int32_t width, int32_t height);

    // Members go in reverse order: the framebuffer, the texture, the
    // renderer, the window, the font-context handle, then SDL's video
    // subsystem.
    std::optional<SdlSubsystem> m_video_subsystem;
    FontContextHandle m_font_context;
    WindowPtr m_window;
    RendererPtr m_renderer;
    TexturePtr m_texture;
    Framebuffer m_buffer;
};

} // namespace sys::video
