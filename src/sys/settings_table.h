// Every setting the player keeps, declared once: its key, the file that
// keeps it, how its value reads and writes, its bounds, how the settings
// page shows and changes it, whether a change needs the episode built
// afresh, and its text ids. The settings file's reader and its write-back,
// the options file, the settings page and the README's bounds table all
// read this one table, so adding a setting is one entry and its texts.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/error.h"
#include "sys/config.h"
#include "sys/options.h"
#include "json/reader.h"
#include "json/writer.h"

namespace settings {

// The values of every setting at one moment: the settings file's, the
// options', and the two view settings the autosave keeps.
struct Values {
    Config config;
    Options options;
    uint64_t player_sprite = 0;
    bool lb_opacity = false;
};

// Where a setting's value lives among the values; its owner is the file
// that keeps it.
using Slot =
    std::variant<WindowMode Config::*, CpuCountMode Config::*, bool Config::*, int32_t Config::*,
                 std::string Config::*, bool Options::*, Palette Options::*, int32_t Options::*,
                 uint64_t Values::*, bool Values::*>;

// The file that keeps a setting.
enum class Store : uint8_t { Config, Options, Autosave };

// How a value reads and writes in its file.
enum class Kind : uint8_t {
    Flag,   // true or false
    Number, // an integer, within `low` to `high` where the loader checks it
    Choice, // one of `names`, the enum's variants in order
    Text,   // a string
    Scale,  // "auto" (stored as 0) or an integer within `low` to `high`
};

// Who refuses a value outside the bounds.
enum class Check : uint8_t {
    None,   // nothing: any value of the kind
    Loader, // the file's reader, with the bounds in its error
    Video,  // the video subsystem at start-up (an even size within the bounds)
};

// What the settings page does with it.
enum class Page : uint8_t {
    Hidden,   // not on the page
    Toggle,   // a flag turned over
    Cycle,    // the next or the previous choice, round at either end
    Step,     // up or down by `step`, held within the bounds
    Scale,    // "auto", then `low` to `high` by `step`, round at either end
    Window,   // windowed or full screen on the desktop; the window's size kept
    Size,     // the next window size the display offers (width and height)
    Language, // the next language whose tables load
    Figure,   // the next of the player's figures
};

struct Setting {
    std::string_view key; // in the file that keeps it
    Slot slot;
    Kind kind = Kind::Flag;
    Check check = Check::None;
    int32_t low = 0;
    int32_t high = 0;
    // The file's names of a `Choice`, in the enum's order.
    std::span<const std::string_view> names{};
    Page page = Page::Hidden;
    int32_t step = 0;
    // A change needs a new episode (new window, sound device, language,
    // fonts, loaded sounds); otherwise it serves from the next frame.
    bool new_episode = false;
    // On the page as "meta settings <label>"; its values as "meta settings
    // <value>": a `Choice`'s per variant, a `Flag`'s off then on.
    std::string_view label{};
    std::span<const std::string_view> value_labels{};
    // Its index in the settings file's array form (config.json only).
    int8_t array_at = -1;
};

// The table: the settings page's items in their order, then the settings
// the page does not show.
std::span<const Setting> table();
// The settings the page shows, in its order.
std::span<const Setting> page_items();
// The entry for `key`, or null.
const Setting* find(std::string_view key);
Store store_of(const Setting& setting);

// The keys a file keeps, in its order (for the settings file, the order of
// its array form); none for the autosave, whose own reader keeps them.
std::span<const std::string_view> keys(Store store);
// The entry behind `keys(store)[at]`.
const Setting& setting_at(Store store, size_t at);

// A flag, number, choice (its index) or scale of `values`; 0 for a text.
int64_t number_of(const Setting& setting, const Values& values);
void set_number(const Setting& setting, Values& values, int64_t number);
// A text setting's value.
const std::string& text_of(const Setting& setting, const Values& values);
void set_text(const Setting& setting, Values& values, std::string text);

// Reads a whole file's text of `store` (the settings or the options file)
// by `rules` into values that start at their defaults.
[[nodiscard]] Res<Values> read_document(std::string_view json, Store store, json::Rules rules);
// Reads the setting's JSON value into `values`, refusing a value outside
// the bounds where the loader checks them.
[[nodiscard]] Res<void> read_value(const Setting& setting, json::Value& value, Values& values);
// The setting's value as JSON text, as its file writes it.
std::string json_text(const Setting& setting, const Values& values);
// Writes the setting's value with `writer` (its key comes first).
void write_member(const Setting& setting, const Values& values, json::Writer& writer);
// What the file accepts, as the README's bounds table says it: "1 to 1000",
// "even, 2 to 16384"; empty for a setting without bounds.
std::string accepted_text(const Setting& setting);

} // namespace settings
