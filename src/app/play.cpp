#include "app/play.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "base/folders.h"
#include "base/replace_file.h"
#include "content/cosmos.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "master/context.h"
#include "master/mastermind.h"
#include "persist/progress.h"
#include "persist/state.h"
#include "sys/system.h"
#include "world/catalogue.h"
#include "world/ether.h"
#include "world/session.h"

namespace play {

bool file_exists(const std::string& path) {
    // Opened without blocking: a FIFO in its place must not wait for a
    // writer here, but go on to be refused by the loader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

namespace {

// One episode: a new language table and world from the state, played until
// the world asks to quit or reload, then the state is saved.
Res<bool> episode(sys::System& system, const Fontset& fontset, const Cosmos& cosmos, State& state,
                  Progress& progress, const MazeTitles* catalogue) {
    Lingua lingua(system.lang(), system.folders().data);
    Ether ether =
        TRY_CTX(Ether::new_(system.width(), system.height(), system.folders().data, state),
                "cannot init ether from state");
    // A distribution saved for another shape of maze (the maze files changed
    // between runs) is as good as none: start the player afresh.
    if (state.need_reset_player || !ether.distrib_fits(state)) {
        Ether::reset_player(ether, state);
        progress.begin_attempt(state.i_mazeslot);
    }
    // The undo history lives for the episode: a restart or another maze starts a new one.
    Session session(progress, catalogue);
    Context ctx{system, fontset, lingua, cosmos, state, ether, &session};
    Res<void> played = maze::play(ctx);
    // The progress reaches the disk however the episode ended.
    progress.flush();
    TRY_VOID_CTX(std::move(played), "cannot play maze");
    TRY_VOID_CTX(State::save(state, autosave_path(system.folders().player)),
                 "cannot save state to autosave");
    return ether.quit;
}

} // namespace

Res<void> play(sys::System& system, std::optional<int32_t> start_maze) {
    // The text engine stays up for as long as the fonts exist.
    const sys::video::FontContextHandle font_context = system.font_context_rclone();
    const Fontset fontset =
        TRY_CTX(Fontset::load_fonts(font_context, system.folders().data), "cannot load fonts");
    const Cosmos cosmos = Cosmos::new_load(system.folders().data);
    const std::string autosave = autosave_path(system.folders().player);
    // A save cut short by a kill leaves its temporary file; it is of no use.
    remove_stale_temporaries(autosave);
    State state = file_exists(autosave)
                      ? TRY_CTX(State::load(autosave), "cannot load state from autosave")
                      : State::initial();
    if (start_maze) {
        state.i_mazeslot = *start_maze;
        state.need_reset_player = true;
    }
    // The player's progress per maze, kept beside the autosave.
    Progress progress = Progress::open(progress_path(system.folders().player));
    // The maze catalogue, read once for the whole run: the menu's chooser and
    // the offer of the next maze both take it from the session.
    const Res<MazeTitles> catalogue = build_catalogue(in_folder(system.folders().data, "mazes"));
    for (;;) {
        const bool quit = TRY(
            episode(system, fontset, cosmos, state, progress, catalogue ? &*catalogue : nullptr));
        if (quit)
            return {};
    }
}

} // namespace play
