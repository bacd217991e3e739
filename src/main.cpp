// Entry point: starts the system facade, plays, shuts the facade down. Every
// failure arrives here as one error text with its whole chain of contexts and
// leaves as the single "Error: " line on standard error and exit code 1.
// Nothing is ever written to standard output.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "error.h"
#include "play.h"
#include "sys/system.h"

namespace {

int fail(const std::string& text) {
    std::fprintf(stderr, "Error: %s\n", text.c_str());
    return 1;
}

int run(std::optional<int32_t> start_maze) {
    Res<System> system = pre_err(System::init(), "cannot init system");
    if (!system)
        return fail(system.error());
    // On a failed play the facade is released without its shut-down steps.
    if (Res<void> played = pre_err(play::play(*system, start_maze), "cannot play"); !played)
        return fail(played.error());
    if (Res<void> shut = pre_err(system->shut(), "cannot shut system"); !shut)
        return fail(shut.error());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // "--maze N" starts on maze N; anything else is a usage fault.
    std::optional<int32_t> start_maze;
    if (argc > 1) {
        Res<int32_t> maze = play::maze_option(argv[1], argc > 2 ? argv[2] : "");
        if (!maze || argc > 3) {
            std::fprintf(stderr, "velthorn: %s\nusage: velthorn [--maze N]\n",
                         maze ? "too many arguments" : maze.error().c_str());
            return 2;
        }
        start_maze = *maze;
    }
    // The facade is released inside `run`, before the process ends.
    const int code = run(start_maze);
    std::fflush(stderr);
    return code;
}
