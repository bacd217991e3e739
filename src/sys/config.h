// The program's settings, read once from "config.json" in the working
// directory. Every key is required; `width` and `height` are replaced by the
// framebuffer's real size once video is up.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/splice.h"

// The highest `frame_rate` accepted: a frame period of one millisecond. The
// frame-rate meter keeps one sample per frame of a second, so this also
// bounds its ring (8 KB).
inline constexpr int32_t kMaxFrameRate = 1000;

enum class WindowMode { Windowed, Fullscreen, FullscreenDesktop };
enum class CpuCountMode { Logical, Physical };

// A window mode's name in the settings file.
std::string_view window_mode_name(WindowMode mode);

class Config {
  public:
    // Reads and parses "config.json" in the player's folder `folder`.
    [[nodiscard]] static Res<Config> load(std::string_view folder);
    // Parses the text of a settings file (no file-system context added).
    [[nodiscard]] static Res<Config> parse(std::string_view json);
    // Writes changed values back into "config.json" in `folder`: each edited
    // key's value is replaced in the file's own text, every other key, value
    // and space is kept, the result must still load, and the file is
    // replaced atomically. Yields the text the file held before.
    [[nodiscard]] static Res<std::string> write_back(std::string_view folder,
                                                     std::span<const json::Edit> edits);

    WindowMode window_mode() const { return m_window_mode; }
    bool vsync() const { return m_vsync; }
    int32_t frame_rate() const { return m_frame_rate; }
    bool parallel() const { return m_parallel; }
    CpuCountMode cpu_count_mode() const { return m_cpu_count_mode; }
    bool mute() const { return m_mute; }
    int32_t vol_ambient() const { return m_vol_ambient; }
    int32_t vol_music() const { return m_vol_music; }
    std::string lang() const { return m_lang; }

    void set_width(int32_t value) { width = value; }
    void set_height(int32_t value) { height = value; }

    // Read directly by the facade; after start-up the framebuffer's real size.
    int32_t width = 0;
    int32_t height = 0;

    // Field storage, in declaration order of the settings file.
    WindowMode m_window_mode = WindowMode::Windowed;
    bool m_vsync = false;
    int32_t m_frame_rate = 60;
    bool m_parallel = false;
    CpuCountMode m_cpu_count_mode = CpuCountMode::Logical;
    bool m_mute = true;
    int32_t m_vol_ambient = 0;
    int32_t m_vol_music = 0;
    std::string m_lang;
};
