#include "sys/display_loss.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <cstring>
#include <unistd.h>

#include "base/printable.h"

namespace sys::display_loss {

namespace {

Hook& hook() {
    static Hook registered;
    return registered;
}

// Writes the whole line with write(2): standard error's buffer may hold a
// part of a line, and nothing here may wait for a lock.
void write_line(const std::string& text) {
    const std::string line = "Error: " + printable(text) + "\n";
    const char* at = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(2, at, left);
        if (written <= 0)
            return;
        at += written;
        left -= static_cast<size_t>(written);
    }
}

int on_io_error(Display*) {
    std::string text = "cannot play: lost the connection to the display";
    // The hook goes before it runs, so a second failure inside it cannot
    // run it again.
    Hook save = std::move(hook());
    hook() = nullptr;
    if (save)
        text += save();
    write_line(text);
    // Xlib ends the process if this returns; exit codes and destructors of
    // the facade would talk to the display that is gone.
    ::_exit(1);
}

} // namespace

void set_hook(Hook hook_to_run) {
    hook() = std::move(hook_to_run);
}

void install() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        XSetIOErrorHandler(on_io_error);
}

} // namespace sys::display_loss
