#include "master/meta/meta.h"

#include <utility>

#include "base/folders.h"
#include "content/cosmos.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "master/effects.h"
#include "master/meta/screens.h"
#include "persist/state.h"
#include "sys/system.h"
#include "world/catalogue.h"
#include "world/ether.h"
#include "world/session.h"

using meta::MetaRecord;

namespace {

// What the screens see of the frame's world.
meta::ScreenIo screen_io(Context& ctx) {
    return {ctx.lingua,
            ctx.state,
            ctx.ether,
            ctx.system.input(),
            ctx.session,
            &ctx.system,
            ctx.cosmos.players.size()};
}

// Opens the screen a transition asks for.
void open_asked(MetaRecord& rec, Context& ctx, const Transition& asked) {
    switch (asked.to) {
    case Transition::To::ConfirmNext:
        rec.screen = meta::Screen::StateLoss;
        rec.return_screen = meta::Screen::NextMaze;
        rec.answer = meta::Answer::No;
        return;
    case Transition::To::Ending:
        rec.screen = meta::Screen::Ending;
        return;
    case Transition::To::Settings:
        meta::open_settings(rec, screen_io(ctx), asked.item);
        rec.settings.note = asked.note;
        return;
    case Transition::To::None:
    case Transition::To::TakeSettings:
    case Transition::To::ShowLine:
        return;
    }
}

} // namespace

Res<void> MMeta::start(Context& ctx) {
    if (m_record)
        return err(already_set());
    TRY_VOID(ctx.lingua.load({"meta"}));
    meta::Terminal terminal =
        TRY(meta::Terminal::build(ctx.system, ctx.fontset.get(FontSlot::Meta)));
    const int32_t menu_width = meta::menu_width(ctx.lingua);
    // The run's catalogue when there is one; else (or when the run could not
    // read it) the tree is read here, and its error is this start's.
    const MazeTitles* read_once = ctx.session.catalogue;
    MazeTitles titles = read_once
                            ? *read_once
                            : TRY(build_catalogue(in_folder(ctx.system.folders().data, "mazes")));

    // Filled only once every step succeeded: a failed start leaves the master unset.
    MetaRecord rec;
    rec.screen = meta::Screen::Menu;
    rec.return_screen = meta::Screen::Restart;
    rec.answer = meta::Answer::None;
    rec.menu_width = menu_width;
    rec.maze_cursor = ctx.state.i_mazeslot;
    rec.maze_max = meta::kMazeMax;
    rec.menu_item = std::string(meta::kMenuItems[0]);
    rec.terminal = std::move(terminal);
    rec.maze_titles = std::move(titles);
    m_record = std::move(rec);
    return {};
}

// Reads the keys, the state and the progress; writes the menu's frame, the chosen maze and the
// flags that end the menu or the episode, and presents.
Res<void> MMeta::run(Context& ctx) {
    if (!m_record)
        return err(not_set_run());
    MetaRecord& rec = *m_record;

    // Opening: the first frame after play pauses the audio and shows the
    // menu on "resume" with the chooser on the maze being played.
    if (!ctx.ether.paused) {
        ctx.ether.paused = true;
        ctx.system.pause_audio();
        rec.screen = meta::Screen::Menu;
        rec.menu_item = std::string(meta::kMenuItems[0]);
        rec.maze_cursor = ctx.state.i_mazeslot;
    }
    // Asked for by play or by the last episode: the confirmation before
    // leaving a maze not done, the ending page, or the settings page again.
    if (ctx.session.transition.opens_menu())
        open_asked(rec, ctx, std::exchange(ctx.session.transition, {}));
    // Clear: every screen draws its picture afresh.
    rec.terminal.clear();
    // Screen: the current screen fills the grid, then reacts to this frame's keys.
    meta::show_screen(rec, screen_io(ctx));
    ending_sound(ctx);
    // Render: the grid goes into the frame unless a finished frame awaits its present.
    rec.terminal.render(ctx.system, ctx.fontset.get(FontSlot::Meta));
    if (rec.screen == meta::Screen::Legend)
        legend_pictures(ctx);
    // Sync: present when due and collect the next frame's keys; play's own
    // synchronising stage does not run while the menu is up.
    return ctx.system.sync();
}

void MMeta::legend_pictures(Context& ctx) {
    const meta::Terminal& term = m_record->terminal;
    const meta::LegendLayout layout = meta::legend_layout(term);
    const Cosmos& cosmos = ctx.cosmos;
    // A picture a little smaller than its rows, so that entries stand apart.
    const int32_t pad = term.cell_height / 6;
    const int32_t side = layout.entry_rows * term.cell_height - 2 * pad;
    if (side <= 0)
        return;
    if (side != m_legend_side || ctx.state.player_sprite != m_legend_figure) {
        const auto first = [&](const std::vector<sys::video::Image>& set) {
            return set.empty() ? sys::video::Image() : set[0].scaled_to_dims(side, side);
        };
        const sys::video::Image player =
            cosmos.players.empty()
                ? sys::video::Image()
                : cosmos.players[ctx.state.player_sprite % cosmos.players.size()][1].scaled_to_dims(
                      side, side);
        // In the order of the entries; the first is the floor under each.
        m_legend = {first(cosmos.floors),    player,
                    first(cosmos.exits),     first(cosmos.chasms),
                    first(cosmos.splitters), first(cosmos.walls)};
        m_legend_side = side;
        m_legend_figure = ctx.state.player_sprite;
    }
    const std::optional<sys::video::FrameView> frame = ctx.system.frame();
    if (!frame)
        return;
    const int32_t x = term.offset_x + 2 * term.cell_width;
    for (size_t i = 0; i < meta::kLegendItems.size(); ++i) {
        const int32_t y =
            term.offset_y +
            (layout.first_row + static_cast<int32_t>(i) * layout.entry_rows) * term.cell_height +
            pad;
        frame->image(m_legend[0], x, y);
        frame->image(m_legend[i + 1], x, y);
    }
}

void MMeta::ending_sound(Context& ctx) {
    const bool on_ending = m_record->screen == meta::Screen::Ending;
    if (on_ending && !m_on_ending) {
        if (!m_ending)
            m_ending = ctx.system.load_effect(std::string(effect_file(Cue::Ending)));
        // The ending's own channel; a sound that cannot play leaves the page silent.
        if (m_ending)
            static_cast<void>(ctx.system.play_effect(*m_ending, static_cast<int32_t>(Cue::Ending) *
                                                                    EffectGate::kVoices));
    }
    m_on_ending = on_ending;
}

Res<void> MMeta::finish(Context&) {
    if (!m_record)
        return err(not_set_finish());
    return {};
}
