// Windows has no signals to speak of. Ctrl+C, Ctrl+Break and the console
// window closed come to a console control handler, on a thread of its own;
// the end of the session (a log-off, a shut-down) comes to the window as
// WM_QUERYENDSESSION, through SDL's hook on the window's messages. Each
// notes the request as the POSIX handler does. For a console closed Windows
// ends the process when the handler returns, so the handler waits there (up
// to the few seconds Windows allows) for the game to save and quit first.
#include <SDL_system.h>
#include <windows.h>

#include <atomic>
#include <csignal>

#include "sys/signals.h"

namespace sys::signals {

namespace {

std::atomic<bool> g_quit{false};

BOOL WINAPI note_control(DWORD event) {
    g_quit.store(true);
    if (event == CTRL_CLOSE_EVENT)
        Sleep(INFINITE); // the process ends from the play loop, after its save
    return TRUE;
}

// The session ends: the next pass saves and quits. The answer to the query
// stays Windows' own (the session may end).
void note_session_end(void*, void*, unsigned int message, Uint64, Sint64) {
    if (message == WM_QUERYENDSESSION || message == WM_ENDSESSION)
        g_quit.store(true);
}

void note_signal(int) {
    g_quit.store(true);
}

} // namespace

void install() {
    SetConsoleCtrlHandler(note_control, TRUE);
    SDL_SetWindowsMessageHook(note_session_end, nullptr);
    // The C runtime's own, for a raise() or a runtime that routes Ctrl+C there.
    std::signal(SIGINT, note_signal);
    std::signal(SIGTERM, note_signal);
}

bool quit_requested() {
    return g_quit.load();
}

} // namespace sys::signals
