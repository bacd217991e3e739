// velthorn-save: shows a saved game as readable JSON and writes one back, for
// players and testers who inspect or repair an "autosave.jzn". Both ways go
// through the game's own state code, so what is shown is what the game reads
// and what is written is what the game would write.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "files.h"
#include "indent.h"
#include "state.h"
#include "state_json.h"

namespace {

constexpr std::string_view kUsage = R"(usage: velthorn-save show FILE
       velthorn-save write JSON_FILE FILE

show    Prints the saved game FILE (an "autosave.jzn": raw DEFLATE of
        compact JSON) as indented JSON, exactly as the game reads it.
write   Reads a game state from the JSON in JSON_FILE (as "show" prints it;
        keys in any order, absent keys read as zero, unknown keys dropped)
        and saves it to FILE as the game does: compact JSON, raw DEFLATE.
        FILE is replaced in one step, never left half written.

Exit codes: 0 done, 1 a file could not be read or written, 2 bad command
line.
)";

int usage_error(const std::string& what) {
    std::fprintf(stderr, "velthorn-save: %s\n%s", what.c_str(), kUsage.data());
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
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write to standard output");
}

int write(const std::string& json_path, const std::string& path) {
    const std::string quoted = "'" + json_path + "'";
    Res<std::string> text = pre_err(read_file(json_path), "cannot read from " + quoted);
    if (!text)
        return fail(text.error());
    Res<State> state =
        pre_err(state_from_json(*text), "cannot deserialize " + quoted + " to state");
    if (!state)
        return fail(state.error());
    // The reader takes a distribution with rows of different lengths as one
    // without cells, which fits no maze: the game will start the maze over.
    const Distrib& distrib = state->player_distrib;
    if (distrib.rows > 0 && distrib.cols == 0)
        std::fprintf(stderr,
                     "Warning: %s: player_distrib has no cells (are its rows of different "
                     "lengths?): the game will put the player back on the start\n",
                     quoted.c_str());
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
        std::fputs(kUsage.data(), stdout);
        return 0;
    }
    if (command == "show")
        return args.size() == 2 ? show(args[1]) : usage_error("show needs one FILE");
    if (command == "write")
        return args.size() == 3 ? write(args[1], args[2])
                                : usage_error("write needs a JSON_FILE and a FILE");
    return usage_error("unknown command '" + command + "'");
}
