// Windows has no display that goes away under a running game: a desktop
// that ends (a log-off, a shut-down) reaches the game as a quit request
// through the window's messages (signals_windows.cpp), which saves as the
// menu's quit does. The hook is kept for the same calls, and never run.
#include "sys/display_loss.h"

namespace sys::display_loss {

namespace {

Hook& hook() {
    static Hook registered;
    return registered;
}

} // namespace

void set_hook(Hook hook_to_run) {
    hook() = std::move(hook_to_run);
}

void install() {}

} // namespace sys::display_loss
