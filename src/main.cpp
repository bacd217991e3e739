// Entry point: starts the system facade, plays, shuts the facade down. Every
// failure arrives here as one error text with its whole chain of contexts and
// leaves as the single "Error: " line on standard error and exit code 1.
// Nothing is ever written to standard output.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "error.h"
#include "error_line.h"
#include "play.h"
#include "sys/system.h"

namespace {

int fail(const std::string& text) {
    print_error_line(text);
    return 1;
}

int run() {
    Res<System> system = pre_err(System::init(), "cannot init system");
    if (!system)
        return fail(system.error());
    // On a failed play the facade is released without its shut-down steps.
    if (Res<void> played = pre_err(play::play(*system), "cannot play"); !played)
        return fail(played.error());
    if (Res<void> shut = pre_err(system->shut(), "cannot shut system"); !shut)
        return fail(shut.error());
    return 0;
}

} // namespace

int main() {
    // Errors are values; an exception is a fault no code expected. It still
    // ends in the one error line and exit code 1, never in an abort, whether
    // it escapes here or on another thread.
    install_terminate_handler();
    int code = 1;
    try {
        // The facade is released inside `run`, before the process ends.
        code = run();
    } catch (...) {
        code = fail(describe_exception(std::current_exception()));
    }
    std::fflush(stderr);
    return code;
}
