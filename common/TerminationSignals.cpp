#include "common/TerminationSignals.h"

#include <csignal>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <thread>
#endif

namespace common {

#ifdef _WIN32

namespace {

std::function<void(int)> gArrived;

// Runs on a thread the system starts for the event. Without it the default
// handler ends the process at once, with no word and no documented code.
BOOL WINAPI TakeConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    gArrived(SIGINT);
    return TRUE;
}

} // namespace

// Ctrl+C and Ctrl+Break come from the console as events, not as signals;
// they stand for SIGINT.
void BlockTerminationSignals() {}
void IgnoreBrokenPipes() {}
void WatchTerminationSignals(std::function<void(int)> arrived) {
    gArrived = std::move(arrived);
    SetConsoleCtrlHandler(TakeConsoleEvent, TRUE);
}

#else

namespace {

sigset_t TerminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void BlockTerminationSignals() {
    const sigset_t set = TerminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void IgnoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

void WatchTerminationSignals(std::function<void(int)> arrived) {
    std::thread([arrived = std::move(arrived)] {
        const sigset_t set = TerminationSet();
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) == 0)
                arrived(signal);
        }
    }).detach();
}

#endif

} // namespace common
