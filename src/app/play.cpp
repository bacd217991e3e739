#include "app/play.h"

#include <cstdio>

#include "base/file_bounds.h"
#include "base/file_names.h"
#include "base/files.h"
#include "base/folders.h"
#include "base/replace_file.h"
#include "content/cosmos.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "master/context.h"
#include "master/mastermind.h"
#include "persist/attempt.h"
#include "persist/background_writer.h"
#include "persist/game_save.h"
#include "persist/last_good.h"
#include "persist/progress.h"
#include "persist/state.h"
#include "sys/display_loss.h"
#include "sys/system.h"
#include "world/catalogue.h"
#include "world/ether.h"
#include "world/par.h"
#include "world/play_test.h"
#include "world/session.h"

namespace play {

bool file_exists(const std::string& path) {
    return opens(path);
}

namespace {

// What the settings page says of a change that could not be taken up. A
// sound device that cannot open is said in the player's words (a text id
// the page looks up), the driver's own text only on standard error; other
// failures name their file or size, which the player can act on.
std::string settings_note(const std::string& error) {
    // Only the device's failure alone: one joined with a settings file that
    // could not be put back is told whole.
    if (!error.starts_with("cannot init audio subsys") || error.find("; ") != std::string::npos)
        return error;
    std::fprintf(stderr, "Warning: %s\n", error.c_str());
    return "meta settings no sound";
}

// Writes the player's game now: the autosave, and the move counter and the
// undo history that go with it.
Res<void> save_game(const std::string& player, const State& state, const Progress& progress,
                    const History& history) {
    const Beside beside{.attempt = attempt_of(state, progress),
                        .attempt_file = attempt_path(player),
                        .undo = history.saved(state),
                        .undo_file = undo_path(player)};
    return pre_err(write_game(state, autosave_path(player), beside),
                   "cannot save state to autosave");
}

// What lives for the whole run around the episodes: the progress, the
// catalogue and the pars read once, the undo history, the session of the
// episode being played, and, while another maze's par line is shown from
// the chooser, the player's own state.
struct Run {
    Progress& progress;
    const MazeTitles* catalogue;
    ParTable* pars;
    const MeetingTable* meetings;
    // The player's undo history between episodes: an episode of the
    // player's own game takes it into its session and gives it back, so it
    // outlives a new window, a language, a par line shown from the chooser
    // and a play test's reload; only a new attempt forgets it.
    History& history;
    // The session of the episode being played; none between episodes,
    // when a lost display may still ask for the state to save.
    Session* session = nullptr;
    std::optional<State> outer;
    // The designer's play test, if this run is one.
    PlayTest* test = nullptr;
    // While the play test shows why its maze cannot load, its world holds no
    // mass: the state from before waits here, to be saved and played on.
    std::optional<State> before_faults;

    // The state the autosave must hold now: the player's own.
    const State& to_save(const State& state) const {
        if (outer)
            return *outer;
        if (before_faults)
            return *before_faults;
        return session != nullptr ? session::saved_state(*session, state) : state;
    }
    // The history that goes with it: the session's while the player's own
    // game plays (neither another maze's line nor a play test's faults).
    const History& history_to_save() const {
        return session != nullptr && !outer && !before_faults ? session->history : history;
    }
};

// For as long as it lives, a lost display saves the game before the process
// ends: the progress is flushed first (its own write in flight is waited
// for, and one that failed is tried again), then the other writes in flight
// are waited for (the periodic autosave writes the same file as the save),
// then the player's state is written.
class DisplayLossSave {
  public:
    DisplayLossSave(State& state, Run& run, const std::string& player) {
        sys::display_loss::set_hook([&state, &run, player]() -> std::string {
            run.progress.flush();
            BackgroundWriter::wait_all();
            const Res<void> saved =
                save_game(player, run.to_save(state), run.progress, run.history_to_save());
            return saved ? "; the game was saved" : "; " + saved.error();
        });
    }
    ~DisplayLossSave() { sys::display_loss::set_hook({}); }
    DisplayLossSave(const DisplayLossSave&) = delete;
    DisplayLossSave& operator=(const DisplayLossSave&) = delete;
};

// How an episode ended: the player quit, or the next episode follows, after
// what the episode's last transition asks (the settings taken up, another
// maze's par line shown).
struct EpisodeEnd {
    bool quit = false;
    Transition transition;
};

// The play test's world, read from its folder, and its par beside it.
Ether test_world(PlayTest& test, const Cosmos& cosmos, const sys::System& system, ParTable& pars) {
    pars.erase(kPlayTestSlot);
    if (const Res<std::string> text = read_text(par_path(test.dir), file_bounds::kPar))
        if (Res<Par> par = parse_par(*text))
            pars.emplace(kPlayTestSlot, std::move(*par));
    return play_test_world(test, SpriteCounts::of(cosmos), system.width(), system.height());
}

// The autosave in the player's folder as a start finds it, or the initial
// state without one. What a killed write left is cleared away first. A
// damaged autosave still ends the start with its error, but never another:
// it is kept aside, the save before it takes its place, and the line says
// what the next start does.
Res<Loaded> read_autosave(const std::string& player) {
    const std::string autosave = autosave_path(player);
    for (const std::string& file :
         {autosave, last_good_path(autosave), progress_path(player), attempt_path(player),
          undo_path(player), in_folder(player, "config.json"), in_folder(player, "options.json")})
        remove_stale_temporaries(file);
    if (!file_exists(autosave))
        return Loaded{State::initial(), ""};
    Res<Loaded> read = pre_err(read_game(autosave), "cannot load state from autosave");
    if (!read)
        return err(read.error() + recover_autosave(autosave));
    return read;
}

// One episode: a new language table and world from the state, played until
// the world asks to quit or reload, then the state is saved. An episode that
// only shows another maze's par line (`run.outer` holds the player's state)
// changes neither the progress nor the autosave.
Res<EpisodeEnd> episode(sys::System& system, const Fontset& fontset, const Cosmos& cosmos,
                        State& state, Run& run, Transition opening) {
    const bool showing = run.outer.has_value();
    const int32_t played = state.i_mazeslot;
    Lingua lingua(system.lang(), system.folders().data);
    // The play test's maze is read from its own folder and never ends the
    // game: what keeps it from loading is shown instead.
    const bool testing = run.test != nullptr && state.i_mazeslot == kPlayTestSlot;
    Ether ether =
        testing
            ? test_world(*run.test, cosmos, system, *run.pars)
            : TRY_CTX(Ether::new_(system.width(), system.height(), system.folders().data, state),
                      "cannot init ether from state");
    // While a play test's maze shows why it cannot load, the attempt, its
    // position and its undos wait unchanged for the maze to load again.
    const bool faults = testing && !run.test->faults.empty();
    if (faults)
        run.before_faults = state;
    // A distribution saved for another shape of maze (the maze files changed
    // between runs) is as good as none: start the player afresh. A play
    // test's maze read again keeps the position where it still can stand,
    // and the undos where every one of them still can.
    const bool keep = testing ? position_fits(ether, state) : ether.distrib_fits(state);
    // The designer is told why a position from before could not stay.
    if (testing && !faults) {
        run.test->restarted.clear();
        if (!state.need_reset_player && !keep) {
            const bool reshaped = !ether.distrib_fits(state);
            run.test->restarted = reshaped ? "states test reshaped" : "states test moved";
            run.test->was = {state.player_distrib.rows, state.player_distrib.cols};
        }
    }
    if (state.need_reset_player || !keep) {
        Ether::reset_player(ether, state);
        if (!showing && !faults) {
            run.progress.begin_attempt(state.i_mazeslot);
            run.history.clear();
        }
    }
    if (testing && !faults && !run.history.every([&](const std::vector<double>& mass) {
            return masses_fit(ether, mass);
        }))
        run.history.clear();
    Session session(run.progress, run.catalogue);
    // The player's undo history plays on in this episode; an episode that
    // only shows another maze's line, or a play test's faults, has none.
    const bool lent = !showing && !faults;
    if (lent)
        session.history.swap(run.history);
    session.pars = run.pars;
    session.meetings = run.meetings;
    session.data = system.folders().data;
    session.test = testing ? run.test : nullptr;
    session.history.prepare(state.player_distrib.mass.size());
    if (showing) {
        session.demo.pending = true;
        session.demo.ends_episode = true;
    }
    // Built afresh for the settings page: it opens again where it was.
    session::ask(session, ether, std::move(opening));
    run.session = &session;
    Context ctx{system, fontset, lingua, cosmos, state, ether, session};
    Res<void> played_out = maze::play(ctx);
    run.session = nullptr;
    if (run.before_faults) {
        state = session::back_to_own(std::move(*run.before_faults), state);
        run.before_faults.reset();
    }
    // The progress reaches the disk however the episode ended.
    run.progress.flush();
    TRY_VOID_CTX(std::move(played_out), "cannot play maze");
    // The screens never lead into a maze that cannot load; should anything
    // else, the player stays in this one rather than save a state that no
    // start could load again.
    if (state.i_mazeslot != played && !Ether::loads(system.folders().data, state.i_mazeslot)) {
        state.i_mazeslot = played;
        state.need_reset_player = false;
    }
    if (!session::demonstrating(session))
        TRY_VOID(save_game(system.folders().player, state, run.progress,
                           lent ? session.history : run.history));
    if (lent)
        session.history.swap(run.history);
    return EpisodeEnd{ether.quit, std::move(session.transition)};
}

} // namespace

Res<void> play(sys::System& system, std::optional<int32_t> start_maze,
               std::optional<std::string> test_maze, bool from_editor) {
    // The text engine stays up for as long as the fonts exist.
    const sys::video::FontContextHandle font_context = system.font_context_rclone();
    int32_t text_scale = text_scale_for(system.options().text_scale, system.height());
    Fontset fontset = TRY_CTX(Fontset::load_fonts(font_context, system.folders().data, text_scale),
                              "cannot load fonts");
    const Cosmos cosmos = Cosmos::new_load(system.folders().data);
    const std::string& player = system.folders().player;
    Loaded loaded = TRY(read_autosave(player));
    State& state = loaded.state;
    if (start_maze) {
        state.i_mazeslot = *start_maze;
        state.need_reset_player = true;
    }
    // A play test starts on its maze's start, whatever its autosave holds.
    std::optional<PlayTest> test;
    if (test_maze) {
        test.emplace(PlayTest{*test_maze, system.folders().data, {}, 0, 0});
        test->from_editor = from_editor;
        state.i_mazeslot = kPlayTestSlot;
        state.need_reset_player = true;
    }
    // The player's progress per maze, kept beside the autosave.
    Progress progress = Progress::open(progress_path(player));
    // The saved attempt goes on: its move counter is the one saved with it,
    // not the progress file's, which may have counted moves a crash lost.
    if (!state.need_reset_player)
        if (const Res<Attempt> saved = read_attempt(attempt_path(player), loaded.digest);
            saved && saved->maze == state.i_mazeslot)
            progress.set_moves(saved->maze, saved->moves);
    // So do its undos, when the history kept beside the autosave goes with
    // the very position it holds.
    History history;
    if (!state.need_reset_player)
        if (std::optional<UndoFile> saved = read_undo_for(undo_path(player), state))
            history.restore(*saved);
    // The maze catalogue and the pars, read once for the whole run: the
    // menu's chooser, the offer of the next maze and the hints take them
    // from the session.
    const std::string mazes = in_folder(system.folders().data, "mazes");
    const Res<MazeTitles> catalogue = build_catalogue(mazes);
    ParTable pars = catalogue ? read_pars(mazes, *catalogue) : ParTable{};
    const MeetingTable meetings = catalogue ? first_meetings(mazes, *catalogue) : MeetingTable{};
    Run run{.progress = progress,
            .catalogue = catalogue ? &*catalogue : nullptr,
            .pars = &pars,
            .meetings = &meetings,
            .history = history,
            .session = nullptr,
            .outer = {},
            .test = test ? &*test : nullptr,
            .before_faults = {}};
    // A lost display saves the last pass's state and the progress first.
    const DisplayLossSave on_loss(state, run, player);
    // What the next episode opens with.
    Transition opening;
    for (;;) {
        const EpisodeEnd end =
            TRY(episode(system, fontset, cosmos, state, run, std::move(opening)));
        opening = {};
        const Transition::To to = end.transition.to;
        // The settings page asked for a new window, sound or text size: the
        // facade takes the settings up (or tells the page why not), and the
        // fonts follow the frame.
        if (to == Transition::To::TakeSettings && !end.quit) {
            const Res<void> applied = system.apply_settings();
            opening = {Transition::To::Settings, end.transition.item,
                       applied ? std::string() : settings_note(applied.error())};
            const int32_t scale = text_scale_for(system.options().text_scale, system.height());
            if (scale != text_scale) {
                fontset = TRY_CTX(Fontset::load_fonts(font_context, system.folders().data, scale),
                                  "cannot load fonts");
                text_scale = scale;
            }
        }
        if (end.quit) {
            // Quitting while another maze's line is shown: the player's own
            // game is what is saved.
            if (run.outer) {
                state = session::back_to_own(std::move(*run.outer), state);
                run.outer.reset();
                TRY_VOID(save_game(player, state, progress, history));
            }
            return {};
        }
        if (run.outer) {
            // The line was shown: play goes on where the player left it.
            state = session::back_to_own(std::move(*run.outer), state);
            run.outer.reset();
        } else if (to == Transition::To::ShowLine &&
                   Ether::loads(system.folders().data, end.transition.item)) {
            // Another maze's par line, in an episode of its own (a maze
            // that cannot load shows nothing: play goes on).
            run.outer = state;
            state.i_mazeslot = end.transition.item;
            state.need_reset_player = true;
        }
    }
}

} // namespace play
