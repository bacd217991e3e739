// Ctrl+C, a `kill`, the end of the desktop session, and every other signal
// whose default would end the process without a word (SIGQUIT, SIGUSR1,
// SIGUSR2, the timers' SIGALRM, SIGVTALRM and SIGPROF, the limits' SIGXCPU
// and SIGXFSZ) ask the game to save and quit, as the menu's quit does. The
// handler only notes the request; the play loop acts on it at its next pass.
// The crash signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) keep their
// default: after one the game's memory cannot be trusted to save. SDL's own
// handlers stay off, because SDL would turn these signals into the same quit
// event as the window's close button, which has no effect in this game.
//
// On Windows the same requests come as Ctrl+C and Ctrl+Break in the
// console and the console window closed (a console control handler), and
// the end of the session as a message to the window; Windows has no other
// signals.
// Each system has its implementation (signals_posix.cpp, signals_windows.cpp).
#pragma once

namespace sys::signals {

// Installs the handlers.
void install();

// True once one of the signals has arrived.
bool quit_requested();

} // namespace sys::signals
