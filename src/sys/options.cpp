#include "sys/options.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "base/files.h"
#include "base/folders.h"
#include "base/keep_aside.h"
#include "base/replace_file.h"
#include "json/reader.h"
#include "json/writer.h"

namespace {

constexpr std::string_view kFileName = "options.json";
constexpr std::array<std::string_view, 2> kPalettes{"standard", "high-contrast"};

// "auto" or a whole percentage within the scale's bounds.
Res<void> read_text_scale(json::Value& v, int32_t& out) {
    if (v.kind() == json::Kind::String) {
        static constexpr std::array<std::string_view, 1> kAuto{"auto"};
        TRY(v.read_variant(kAuto));
        out = kTextScaleAuto;
        return {};
    }
    TRY_VOID(v.read_i32(out));
    if (out >= kTextScaleMin && out <= kTextScaleMax)
        return {};
    const json::Location at = v.location();
    return err("invalid value: `text_scale` " + std::to_string(out) + ", expected \"auto\" or " +
               std::to_string(kTextScaleMin) + " to " + std::to_string(kTextScaleMax) +
               " at line " + std::to_string(at.line) + " column " + std::to_string(at.column));
}

constexpr std::array<json::Field<Options>, 3> kFields{{
    {"queue_moves", [](json::Value& v, Options& o) { return v.read_bool(o.queue_moves); }},
    {"palette",
     [](json::Value& v, Options& o) { return json::read_enum(v, kPalettes, o.palette); }},
    {"text_scale", [](json::Value& v, Options& o) { return read_text_scale(v, o.text_scale); }},
}};

} // namespace

Res<Options> Options::parse(std::string_view json) {
    Options out;
    TRY_VOID(json::read_document(
        json, [&](json::Value& v) { return json::read_record(v, kFields, json::lenient, out); }));
    return out;
}

Res<std::string> Options::to_json() const {
    json::Writer w;
    w.begin_object();
    w.key("queue_moves");
    w.write_bool(queue_moves);
    w.key("palette");
    w.write_string(kPalettes[static_cast<size_t>(palette)]);
    w.key("text_scale");
    if (text_scale == kTextScaleAuto)
        w.write_string("auto");
    else
        w.write_i64(text_scale);
    w.end_object();
    return std::move(w).finish();
}

Options Options::load(std::string_view folder, bool& writable) {
    const std::string path = in_folder(folder, kFileName);
    std::error_code missing;
    if (!std::filesystem::exists(path, missing) && !missing)
        return {};
    Res<Options> options =
        pre_err([&]() -> Res<Options> { return parse(TRY_CTX(read_file(path), "cannot read")); }(),
                "cannot parse options json");
    if (options)
        return *options;
    writable = keep_aside(path, "options", options.error());
    return {};
}

Res<void> Options::save(std::string_view folder) const {
    const std::string json = TRY(to_json());
    return pre_err(replace_file(in_folder(folder, kFileName), json), "cannot save options");
}

int32_t text_scale_for(int32_t option, int32_t height) {
    const int64_t wanted =
        option != kTextScaleAuto ? option : static_cast<int64_t>(height) * 100 / 1080;
    const int64_t room = std::max<int64_t>(static_cast<int64_t>(height) * 100 / 720, kTextScaleMin);
    return static_cast<int32_t>(
        std::clamp<int64_t>(std::min(wanted, room), kTextScaleMin, kTextScaleMax));
}
