// The settings page: the settings table's items, in its order. Each item
// shows its value; Left and Right (or Enter) change it, and the change is
// made at once: the options and the player's figure serve the next frame,
// the music's volume the next sound, and what the table marks as needing a
// new episode (the window, the language, the text size, the sound device)
// has the episode built afresh, which reopens the page on the same item.
// What the settings file holds is written back into it, the options into
// their own file, the view settings into the state.
#include <algorithm>
#include <array>
#include <ranges>
#include <span>
#include <tuple>
#include <vector>

#include "content/lingua.h"
#include "master/meta/keys.h"
#include "master/meta/screens.h"
#include "master/meta/text_id.h"
#include "persist/state.h"
#include "sys/settings_table.h"
#include "sys/system.h"
#include "world/ether.h"
#include "world/session.h"

namespace meta {

using key_table::Action;
using key_table::take;

namespace {

using settings::Page;
using settings::Setting;
using settings::Store;
using settings::Values;

std::string said(const Lingua& lingua, std::string_view name) {
    return std::string(lingua.get_or_echo(TextId{"meta settings ", name}.view()));
}

std::string percent(int64_t value) {
    return std::to_string(value) + " %";
}

// `index` moved by `step` within a list of `count`, round at either end.
size_t cycled(size_t index, int step, size_t count) {
    if (count == 0)
        return 0;
    const auto n = static_cast<int64_t>(count);
    return static_cast<size_t>(((static_cast<int64_t>(index) + step) % n + n) % n);
}

// The position of `value` in `list`, or the end.
template <class T> size_t position(const std::vector<T>& list, const T& value) {
    return static_cast<size_t>(std::find(list.begin(), list.end(), value) - list.begin());
}

// Every setting's value now: the facade's settings and options, and the
// view settings of the state.
Values current(ScreenIo io) {
    return {io.system->config(), io.system->options(), io.state.player_sprite, io.state.lb_opacity};
}

// The value a setting shows on the page.
std::string value_text(const MetaRecord& rec, ScreenIo io, const Setting& setting,
                       const Values& values) {
    const int64_t number = settings::number_of(setting, values);
    switch (setting.page) {
    case Page::Hidden:
        return {};
    case Page::Toggle:
    case Page::Cycle:
    case Page::Window:
        return said(io.lingua, setting.value_labels[static_cast<size_t>(number)]);
    case Page::Step:
        return percent(number);
    case Page::Scale: {
        // The size the frame takes, where it differs: the help page must
        // stay whole on the grid, which bounds the text on a low frame.
        const int32_t used = text_scale_for(static_cast<int32_t>(number), io.system->height());
        if (number == kTextScaleAuto)
            return said(io.lingua, "auto") + " (" + percent(used) + ")";
        return used == number ? percent(number) : percent(number) + " (" + percent(used) + ")";
    }
    case Page::Size:
        return std::to_string(io.system->width()) + " x " + std::to_string(io.system->height());
    case Page::Language: {
        // Each language by the name it gives itself, so a player finds
        // their own whatever the page's language.
        const std::string lang = settings::text_of(setting, values);
        const auto& names = rec.settings.language_names;
        const auto named = names.find(lang);
        return named != names.end() ? named->second : lang;
    }
    case Page::Figure:
        return std::to_string(io.figures == 0 ? 0
                                              : static_cast<uint64_t>(number) % io.figures + 1) +
               " / " + std::to_string(io.figures);
    }
    return {};
}

// The episode is built afresh for the change, and the page opens again on
// the item; for a screen shown alone (a bare session) nothing follows.
void rebuild(ScreenIo io, int32_t item) {
    if (io.session.bare)
        return;
    session::ask(io.session, io.ether, {Transition::To::TakeSettings, item});
}

// Writes `edits` into the settings file and asks the facade to take up
// `config` (which puts the file back should that fail); a failure to write
// is shown on the page and changes nothing.
bool change_config(MetaRecord& rec, ScreenIo io, const Config& config,
                   std::span<const json::Edit> edits) {
    Res<std::string> before = Config::write_back(io.system->folders().player, edits);
    if (!before) {
        rec.settings.note = before.error();
        return false;
    }
    rec.settings.note.clear();
    io.system->request_settings(config, std::move(*before));
    return true;
}

// The options serve from the next frame; they are saved unless a damaged
// file that could not be kept aside stands in their place. A failed save is
// shown on the page; the options serve this run all the same.
void change_options(MetaRecord& rec, ScreenIo io, const Options& options) {
    io.system->set_options(options);
    if (!io.system->options_writable()) {
        rec.settings.note = "options.json is damaged and could not be kept aside: not saved";
        return;
    }
    const Res<void> written = options.save(io.system->folders().player);
    rec.settings.note = written ? std::string() : written.error();
}

// A window size leaving full screen: the one the settings file asks for
// when it is smaller than the screen both ways, else the largest offered
// that is, so that the desktop's panels keep their place; the size the
// frame has when none is.
std::pair<int32_t, int32_t> windowed_size(const MetaRecord& rec, ScreenIo io) {
    const int32_t w = io.system->width(), h = io.system->height();
    const auto below = [&](std::pair<int32_t, int32_t> size) {
        return size.first < w && size.second < h;
    };
    if (const Res<Config> file = Config::load(io.system->folders().player);
        file && below({file->width, file->height}))
        return {file->width, file->height};
    for (const auto& size : std::views::reverse(rec.settings.sizes)) // largest first
        if (below(size))
            return size;
    return {w, h};
}

// A number moved a step up or down, held within its bounds rather than
// going round: Left at silence must not jump to full volume.
int64_t stepped(const Setting& setting, int64_t value, int step) {
    const int64_t unit = setting.step;
    const int64_t next =
        step > 0 ? (value / unit + 1) * unit : ((value + unit - 1) / unit - 1) * unit;
    return std::clamp<int64_t>(next, setting.low, setting.high);
}

// The scales offered by hand, after the automatic one.
std::vector<int64_t> offered_scales(const Setting& setting) {
    std::vector<int64_t> scales{kTextScaleAuto};
    for (int64_t scale = setting.low; scale <= setting.high; scale += setting.step)
        scales.push_back(scale);
    return scales;
}

// The keys a change wrote into `values`: the setting's own, and for the
// window the size that goes with it.
using ChangedKeys = std::vector<std::string_view>;

// Windowed, or full screen on the desktop. Full screen keeps the window's
// size in the file for the way back.
ChangedKeys other_window_mode(const MetaRecord& rec, ScreenIo io, std::string_view key,
                              Config& config) {
    if (config.window_mode == WindowMode::Windowed) {
        config.window_mode = WindowMode::FullscreenDesktop;
        return {key};
    }
    config.window_mode = WindowMode::Windowed;
    std::tie(config.width, config.height) = windowed_size(rec, io);
    return {key, "width", "height"};
}

// The next window size the display offers. Full screen has the screen's
// size: the window's size changes in a window.
ChangedKeys next_window_size(const MetaRecord& rec, Config& config, int step) {
    const auto& sizes = rec.settings.sizes;
    if (config.window_mode != WindowMode::Windowed || sizes.empty())
        return {};
    const size_t at = position(sizes, std::pair{config.width, config.height});
    std::tie(config.width, config.height) =
        sizes[at == sizes.size() ? sizes.size() - 1 : cycled(at, step, sizes.size())];
    return {"width", "height"};
}

// The next language present. One whose tables do not load is not taken:
// the next episode could not start with it.
ChangedKeys next_language(MetaRecord& rec, ScreenIo io, const Setting& setting, Values& values,
                          int step) {
    const auto& langs = rec.settings.languages;
    if (langs.empty())
        return {};
    const size_t at = position(langs, settings::text_of(setting, values));
    settings::set_text(setting, values,
                       langs[at == langs.size() ? 0 : cycled(at, step, langs.size())]);
    Lingua trial(settings::text_of(setting, values), io.system->folders().data);
    if (const Res<void> loads = trial.load({"meta", "states"}); !loads) {
        rec.settings.note = loads.error();
        return {};
    }
    return {setting.key};
}

// Changes `setting` in `values` by `step` (-1 or +1); the keys changed, none
// when nothing changes.
ChangedKeys changed(MetaRecord& rec, ScreenIo io, const Setting& setting, Values& values,
                    int step) {
    const int64_t number = settings::number_of(setting, values);
    switch (setting.page) {
    case Page::Hidden:
        return {};
    case Page::Toggle:
        settings::set_number(setting, values, number == 0 ? 1 : 0);
        return {setting.key};
    case Page::Cycle:
        settings::set_number(
            setting, values,
            static_cast<int64_t>(cycled(static_cast<size_t>(number), step, setting.names.size())));
        return {setting.key};
    case Page::Step:
        settings::set_number(setting, values, stepped(setting, number, step));
        return {setting.key};
    case Page::Scale: {
        const std::vector<int64_t> scales = offered_scales(setting);
        const size_t at = position(scales, number);
        settings::set_number(setting, values,
                             scales[cycled(at == scales.size() ? 0 : at, step, scales.size())]);
        return {setting.key};
    }
    case Page::Window:
        return other_window_mode(rec, io, setting.key, values.config);
    case Page::Size:
        return next_window_size(rec, values.config, step);
    case Page::Language:
        return next_language(rec, io, setting, values, step);
    case Page::Figure:
        if (io.figures == 0)
            return {};
        settings::set_number(setting, values,
                             static_cast<int64_t>(cycled(static_cast<uint64_t>(number) % io.figures,
                                                         step, io.figures)));
        return {setting.key};
    }
    return {};
}

// A change of the page's item `item` by `step`, kept where its setting
// lives: the settings file is written back and the facade asked to take it
// up, the options saved, the view settings put into the state. A change
// that needs a new episode asks for one once it is kept.
void change(MetaRecord& rec, ScreenIo io, int32_t item, int step) {
    const Setting& setting = settings::page_items()[static_cast<size_t>(item)];
    Values values = current(io);
    const ChangedKeys keys = changed(rec, io, setting, values, step);
    if (keys.empty())
        return;
    switch (settings::store_of(setting)) {
    case Store::Config: {
        std::vector<json::Edit> edits;
        for (std::string_view key : keys)
            edits.emplace_back(key, settings::json_text(*settings::find(key), values));
        if (!change_config(rec, io, values.config, edits))
            return;
        break;
    }
    case Store::Options:
        change_options(rec, io, values.options);
        break;
    case Store::Autosave:
        io.state.player_sprite = values.player_sprite;
        io.state.lb_opacity = values.lb_opacity;
        break;
    }
    if (setting.new_episode)
        rebuild(io, item);
}

} // namespace

// The page shows every setting the table puts on it.
const int32_t kItemCount = static_cast<int32_t>(settings::page_items().size());

void open_settings(MetaRecord& rec, ScreenIo io, int32_t item) {
    rec.screen = Screen::Settings;
    rec.settings.item = std::clamp(item, 0, kItemCount - 1);
    rec.settings.note.clear();
    if (io.system == nullptr)
        return;
    rec.settings.sizes = io.system->video().window_sizes();
    rec.settings.languages = Lingua::languages(io.system->folders().data);
    rec.settings.language_names.clear();
    for (const std::string& lang : rec.settings.languages)
        rec.settings.language_names.emplace(lang,
                                            Lingua::own_name(io.system->folders().data, lang));
}

void settings_screen(MetaRecord& rec, ScreenIo io) {
    Terminal& term = rec.terminal;
    term.print_align(io.lingua.get_or_echo("meta settings title"), 0, Align::Centre);
    if (io.system == nullptr) {
        if (keys::back(io.keys))
            rec.screen = Screen::Menu;
        return;
    }
    // Labels end left of the middle, values start right of it; two rows
    // apart where the grid has room, so that the chosen one has its box.
    const int32_t mid = term.cols >> 1;
    const Values values = current(io);
    const int32_t gap = term.rows >= 2 * kItemCount + 4 ? 2 : 1;
    // On a grid too short for every item (large text on a small frame) the
    // items around the cursor show, between the title and the two last rows.
    const int32_t room = std::max(1, (term.rows - 4) / gap);
    const int32_t first =
        std::clamp(rec.settings.item - room / 2, 0, std::max(0, kItemCount - room));
    for (int32_t i = first; i < std::min(kItemCount, first + room); ++i) {
        const Setting& setting = settings::page_items()[static_cast<size_t>(i)];
        const int32_t row = 2 + gap * (i - first);
        const std::string label = said(io.lingua, setting.label);
        term.print(label, mid - 2 - chars(label), row);
        const bool chosen = i == rec.settings.item;
        const std::string value = value_text(rec, io, setting, values);
        term.print(chosen ? "< " + value + " >" : "  " + value, mid + 1, row);
        if (chosen && gap == 2)
            term.print_frame(mid - 4 - chars(label), row - 1, mid + 4 + chars(value) + 2, row + 1);
    }
    if (!rec.settings.note.empty())
        term.print_left(io.lingua.get(rec.settings.note).value_or(rec.settings.note),
                        term.rows - 2);
    term.print_align(io.lingua.get_or_echo("meta settings keys"), term.rows - 1, Align::Centre);

    if (keys::up(io.keys))
        rec.settings.item = std::max(rec.settings.item - 1, 0);
    else if (keys::down(io.keys))
        rec.settings.item = std::min(rec.settings.item + 1, kItemCount - 1);
    else if (take(io.keys, Action::Less))
        change(rec, io, rec.settings.item, -1);
    else if (take(io.keys, Action::More) || keys::confirm(io.keys))
        change(rec, io, rec.settings.item, +1);
    else if (keys::back(io.keys))
        rec.screen = Screen::Menu;
}

} // namespace meta
