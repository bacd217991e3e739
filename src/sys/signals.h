// Ctrl+C, a `kill` and the end of the desktop session: SIGINT, SIGTERM and
// SIGHUP ask the game to save and quit, as the menu's quit does. The handler
// only notes the request; the play loop acts on it at its next pass. SDL's own
// handlers stay off, because SDL would turn these signals into the same quit
// event as the window's close button, which has no effect in this game.
#pragma once

namespace sys::signals {

// Installs the handlers.
void install();

// True once one of the signals has arrived.
bool quit_requested();

} // namespace sys::signals
