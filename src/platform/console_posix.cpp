// Signals, for korin-sim on POSIX systems.
#include "platform/console.h"

#include <csignal>

namespace korin::platform {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void mark_interruption(int signal) {
    if (interrupted == 0) interrupted = signal;
}

}  // namespace

void catch_interruptions() {
    struct sigaction action {};
    action.sa_handler = mark_interruption;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

int interruption() { return interrupted; }

void interruption_handled() {}

void binary_standard_output() {}

// A terminal outlives the program: nothing to hold open.
bool console_of_its_own() { return false; }

void wait_for_a_key() {}

}  // namespace korin::platform
