// Entry point: starts the system facade, plays, shuts the facade down. Every
// failure arrives here as one error text with its whole chain of contexts and
// leaves as the single "Error: " line on standard error and exit code 1.
#include <cstdio>
#include <cstdlib>

#include "error.h"
#include "sys/system.h"

namespace {

[[noreturn]] void fail(const std::string& text) {
    std::fprintf(stderr, "Error: %s\n", text.c_str());
    std::exit(1);
}

} // namespace

int main() {
    Res<System> system = pre_err(System::init(), "cannot init system");
    if (!system)
        fail(system.error());
    if (auto shut = pre_err(system->shut(), "cannot shut system"); !shut)
        fail(shut.error());
    return 0;
}
