/*
 * Turns the settings text into a Config and puts edits back into the file's text. Loading and
 * writing back go through the same strict parse, so an edit it refuses fails before the file is
 * replaced.
 */
#include "sys/config.h"

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/folders.h"
#include "base/replace_file.h"
#include "sys/settings_table.h"
#include "json/reader.h"

Res<Config> Config::parse(std::string_view json) {
    // Every key is required.
    settings::Values values =
        TRY(settings::read_document(json, settings::Store::Config, json::strict));
    // A member of a local is not moved implicitly on return; without the move its string would be
    // copied.
    return std::move(values.config);
}

std::string_view window_mode_name(WindowMode mode) {
    // The enum's value is the index, so both lists must keep one order: FullscreenDesktop is 2,
    // the third name.
    return kWindowModeNames[static_cast<size_t>(mode)];
}

Res<std::string> Config::write_back(std::string_view folder, std::span<const json::Edit> edits) {
    const std::string path = in_folder(folder, "config.json");
    std::string text = TRY_CTX(read_file(path, file_bounds::kSettings), "cannot read config file");
    const std::string changed = TRY_CTX(
        json::splice(text, edits, settings::keys(settings::Store::Config)), "cannot change config");
    // What is written must start the game next time.
    TRY_VOID_CTX(parse(changed), "cannot change config");
    TRY_VOID_CTX(replace_file(path, changed), "cannot write config file");
    return text;
}

Res<Config> Config::load(std::string_view folder) {
    std::string text = TRY_CTX(read_file(in_folder(folder, "config.json"), file_bounds::kSettings),
                               "cannot read config file");
    return pre_err(parse(text), "cannot parse config json");
}
