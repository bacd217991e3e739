// velthorn-save: shows a saved game as readable JSON and writes one back, for
// players and testers who inspect or repair an "autosave.jzn". Both ways go
// through the game's own state code, so what is shown is what the game reads
// and what is written is what the game would write.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "against_maze.h"
#include "base/file_bounds.h"
#include "base/files.h"
#include "indent.h"
#include "persist/state.h"
#include "persist/state_json.h"
#include "validate.h"

namespace {

// Turns one command line into one of two conversions, saved game to JSON text or JSON text to
// saved game, and an exit code. `main` settles the command, the options and the number of paths
// first, so a bad command line ends with 2 before `show` or `write` opens a file. Those two stop
// at the first step that fails, and their result becomes the exit code unchanged. No state is
// shared between them: everything passes through arguments and return values.
constexpr std::string_view kUsage = R"(usage: velthorn-save show FILE
       velthorn-save write [--force] [--game DIR] JSON_FILE FILE

show    Prints the saved game FILE (an "autosave.jzn": raw DEFLATE of
        compact JSON) as indented JSON, exactly as the game reads it.
write   Reads a game state from the JSON in JSON_FILE (as "show" prints it;
        keys in any order, absent keys read as zero) and saves it to FILE
        as the game does: compact JSON, raw DEFLATE. FILE is replaced in
        one step, never left half written.
        It refuses, naming each fault, a key the game does not know (it
        would be dropped: a typo), a negative mass, a player_distrib whose
        rows differ in length, and a state the game plays as it is (no
        need_reset_player, a distribution) whose free_prob, dead_prob and
        player_distrib do not add up to 1 within 1e-9. It checks the state
        against the game folder DIR (--game, default the working directory)
        too: the maze i_mazeslot names must load, player_sprite must name a
        player figure, and a distribution the game plays must have the
        maze's rows and columns and no mass on a wall, chasm or exit.
        --force writes such a state anyway and shows the faults as warnings.

Exit codes: 0 done, 1 a file could not be read or written or a state was
refused, 2 bad command line.
)";

// Messages go to standard error, so the output of `show` can be redirected into a file without
// errors mixing into the JSON.
int usage_error(const std::string& what) {
    std::fprintf(stderr, "velthorn-save: %s\ntry 'velthorn-save --help'\n", what.c_str());
    return 2;
}

int fail(const std::string& chain) {
    std::fprintf(stderr, "Error: %s\n", chain.c_str());
    return 1;
}

int show(const std::string& path) {
    Res<State> state = State::load(path);
    if (!state)
        return fail(state.error());
    Res<std::string> json = state_to_json(*state);
    if (!json)
        return fail(json.error());
    const std::string text = indent_json(*json) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Standard output is buffered, so a full disk may show only when the buffer is flushed.
    // Flushing here turns that failure into exit code 1.
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write to standard output");
}

// The faults of the state in `text`: unknown keys first, then broken
// invariants of the state read from it, then what does not fit the game
// folder `game`.
std::vector<std::string> faults_of(const std::string& text, const State& state,
                                   const std::string& game) {
    // `text` is needed beside `state` because a key the game does not know leaves no trace in the
    // state read from it. If the key check itself fails, it adds no faults and the other two
    // checks still run.
    std::vector<std::string> faults = unknown_keys(text).value_or(std::vector<std::string>{});
    for (std::string& fault : state_faults(state))
        faults.push_back(std::move(fault));
    for (std::string& fault : maze_faults(state, game))
        faults.push_back(std::move(fault));
    return faults;
}

// `force` lifts only the faults found in a state that was read: a file that cannot be read or
// parsed ends with 1 either way.
int write(const std::string& json_path, const std::string& path, bool force,
          const std::string& game) {
    const std::string quoted = "'" + json_path + "'";
    Res<std::string> text =
        pre_err(read_file(json_path, file_bounds::kStateText), "cannot read from " + quoted);
    if (!text)
        return fail(text.error());
    Res<State> state =
        pre_err(state_from_json(*text), "cannot deserialize " + quoted + " to state");
    if (!state)
        return fail(state.error());
    // All faults are gathered before anything is decided, so one run shows the whole list. With
    // two faults, a plain run prints two errors, saves nothing and returns 1; with `force` it
    // prints two warnings and goes on to save.
    const std::vector<std::string> faults = faults_of(*text, *state, game);
    for (const std::string& fault : faults)
        std::fprintf(stderr, "%s: %s: %s\n", force ? "Warning" : "Error", quoted.c_str(),
                     fault.c_str());
    if (!faults.empty() && !force) {
        std::fprintf(stderr, "velthorn-save: nothing written; --force writes the state anyway\n");
        return 1;
    }
    if (Res<void> saved = State::save(*state, path); !saved)
        return fail(saved.error());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage_error("no command");
    const std::string& command = args.front();
    if (command == "--help" || command == "-h" || command == "help") {
        // `fputs` needs a terminating null, which `data()` gives here because the view covers a
        // whole string literal.
        std::fputs(kUsage.data(), stdout);
        return 0;
    }
    if (command == "show")
        return args.size() == 2 ? show(args[1]) : usage_error("show needs one FILE");
    if (command == "write") {
        bool force = false;
        std::string game = ".";
        std::vector<std::string> files;
        // Options may stand before, between or after the files: `write a.json --game g b.jzn`
        // leaves `a.json` and `b.jzn` in `files`. A later `--game` replaces an earlier one.
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--force")
                force = true;
            else if (args[i] == "--game" && i + 1 == args.size())
                return usage_error("--game needs the game folder");
            else if (args[i] == "--game")
                game = args[++i];
            else if (args[i].starts_with("--"))
                return usage_error("unknown option '" + args[i] + "'");
            else
                files.push_back(args[i]);
        }
        // Order decides the roles: the first file is read, the second is replaced.
        return files.size() == 2 ? write(files[0], files[1], force, game)
                                 : usage_error("write needs a JSON_FILE and a FILE");
    }
    return usage_error("unknown command '" + command + "'");
}
