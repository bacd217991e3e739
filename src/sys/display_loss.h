// When the connection to the display server breaks (the X server killed, a
// remote session dropped), Xlib calls its I/O error handler and then ends the
// process: by default with a line of its own and no save. The handler
// installed here runs the hook the top-level flow registered (which saves the
// game), writes the one error line, and ends the process with exit code 1.
//
// The handler runs on the frame thread, inside an Xlib call: the only such
// calls happen in the facade's present and event pump, after the stages of
// the pass are done, so the state the hook saves is the complete state of
// the last pass. The hook must not call SDL's video or Xlib.
//
// Windows has no such loss (display_loss_windows.cpp): the hook is never run
// there, and a desktop that ends asks the game to quit instead.
#pragma once

#include <functional>
#include <string>

namespace sys::display_loss {

// Saves what must not be lost; returns what to add to the error line (how
// the save went). Runs at most once.
using Hook = std::function<std::string()>;

// The hook for the rest of the run; an empty one removes it.
void set_hook(Hook hook_to_run);
// Installs the handler when the video runs on X11; nothing on other drivers.
void install();

} // namespace sys::display_loss
