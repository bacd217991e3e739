#include "sys/config.h"

#include <array>

#include "base/files.h"
#include "base/folders.h"
#include "base/replace_file.h"
#include "json/reader.h"

namespace {

constexpr std::array<std::string_view, 3> kWindowModes{"Windowed", "Fullscreen",
                                                       "FullscreenDesktop"};
constexpr std::array<std::string_view, 2> kCpuCountModes{"Logical", "Physical"};

// An integer setting that must lie within [low, high]: the settings' usual
// error otherwise, naming the key, the value, the bounds and where it stands.
Res<void> read_bounded(json::Value& v, int32_t& out, std::string_view key, int32_t low,
                       int32_t high) {
    TRY_VOID(v.read_i32(out));
    if (out >= low && out <= high)
        return {};
    const json::Location at = v.location();
    std::string text = "invalid value: `";
    text.append(key).append("` ").append(std::to_string(out));
    text.append(", expected ").append(std::to_string(low)).append(" to ");
    text.append(std::to_string(high)).append(" at line ").append(std::to_string(at.line));
    text.append(" column ").append(std::to_string(at.column));
    return err(std::move(text));
}

// The settings file's keys, in the order of its array form.
constexpr std::array<json::Field<Config>, 11> kFields{{
    {"window_mode",
     [](json::Value& v, Config& c) { return json::read_enum(v, kWindowModes, c.m_window_mode); }},
    {"width", [](json::Value& v, Config& c) { return v.read_i32(c.width); }},
    {"height", [](json::Value& v, Config& c) { return v.read_i32(c.height); }},
    {"vsync", [](json::Value& v, Config& c) { return v.read_bool(c.m_vsync); }},
    // The frame period divides by it and the rate meter keeps that many
    // samples: zero or less has no meaning, and beyond the bound the period
    // drops under a millisecond, which no display shows.
    {"frame_rate",
     [](json::Value& v, Config& c) {
         return read_bounded(v, c.m_frame_rate, "frame_rate", 1, kMaxFrameRate);
     }},
    {"parallel", [](json::Value& v, Config& c) { return v.read_bool(c.m_parallel); }},
    {"cpu_count_mode",
     [](json::Value& v, Config& c) {
         return json::read_enum(v, kCpuCountModes, c.m_cpu_count_mode);
     }},
    {"mute", [](json::Value& v, Config& c) { return v.read_bool(c.m_mute); }},
    // Volumes are percent: the mixer takes any value outside 0 to 100 as full
    // volume, so -10 would play as loud as 100.
    {"vol_ambient",
     [](json::Value& v, Config& c) {
         return read_bounded(v, c.m_vol_ambient, "vol_ambient", 0, 100);
     }},
    {"vol_music",
     [](json::Value& v, Config& c) { return read_bounded(v, c.m_vol_music, "vol_music", 0, 100); }},
    {"lang", [](json::Value& v, Config& c) { return v.read_string(c.m_lang); }},
}};

} // namespace

Res<Config> Config::parse(std::string_view json) {
    return json::read_document<Config>(json, [](json::Value& v, Config& c) {
        return json::read_record(v, kFields, json::strict, c);
    });
}

std::string_view window_mode_name(WindowMode mode) {
    return kWindowModes[static_cast<size_t>(mode)];
}

Res<std::string> Config::write_back(std::string_view folder, std::span<const json::Edit> edits) {
    const std::string path = in_folder(folder, "config.json");
    std::string text = TRY_CTX(read_file(path), "cannot read config file");
    std::array<std::string_view, kFields.size()> names;
    for (size_t i = 0; i < kFields.size(); ++i)
        names[i] = kFields[i].name;
    const std::string changed = TRY_CTX(json::splice(text, edits, names), "cannot change config");
    // What is written must start the game next time.
    TRY_VOID_CTX(parse(changed), "cannot change config");
    TRY_VOID_CTX(replace_file(path, changed), "cannot write config file");
    return text;
}

Res<Config> Config::load(std::string_view folder) {
    std::string text =
        TRY_CTX(read_file(in_folder(folder, "config.json")), "cannot read config file");
    return pre_err(parse(text), "cannot parse config json");
}
