// The settings page. Each item shows its value; Left and Right (or Enter)
// change it, and the change is made at once: the options and the player's
// figure serve the next frame, the music's volume the next sound, and the
// window, the language, the text size and the sound device need the episode
// built afresh, which reopens the page on the same item. What the settings
// file holds is written back into it, the options into their own file.
#include <algorithm>
#include <array>
#include <ranges>
#include <span>
#include <tuple>

#include "content/lingua.h"
#include "master/meta/keys.h"
#include "master/meta/screens.h"
#include "master/meta/text_id.h"
#include "persist/state.h"
#include "sys/system.h"
#include "world/ether.h"
#include "world/session.h"

namespace meta {

namespace {

enum class Item : uint8_t {
    WindowMode,
    WindowSize,
    Music,
    Ambient,
    Mute,
    Language,
    Figure,
    Opacity,
    QueueMoves,
    Palette,
    TextScale,
};
// Each name ends its language id "meta settings <name>".
constexpr std::array<std::string_view, 11> kItems = {
    "window mode", "window size", "music", "ambient", "mute",       "language",
    "figure",      "opacity",     "queue", "palette", "text scale",
};
constexpr int32_t kItemCount = static_cast<int32_t>(kItems.size());

// The text scales offered by hand, after the automatic one.
constexpr std::array<int32_t, 6> kScales = {kTextScaleAuto, 100, 125, 150, 175, 200};

std::string said(const Lingua& lingua, std::string_view name) {
    return std::string(lingua.get_or_echo(TextId{"meta settings ", name}.view()));
}

std::string percent(int32_t value) {
    return std::to_string(value) + " %";
}

// `index` moved by `step` within a list of `count`, round at either end.
size_t cycled(size_t index, int step, size_t count) {
    if (count == 0)
        return 0;
    const auto n = static_cast<int64_t>(count);
    return static_cast<size_t>(((static_cast<int64_t>(index) + step) % n + n) % n);
}

template <class T, size_t N> size_t index_of(const std::array<T, N>& list, const T& value) {
    const auto found = std::find(list.begin(), list.end(), value);
    return found == list.end() ? 0 : static_cast<size_t>(found - list.begin());
}

// The value an item shows.
std::string value_text(ScreenIo io, Item item) {
    const Lingua& lingua = io.lingua;
    const Config& config = io.system->config();
    const Options& options = io.system->options();
    const auto on_off = [&](bool on) { return said(lingua, on ? "on" : "off"); };
    switch (item) {
    case Item::WindowMode:
        return said(lingua, config.window_mode() == WindowMode::Windowed     ? "windowed"
                            : config.window_mode() == WindowMode::Fullscreen ? "fullscreen"
                                                                             : "desktop");
    case Item::WindowSize:
        return std::to_string(io.system->width()) + " x " + std::to_string(io.system->height());
    case Item::Music:
        return percent(config.vol_music());
    case Item::Ambient:
        return percent(config.vol_ambient());
    case Item::Mute:
        return on_off(config.mute());
    case Item::Language:
        return config.lang();
    case Item::Figure:
        return std::to_string(io.figures == 0 ? 0 : io.state.player_sprite % io.figures + 1) +
               " / " + std::to_string(io.figures);
    case Item::Opacity:
        return said(lingua, io.state.lb_opacity ? "logarithmic" : "linear");
    case Item::QueueMoves:
        return on_off(options.queue_moves);
    case Item::Palette:
        return said(lingua,
                    options.palette == Palette::HighContrast ? "high contrast" : "standard");
    case Item::TextScale:
        if (options.text_scale == kTextScaleAuto)
            return said(lingua, "auto") + " (" +
                   percent(text_scale_for(kTextScaleAuto, io.system->height())) + ")";
        return percent(options.text_scale);
    }
    return {};
}

// The episode is built afresh for the change, and the page opens again on
// the item; without a session (a screen shown alone) nothing follows.
void rebuild(ScreenIo io, int32_t item) {
    if (io.session == nullptr)
        return;
    io.session->settings_item = item;
    io.ether.reload = true;
}

// Writes `edits` into the settings file and asks the facade to take up
// `config` (which puts the file back should that fail); a failure to write
// is shown on the page and changes nothing.
bool change_config(MetaRecord& rec, ScreenIo io, const Config& config,
                   std::initializer_list<json::Edit> edits) {
    Res<std::string> before =
        Config::write_back(io.system->folders().player, std::span(edits.begin(), edits.size()));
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

// A volume in steps of ten, held within 0 to 100 rather than going round:
// Left at silence must not jump to full volume.
int32_t stepped(int32_t volume, int step) {
    const int32_t next = step > 0 ? (volume / 10 + 1) * 10 : ((volume + 9) / 10 - 1) * 10;
    return std::clamp(next, 0, 100);
}

void change(MetaRecord& rec, ScreenIo io, Item item, int step) {
    Config config = io.system->config();
    Options options = io.system->options();
    const auto index = static_cast<int32_t>(item);
    const auto number = [](int32_t value) { return std::to_string(value); };
    const auto toggle = [](bool value) { return std::string(value ? "true" : "false"); };
    switch (item) {
    case Item::WindowMode: {
        const bool to_window = config.window_mode() != WindowMode::Windowed;
        config.m_window_mode = to_window ? WindowMode::Windowed : WindowMode::FullscreenDesktop;
        const std::string mode = json::quoted(window_mode_name(config.window_mode()));
        // Full screen keeps the window's size in the file for the way back.
        bool done = false;
        if (to_window) {
            std::tie(config.width, config.height) = windowed_size(rec, io);
            done = change_config(rec, io, config,
                                 {{"window_mode", mode},
                                  {"width", number(config.width)},
                                  {"height", number(config.height)}});
        } else {
            done = change_config(rec, io, config, {{"window_mode", mode}});
        }
        if (done)
            rebuild(io, index);
        return;
    }
    case Item::WindowSize: {
        // Full screen has the screen's size: the window's size changes in a window.
        if (config.window_mode() != WindowMode::Windowed)
            return;
        const auto& sizes = rec.settings.sizes;
        const std::pair<int32_t, int32_t> now{config.width, config.height};
        const auto at =
            static_cast<size_t>(std::find(sizes.begin(), sizes.end(), now) - sizes.begin());
        if (sizes.empty())
            return;
        std::tie(config.width, config.height) =
            sizes[at == sizes.size() ? sizes.size() - 1 : cycled(at, step, sizes.size())];
        if (change_config(rec, io, config,
                          {{"width", number(config.width)}, {"height", number(config.height)}}))
            rebuild(io, index);
        return;
    }
    case Item::Music:
    case Item::Ambient: {
        int32_t& volume = item == Item::Music ? config.m_vol_music : config.m_vol_ambient;
        volume = stepped(volume, step);
        const bool done = change_config(
            rec, io, config, {{item == Item::Music ? "vol_music" : "vol_ambient", number(volume)}});
        // Sounds take their volume when they are loaded: the episode loads them anew.
        if (done && item == Item::Ambient)
            rebuild(io, index);
        return;
    }
    case Item::Mute:
        config.m_mute = !config.mute();
        if (change_config(rec, io, config, {{"mute", toggle(config.mute())}}))
            rebuild(io, index);
        return;
    case Item::Language: {
        const auto& langs = rec.settings.languages;
        const auto at = static_cast<size_t>(std::find(langs.begin(), langs.end(), config.lang()) -
                                            langs.begin());
        if (langs.empty())
            return;
        config.m_lang = langs[at == langs.size() ? 0 : cycled(at, step, langs.size())];
        // A language whose tables do not load is not taken: the next
        // episode could not start with it.
        Lingua trial(config.lang(), io.system->folders().data);
        if (const Res<void> loads = trial.load({"meta", "states"}); !loads) {
            rec.settings.note = loads.error();
            return;
        }
        if (change_config(rec, io, config, {{"lang", json::quoted(config.lang())}}))
            rebuild(io, index);
        return;
    }
    case Item::Figure:
        if (io.figures > 0)
            io.state.player_sprite = cycled(io.state.player_sprite % io.figures, step, io.figures);
        return;
    case Item::Opacity:
        io.state.lb_opacity = !io.state.lb_opacity;
        return;
    case Item::QueueMoves:
        options.queue_moves = !options.queue_moves;
        change_options(rec, io, options);
        return;
    case Item::Palette:
        options.palette =
            options.palette == Palette::Standard ? Palette::HighContrast : Palette::Standard;
        change_options(rec, io, options);
        return;
    case Item::TextScale:
        options.text_scale =
            kScales[cycled(index_of(kScales, options.text_scale), step, kScales.size())];
        change_options(rec, io, options);
        rebuild(io, index);
        return;
    }
}

} // namespace

void open_settings(MetaRecord& rec, ScreenIo io, int32_t item) {
    rec.screen = Screen::Settings;
    rec.settings.item = std::clamp(item, 0, kItemCount - 1);
    rec.settings.note.clear();
    if (io.system == nullptr)
        return;
    rec.settings.sizes = io.system->video().window_sizes();
    rec.settings.languages = Lingua::languages(io.system->folders().data);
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
    const int32_t gap = term.rows >= 2 * kItemCount + 4 ? 2 : 1;
    for (int32_t i = 0; i < kItemCount; ++i) {
        const int32_t row = 2 + gap * i;
        const std::string label = said(io.lingua, kItems[static_cast<size_t>(i)]);
        term.print(label, mid - 2 - chars(label), row);
        const bool chosen = i == rec.settings.item;
        const std::string value = value_text(io, static_cast<Item>(i));
        term.print(chosen ? "< " + value + " >" : "  " + value, mid + 1, row);
        if (chosen && gap == 2)
            term.print_frame(mid - 4 - chars(label), row - 1, mid + 4 + chars(value) + 2, row + 1);
    }
    if (!rec.settings.note.empty())
        term.print_align(rec.settings.note, term.rows - 2, Align::Left);
    term.print_align(io.lingua.get_or_echo("meta settings keys"), term.rows - 1, Align::Centre);

    if (keys::up(io.keys))
        rec.settings.item = std::max(rec.settings.item - 1, 0);
    else if (keys::down(io.keys))
        rec.settings.item = std::min(rec.settings.item + 1, kItemCount - 1);
    else if (io.keys.poll_keys({Key::Left, Key::Kp4}))
        change(rec, io, static_cast<Item>(rec.settings.item), -1);
    else if (io.keys.poll_keys({Key::Right, Key::Kp6}) || keys::confirm(io.keys))
        change(rec, io, static_cast<Item>(rec.settings.item), +1);
    else if (keys::back(io.keys))
        rec.screen = Screen::Menu;
}

} // namespace meta
