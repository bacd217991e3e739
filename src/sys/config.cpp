#include "sys/config.h"

#include <array>

#include "base/files.h"
#include "base/folders.h"
#include "json/reader.h"

namespace {

constexpr std::array<std::string_view, 3> kWindowModes{"Windowed", "Fullscreen",
                                                       "FullscreenDesktop"};
constexpr std::array<std::string_view, 2> kCpuCountModes{"Logical", "Physical"};

// The settings file's keys, in the order of its array form.
constexpr std::array<json::Field<Config>, 11> kFields{{
    {"window_mode",
     [](json::Value& v, Config& c) { return json::read_enum(v, kWindowModes, c.m_window_mode); }},
    {"width", [](json::Value& v, Config& c) { return v.read_i32(c.width); }},
    {"height", [](json::Value& v, Config& c) { return v.read_i32(c.height); }},
    {"vsync", [](json::Value& v, Config& c) { return v.read_bool(c.m_vsync); }},
    {"frame_rate",
     [](json::Value& v, Config& c) -> Res<void> {
         TRY_VOID(v.read_i32(c.m_frame_rate));
         // The frame period divides by it and the rate meter keeps that many
         // samples: zero or less has no meaning, and beyond the bound the
         // period drops under a millisecond, which no display shows.
         if (c.m_frame_rate < 1 || c.m_frame_rate > kMaxFrameRate) {
             json::Location at = v.location();
             return err("invalid value: `frame_rate` " + std::to_string(c.m_frame_rate) +
                        ", expected 1 to " + std::to_string(kMaxFrameRate) + " at line " +
                        std::to_string(at.line) + " column " + std::to_string(at.column));
         }
         return {};
     }},
    {"parallel", [](json::Value& v, Config& c) { return v.read_bool(c.m_parallel); }},
    {"cpu_count_mode",
     [](json::Value& v, Config& c) {
         return json::read_enum(v, kCpuCountModes, c.m_cpu_count_mode);
     }},
    {"mute", [](json::Value& v, Config& c) { return v.read_bool(c.m_mute); }},
    {"vol_ambient", [](json::Value& v, Config& c) { return v.read_i32(c.m_vol_ambient); }},
    {"vol_music", [](json::Value& v, Config& c) { return v.read_i32(c.m_vol_music); }},
    {"lang", [](json::Value& v, Config& c) { return v.read_string(c.m_lang); }},
}};

} // namespace

Res<Config> Config::parse(std::string_view json) {
    return json::read_document<Config>(json, [](json::Value& v, Config& c) {
        return json::read_record(v, kFields, json::strict, c);
    });
}

Res<Config> Config::load(std::string_view folder) {
    std::string text =
        TRY_CTX(read_file(in_folder(folder, "config.json")), "cannot read config file");
    return pre_err(parse(text), "cannot parse config json");
}
