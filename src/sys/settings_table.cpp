/*
 * Holds one table of the settings and derives from it the key lists, the order of each file's
 * members and the items of the settings page. An entry's slot is a pointer to member, which
 * `with_field` turns into the actual field inside a `Values`; the number accessors and the reading
 * of flags and text go through it. `read_document` starts from the defaults and stores each member
 * it finds by way of `read_value`, and `write_member` does the reverse. Static assertions compare
 * kinds, field types and page needs at compile time, so the run-time code can rely on them.
 */
#include "sys/settings_table.h"

#include <algorithm>
#include <type_traits>

namespace settings {

namespace {

using namespace std::string_view_literals;

// The number of texts matters: `page_fits` wants exactly two for a toggled flag, and for a choice
// on the page as many as it has names in the file.
constexpr std::array kOffOn{"off"sv, "on"sv};
constexpr std::array kWindowModeLabels{"windowed"sv, "fullscreen"sv, "desktop"sv};
constexpr std::array kOpacityLabels{"linear"sv, "logarithmic"sv};
// Wording for the page only; the file uses `kPaletteNames`, where the second one is written
// "high-contrast".
constexpr std::array kPaletteLabels{"standard"sv, "high contrast"sv};

// The page's items first, in the page's order; then the settings only the
// files hold. The settings file's array form keeps its own order (`array_at`).
constexpr auto kTable = std::to_array<Setting>({
    {.key = "window_mode",
     .slot = &Config::window_mode,
     .kind = Kind::Choice,
     .names = kWindowModeNames,
     .page = Page::Window,
     .new_episode = true,
     .label = "window mode",
     .value_labels = kWindowModeLabels,
     .array_at = 0},
    // The page's window size changes both sides; it is shown with the width.
    {.key = "width",
     .slot = &Config::width,
     .kind = Kind::Number,
     .check = Check::Video,
     .low = 2,
     .high = kMaxWindowSide,
     .page = Page::Size,
     .new_episode = true,
     .label = "window size",
     .array_at = 1},
    // Volumes are percent: the mixer takes any value outside 0 to 100 as
    // full volume, so -10 would play as loud as 100. The music's volume
    // changes at once; sounds take theirs when they are loaded, so the
    // episode loads them anew.
    {.key = "vol_music",
     .slot = &Config::vol_music,
     .kind = Kind::Number,
     .check = Check::Loader,
     .low = 0,
     .high = 100,
     .page = Page::Step,
     .step = 10,
     .label = "music",
     .array_at = 9},
    {.key = "vol_ambient",
     .slot = &Config::vol_ambient,
     .kind = Kind::Number,
     .check = Check::Loader,
     .low = 0,
     .high = 100,
     .page = Page::Step,
     .step = 10,
     .new_episode = true,
     .label = "ambient",
     .array_at = 8},
    // Applied to the effects' own channels, so a change is heard at once.
    {.key = "vol_effects",
     .slot = &Options::vol_effects,
     .kind = Kind::Number,
     .check = Check::Loader,
     .low = 0,
     .high = 100,
     .page = Page::Step,
     .step = 10,
     .label = "effects"},
    {.key = "mute",
     .slot = &Config::mute,
     .kind = Kind::Flag,
     .page = Page::Toggle,
     .new_episode = true,
     .label = "mute",
     .value_labels = kOffOn,
     .array_at = 7},
    {.key = "lang",
     .slot = &Config::lang,
     .kind = Kind::Text,
     .page = Page::Language,
     .new_episode = true,
     .label = "language",
     .array_at = 10},
    {.key = "player_sprite",
     .slot = &Values::player_sprite,
     .kind = Kind::Number,
     .page = Page::Figure,
     .label = "figure"},
    {.key = "lb_opacity",
     .slot = &Values::lb_opacity,
     .kind = Kind::Flag,
     .page = Page::Toggle,
     .label = "opacity",
     .value_labels = kOpacityLabels},
    {.key = "queue_moves",
     .slot = &Options::queue_moves,
     .kind = Kind::Flag,
     .page = Page::Toggle,
     .label = "queue",
     .value_labels = kOffOn},
    {.key = "palette",
     .slot = &Options::palette,
     .kind = Kind::Choice,
     .names = kPaletteNames,
     .page = Page::Cycle,
     .label = "palette",
     .value_labels = kPaletteLabels},
    // The fonts are loaded at the new size for the next episode.
    {.key = "text_scale",
     .slot = &Options::text_scale,
     .kind = Kind::Scale,
     .check = Check::Loader,
     .low = kTextScaleMin,
     .high = kTextScaleMax,
     .page = Page::Scale,
     .step = 25,
     .new_episode = true,
     .label = "text scale"},
    {.key = "height",
     .slot = &Config::height,
     .kind = Kind::Number,
     .check = Check::Video,
     .low = 2,
     .high = kMaxWindowSide,
     .array_at = 2},
    {.key = "vsync", .slot = &Config::vsync, .kind = Kind::Flag, .array_at = 3},
    // The frame period divides by it and the rate meter keeps that many
    // samples: zero or less has no meaning, and beyond the bound the period
    // drops under a millisecond, which no display shows.
    {.key = "frame_rate",
     .slot = &Config::frame_rate,
     .kind = Kind::Number,
     .check = Check::Loader,
     .low = 1,
     .high = kMaxFrameRate,
     .array_at = 4},
    {.key = "parallel", .slot = &Config::parallel, .kind = Kind::Flag, .array_at = 5},
    {.key = "cpu_count_mode",
     .slot = &Config::cpu_count_mode,
     .kind = Kind::Choice,
     .names = kCpuCountModeNames,
     .array_at = 6},
});

// Evaluated at compile time, so that its results can size the arrays below.
constexpr size_t count_if(bool (*keep)(const Setting&)) {
    return static_cast<size_t>(std::count_if(kTable.begin(), kTable.end(), keep));
}

constexpr bool on_page(const Setting& s) {
    return s.page != Page::Hidden;
}
// Having a place in the array form is what makes an entry part of the settings file; entries that
// name no `array_at` stay out of it.
constexpr bool in_config(const Setting& s) {
    return s.array_at >= 0;
}
// Goes by the slot's type, so an option whose field has a new type, such as another enum, needs a
// line here. Without it `store_of` would count the entry to the autosave, and the options file
// would neither read nor write it.
constexpr bool in_options(const Setting& s) {
    return std::holds_alternative<bool Options::*>(s.slot) ||
           std::holds_alternative<Palette Options::*>(s.slot) ||
           std::holds_alternative<int32_t Options::*>(s.slot);
}

// The page's items lead the table.
constexpr size_t kPageItems = count_if(on_page);
// The count alone does not show the order: with a hidden entry among the page's items,
// `page_items` would include it and cut off the last real item.
static_assert(std::all_of(kTable.begin(), kTable.begin() + kPageItems, on_page));

// The settings file's entries by their index in its array form, which
// must run 0, 1, 2 ... without a gap.
constexpr size_t kConfigCount = count_if(in_config);
// Built at compile time, so mistakes in `array_at` stop the build. An index past the end fails in
// `at`. A doubled index, say two entries at 3 and none at 4, leaves a null pointer at 4, which
// `kConfigKeys` below cannot dereference.
constexpr std::array<const Setting*, kConfigCount> kConfigOrder = [] {
    std::array<const Setting*, kConfigCount> order{};
    for (const Setting& s : kTable)
        if (in_config(s))
            order.at(static_cast<size_t>(s.array_at)) = &s;
    return order;
}();
// Keeps the same order as `kConfigOrder`, because the index of a matched key is used to find its
// setting there.
constexpr std::array<std::string_view, kConfigCount> kConfigKeys = [] {
    std::array<std::string_view, kConfigCount> keys{};
    for (size_t i = 0; i < kConfigCount; ++i)
        keys[i] = kConfigOrder[i]->key;
    return keys;
}();
static_assert(kConfigCount == 11, "the settings file keeps its eleven keys");

constexpr size_t kOptionsCount = count_if(in_options);
// The options have no index of their own and follow the table: `vol_effects`, `queue_moves`,
// `palette`, `text_scale`. Moving an entry in the table therefore moves its member in the written
// file.
constexpr std::array<const Setting*, kOptionsCount> kOptionsOrder = [] {
    std::array<const Setting*, kOptionsCount> order{};
    size_t n = 0;
    for (const Setting& s : kTable)
        if (in_options(s))
            order[n++] = &s;
    return order;
}();
constexpr std::array<std::string_view, kOptionsCount> kOptionsKeys = [] {
    std::array<std::string_view, kOptionsCount> keys{};
    for (size_t i = 0; i < kOptionsCount; ++i)
        keys[i] = kOptionsOrder[i]->key;
    return keys;
}();

// The class a pointer to member belongs to, and the type of the member.
template <class P> struct Member;
// Takes a pointer to member apart: for `bool Options::*`, `Owner` is `Options` and `Type` is
// `bool`.
template <class T, class O> struct Member<T O::*> {
    using Owner = O;
    using Type = T;
};

// A kind fits the type of the field its slot names.
constexpr bool kind_fits(const Setting& s) {
    return std::visit(
        [&](auto slot) {
            using T = typename Member<decltype(slot)>::Type;
            switch (s.kind) {
            case Kind::Flag:
                return std::is_same_v<T, bool>;
            case Kind::Text:
                return std::is_same_v<T, std::string>;
            case Kind::Choice:
                // The index of a name is stored as the enum's value, so the names have to stand in
                // the enum's order; this test only asks that there are some.
                return std::is_enum_v<T> && !s.names.empty();
            case Kind::Number:
            case Kind::Scale:
                // In C++ `bool` counts as an integral type, so without the second test a number
                // entry over a flag's field would pass.
                return std::is_integral_v<T> && !std::is_same_v<T, bool>;
            }
            return false;
        },
        s.slot);
}
static_assert(std::all_of(kTable.begin(), kTable.end(), kind_fits));

// What the page needs of an entry: a step to move by, and a text for each
// value a flag or a choice can hold.
constexpr bool page_fits(const Setting& s) {
    if ((s.page == Page::Step || s.page == Page::Scale) && s.step <= 0)
        return false;
    if (s.page == Page::Toggle)
        return s.kind == Kind::Flag && s.value_labels.size() == 2;
    // A choice's texts are counted against its names, so a value added to the names needs a text
    // as well before the build passes.
    if (s.page == Page::Cycle || s.page == Page::Window)
        return s.kind == Kind::Choice && s.value_labels.size() == s.names.size();
    return true;
}
static_assert(std::all_of(kTable.begin(), kTable.end(), page_fits));

// Calls `use` with the field a setting's slot names within `values` (const
// or not).
template <class V, class F> decltype(auto) with_field(const Setting& setting, V& values, F&& use) {
    // `use` is compiled for the field type of every slot, not just the one at hand, so callers
    // sort the types out with `if constexpr`. `std::visit` also wants one return type from all of
    // them, which is why the callers' lambdas spell theirs out. The branches below choose the
    // object the pointer belongs to: the config or options inside `values`, or `values` itself.
    return std::visit(
        [&](auto slot) -> decltype(auto) {
            using Owner = typename Member<decltype(slot)>::Owner;
            if constexpr (std::is_same_v<Owner, Config>)
                return use(values.config.*slot);
            else if constexpr (std::is_same_v<Owner, Options>)
                return use(values.options.*slot);
            else
                return use(values.*slot);
        },
        setting.slot);
}

// The bounds error of the settings' usual form, naming the key, the value,
// the bounds and where the value stands.
Res<void> out_of_bounds(const Setting& setting, int64_t value, json::Location at) {
    std::string text = "invalid value: `";
    text.append(setting.key).append("` ").append(std::to_string(value)).append(", expected ");
    if (setting.kind == Kind::Scale)
        text.append("\"auto\" or ");
    text.append(std::to_string(setting.low)).append(" to ").append(std::to_string(setting.high));
    text.append(" at line ").append(std::to_string(at.line));
    text.append(" column ").append(std::to_string(at.column));
    return err(std::move(text));
}

} // namespace

std::span<const Setting> table() {
    return kTable;
}

std::span<const Setting> page_items() {
    return std::span(kTable).first(kPageItems);
}

const Setting* find(std::string_view key) {
    // An unknown key gives null. A found entry lies in the static table, so the pointer stays
    // valid for the whole run.
    const auto found = std::ranges::find(kTable, key, &Setting::key);
    return found == kTable.end() ? nullptr : &*found;
}

Store store_of(const Setting& setting) {
    // The autosave is what remains after the two files: `player_sprite` and `lb_opacity`, whose
    // slots point into `Values` itself.
    if (in_config(setting))
        return Store::Config;
    return in_options(setting) ? Store::Options : Store::Autosave;
}

std::span<const std::string_view> keys(Store store) {
    if (store == Store::Config)
        return kConfigKeys;
    if (store == Store::Options)
        return kOptionsKeys;
    // The autosave has no key list here, so a loop over its keys does nothing.
    return {};
}

const Setting& setting_at(Store store, size_t at) {
    // Every store but `Config` lands in the options' order, so `at` should come from `keys` of the
    // same store: for the autosave that list is empty and no index arises. An index past the end
    // throws.
    return store == Store::Config ? *kConfigOrder.at(at) : *kOptionsOrder.at(at);
}

int64_t number_of(const Setting& setting, const Values& values) {
    return with_field(setting, values, [](const auto& field) -> int64_t {
        using T = std::remove_cvref_t<decltype(field)>;
        // Text has no number and gives 0, which lets callers fetch the number before they look at
        // the kind. A flag gives 0 or 1, a choice its enum value: `Palette::HighContrast` is 1.
        if constexpr (std::is_same_v<T, std::string>)
            return 0;
        else
            return static_cast<int64_t>(field);
    });
}

void set_number(const Setting& setting, Values& values, int64_t number) {
    with_field(setting, values, [&](auto& field) {
        using T = std::remove_cvref_t<decltype(field)>;
        // No bounds are tested here, so the caller makes sure that the number suits the field. Any
        // number but 0 turns a flag on, and a text field is left as it was.
        if constexpr (std::is_same_v<T, bool>)
            field = number != 0;
        else if constexpr (!std::is_same_v<T, std::string>)
            field = static_cast<T>(number);
    });
}

const std::string& text_of(const Setting& setting, const Values& values) {
    static const std::string kNone;
    const auto* slot = std::get_if<std::string Config::*>(&setting.slot);
    // The reference points into `values` and must not outlive it; for an entry without text it is
    // the static empty string. In `.**slot` the inner star dereferences what `get_if` returned,
    // and `.*` applies the pointer to member.
    return slot != nullptr ? values.config.**slot : kNone;
}

void set_text(const Setting& setting, Values& values, std::string text) {
    // For an entry that is not text the call changes nothing.
    if (const auto* slot = std::get_if<std::string Config::*>(&setting.slot))
        values.config.** slot = std::move(text);
}

Res<void> read_value(const Setting& setting, json::Value& value, Values& values) {
    switch (setting.kind) {
    case Kind::Flag:
        return with_field(setting, values, [&](auto& field) -> Res<void> {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, bool>)
                return value.read_bool(field);
            else
                return {}; // no such entry: the table's kinds are checked above
        });
    case Kind::Text:
        return with_field(setting, values, [&](auto& field) -> Res<void> {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, std::string>)
                return value.read_string(field);
            else
                return {}; // no such entry: the table's kinds are checked above
        });
    case Kind::Choice: {
        // The position among the names becomes the enum's value: "high-contrast" is at index 1 and
        // is stored as `Palette::HighContrast`.
        const size_t index = TRY(value.read_variant(setting.names));
        set_number(setting, values, static_cast<int64_t>(index));
        return {};
    }
    case Kind::Scale:
        // A string is matched against "auto" alone, and anything that is not a string is read as a
        // number below. Auto is stored as 0, which is under the lower bound of 100, so a plain 0
        // in the file is refused and cannot pass for auto.
        if (value.kind() == json::Kind::String) {
            static constexpr std::array kAuto{"auto"sv};
            TRY(value.read_variant(kAuto));
            set_number(setting, values, kTextScaleAuto);
            return {};
        }
        [[fallthrough]];
    case Kind::Number: {
        int32_t number = 0;
        TRY_VOID(value.read_i32(number));
        // Both bounds are allowed: a volume of 100 is taken and 101 refused. Only entries marked
        // `Check::Loader` are held to them here; a width or height is stored as read.
        if (setting.check == Check::Loader && (number < setting.low || number > setting.high))
            return out_of_bounds(setting, number, value.location());
        // Reached only once the number has passed, so after an error the field still has its
        // earlier value.
        set_number(setting, values, number);
        return {};
    }
    }
    return {};
}

Res<Values> read_document(std::string_view json, Store store, json::Rules rules) {
    Values values;
    TRY_VOID(json::read_document(json, [&](json::Value& v) {
        // The index `i` counts within `keys(store)`, and `setting_at` counts in the same order, so
        // the two calls need the same store. An error from one field ends the reading, and the
        // caller gets that error instead of half-filled values.
        return json::read_fields(v, keys(store), rules, [&](size_t i, json::Value& field) {
            return read_value(setting_at(store, i), field, values);
        });
    }));
    return values;
}

std::string json_text(const Setting& setting, const Values& values) {
    const int64_t number = number_of(setting, values);
    switch (setting.kind) {
    case Kind::Flag:
        return number != 0 ? "true" : "false";
    case Kind::Choice:
        // The enum's value is used as an index without a test, so it has to be smaller than the
        // number of names.
        return json::quoted(setting.names[static_cast<size_t>(number)]);
    case Kind::Text:
        return json::quoted(text_of(setting, values));
    case Kind::Scale:
        // Auto is written as the quoted word rather than as 0, which `read_value` would refuse; a
        // scale of 125 falls through and is written as 125.
        if (number == kTextScaleAuto)
            return "\"auto\"";
        [[fallthrough]];
    case Kind::Number:
        return std::to_string(number);
    }
    return {};
}

void write_member(const Setting& setting, const Values& values, json::Writer& writer) {
    // The key goes out before its value, so the writer has to be inside an open object. The values
    // take the same forms as in `json_text`.
    writer.key(setting.key);
    const int64_t number = number_of(setting, values);
    switch (setting.kind) {
    case Kind::Flag:
        writer.write_bool(number != 0);
        return;
    case Kind::Choice:
        writer.write_string(setting.names[static_cast<size_t>(number)]);
        return;
    case Kind::Text:
        writer.write_string(text_of(setting, values));
        return;
    case Kind::Scale:
        if (number == kTextScaleAuto) {
            writer.write_string("auto");
            return;
        }
        [[fallthrough]];
    case Kind::Number:
        writer.write_i64(number);
        return;
    }
}

std::string accepted_text(const Setting& setting) {
    // An entry without a check has no bounds to tell and gives an empty text.
    if (setting.check == Check::None)
        return {};
    // `vol_music` gives "0 to 100" and `text_scale` gives "auto" in quotes, then "or 100 to 200";
    // the width and height begin with "even, 2 to". The numbers are the fields that `read_value`
    // compares with, so changing a bound in the table changes both.
    std::string text = setting.check == Check::Video ? "even, " : "";
    if (setting.kind == Kind::Scale)
        text.append("\"auto\" or ");
    return text.append(std::to_string(setting.low))
        .append(" to ")
        .append(std::to_string(setting.high));
}

} // namespace settings
