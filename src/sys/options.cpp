/*
 * Reads and writes the options as JSON and works out the text scale. Both directions go through
 * the shared settings table by way of a `settings::Values`, of which only the `options` part
 * matters here.
 */
#include "sys/options.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/folders.h"
#include "base/keep_aside.h"
#include "base/replace_file.h"
#include "sys/settings_table.h"
#include "json/reader.h"
#include "json/writer.h"

namespace {

constexpr std::string_view kFileName = "options.json";

} // namespace

Res<Options> Options::parse(std::string_view json) {
    // Every key is optional: an absent one keeps its default.
    settings::Values values =
        TRY(settings::read_document(json, settings::Store::Options, json::lenient));
    return values.options;
}

Res<std::string> Options::to_json() const {
    using namespace settings;
    Values values;
    values.options = *this;
    json::Writer w;
    w.begin_object();
    for (size_t i = 0; i < keys(Store::Options).size(); ++i)
        write_member(setting_at(Store::Options, i), values, w);
    w.end_object();
    return std::move(w).finish();
}

// `writable` is assigned only when the file cannot be read or parsed, so the caller must set it
// beforehand.
Options Options::load(std::string_view folder, bool& writable) {
    const std::string path = in_folder(folder, kFileName);
    std::error_code missing;
    // Only a definite "no such file" returns the defaults here; a failed check goes on to the
    // read, whose error is then handled below.
    if (!std::filesystem::exists(path, missing) && !missing)
        return {};
    Res<Options> options = pre_err(
        [&]() -> Res<Options> {
            return parse(TRY_CTX(read_file(path, file_bounds::kSettings), "cannot read"));
        }(),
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
        option != kTextScaleAuto
            ? option
            : std::min<int64_t>(static_cast<int64_t>(height) * 100 / 900, kTextScaleAutoMax);
    // At 1080 rows auto wants 120 and the room is 150, giving 120, while a chosen 200 is cut to
    // 150. At 720 rows auto wants 80 and is raised to 100.
    const int64_t room = std::max<int64_t>(static_cast<int64_t>(height) * 100 / 720, kTextScaleMin);
    return static_cast<int32_t>(std::max<int64_t>(std::min(wanted, room), kTextScaleMin));
}
