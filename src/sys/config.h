// The program's settings, read once from "config.json" in the working
// directory. Every key is required; `width` and `height` are replaced by the
// framebuffer's real size once video is up.
#pragma once

#include <array>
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

// The longest side of a window: the largest texture the common renderers
// take, and a framebuffer of at most 1 GiB.
inline constexpr int32_t kMaxWindowSide = 16384;

enum class WindowMode { Windowed, Fullscreen, FullscreenDesktop };
enum class CpuCountMode { Logical, Physical };

// The enums' names in the settings file, in their order.
inline constexpr std::array<std::string_view, 3> kWindowModeNames{"Windowed", "Fullscreen",
                                                                  "FullscreenDesktop"};
inline constexpr std::array<std::string_view, 2> kCpuCountModeNames{"Logical", "Physical"};

// A window mode's name in the settings file.
std::string_view window_mode_name(WindowMode mode);

// The eleven settings as plain values, each named by its key in the file.
// How each reads, writes and changes is the settings table's
// (sys/settings_table.h); the facade owns the copy in use.
struct Config {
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

    // The framebuffer's real size, stored once the window exists.
    void set_width(int32_t value) { width = value; }
    void set_height(int32_t value) { height = value; }

    // In the declaration order of the settings file.
    WindowMode window_mode = WindowMode::Windowed;
    // After start-up the framebuffer's real size.
    int32_t width = 0;
    int32_t height = 0;
    bool vsync = false;
    int32_t frame_rate = 60;
    bool parallel = false;
    CpuCountMode cpu_count_mode = CpuCountMode::Logical;
    bool mute = true;
    int32_t vol_ambient = 0;
    int32_t vol_music = 0;
    std::string lang;
};
