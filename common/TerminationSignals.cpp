#include "common/TerminationSignals.h"

#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#include <thread>
#endif

namespace common {

#ifdef _WIN32

// The console's Ctrl+C and the service manager reach a Windows program by
// other ways; nothing to take here.
void BlockTerminationSignals() {}
void IgnoreBrokenPipes() {}
void WatchTerminationSignals(std::function<void(int)>) {}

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
