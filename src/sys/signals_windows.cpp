// Windows has no signals to speak of: Ctrl+C, Ctrl+Break, the console
// window closed, the user logging off and the system shutting down come to
// a console control handler, on a thread of their own. The handler notes
// the request as the POSIX one does; for a close, a log-off or a shut-down
// Windows ends the process when the handler returns, so it waits there (up
// to the few seconds Windows allows) for the game to save and quit first.
#include <windows.h>

#include <atomic>
#include <csignal>

#include "sys/signals.h"

namespace sys::signals {

namespace {

std::atomic<bool> g_quit{false};

BOOL WINAPI note_control(DWORD event) {
    g_quit.store(true);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE); // the process ends from the play loop, after its save
    return TRUE;
}

void note_signal(int) {
    g_quit.store(true);
}

} // namespace

void install() {
    SetConsoleCtrlHandler(note_control, TRUE);
    // The C runtime's own, for a raise() or a runtime that routes Ctrl+C there.
    std::signal(SIGINT, note_signal);
    std::signal(SIGTERM, note_signal);
}

bool quit_requested() {
    return g_quit.load();
}

} // namespace sys::signals
