#include "play.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "cosmos.h"
#include "fontset.h"
#include "lingua.h"
#include "master/context.h"
#include "master/ether.h"
#include "master/mastermind.h"
#include "master/maze_file.h"
#include "state.h"
#include "sys/system.h"

namespace play {

bool file_exists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

Res<int32_t> maze_option(std::string_view option, std::string_view number) {
    if (option != "--maze")
        return err("unknown option '" + std::string(option) + "'");
    int32_t slot = 0;
    const char* end = number.data() + number.size();
    const auto [stop, fault] = std::from_chars(number.data(), end, slot);
    if (number.empty() || fault != std::errc() || stop != end)
        return err("--maze needs a maze number, not '" + std::string(number) + "'");
    std::error_code ec;
    if (!std::filesystem::is_directory(maze_dir(slot), ec))
        return err("--maze " + std::string(number) + ": there is no maze folder '" +
                   maze_dir(slot) + "'");
    return slot;
}

namespace {

// One episode: a new language table and world from the state, played until
// the world asks to quit or reload, then the state is saved.
Res<bool> episode(sys::System& system, const Fontset& fontset, const Cosmos& cosmos, State& state) {
    Lingua lingua(system.lang());
    Ether ether = TRY_CTX(Ether::new_(system, state), "cannot init ether from state");
    // A distribution saved for another shape of maze (the maze files changed
    // between runs) is as good as none: start the player afresh.
    if (state.need_reset_player || !ether.distrib_fits(state))
        Ether::reset_player(ether, state);
    Context ctx{system, fontset, lingua, cosmos, state, ether};
    TRY_VOID_CTX(maze::play(ctx), "cannot play maze");
    TRY_VOID_CTX(State::save(state, kAutosavePath), "cannot save state to autosave");
    return ether.quit;
}

} // namespace

Res<void> play(sys::System& system, std::optional<int32_t> start_maze) {
    // The text engine stays up for as long as the fonts exist.
    const sys::video::FontContextHandle font_context = system.font_context_rclone();
    const Fontset fontset = TRY_CTX(Fontset::load_fonts(font_context), "cannot load fonts");
    const Cosmos cosmos = Cosmos::new_load();
    State state = file_exists(kAutosavePath)
                      ? TRY_CTX(State::load(kAutosavePath), "cannot load state from autosave")
                      : State::initial();
    if (start_maze) {
        state.i_mazeslot = *start_maze;
        state.need_reset_player = true;
    }
    for (;;) {
        const bool quit = TRY(episode(system, fontset, cosmos, state));
        if (quit)
            return {};
    }
}

} // namespace play
