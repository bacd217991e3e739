#include <array>
#include <csignal>

#include "sys/signals.h"

namespace sys::signals {

namespace {

// The signals that save and quit.
constexpr std::array kQuitSignals{SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGXCPU, SIGXFSZ, SIGPROF};

volatile std::sig_atomic_t g_quit = 0;

void note_quit(int) {
    g_quit = 1;
}

} // namespace

void install() {
    struct sigaction action = {};
    action.sa_handler = note_quit;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the request is seen at the next pass.
    action.sa_flags = SA_RESTART;
    for (int signal : kQuitSignals)
        sigaction(signal, &action, nullptr);
}

bool quit_requested() {
    return g_quit != 0;
}

} // namespace sys::signals
