#include "db/firebird/AttachThreads.h"

#include <thread>

#ifndef _WIN32
#include <dlfcn.h>
#include <pthread.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>
#endif

namespace fbdriver {

#ifdef _WIN32

// ExitProcess ends the other threads before any library's detach code runs.
void StartAttachThread(std::function<void()> attach) {
    std::thread(std::move(attach)).detach();
}

void WatchExitFirst() {}

#else

namespace {

// A thread that just returned its result may still be in the library's
// thread-exit code: it gets this long to be gone.
constexpr long kJoinNanoseconds = 300'000'000;

std::mutex gMutex;
std::vector<pthread_t>* gThreads = nullptr;  // never freed: used at exit

// Joins the threads that have ended; true when none is left.
bool JoinEnded(const timespec* until) {
    std::lock_guard lock(gMutex);
    std::vector<pthread_t> running;
    for (const pthread_t thread : *gThreads) {
        const int joined = until ? pthread_timedjoin_np(thread, nullptr, until)
                                 : pthread_tryjoin_np(thread, nullptr);
        if (joined != 0) running.push_back(thread);
    }
    *gThreads = std::move(running);
    return gThreads->empty();
}

void AtExit(int status, void*) {
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_nsec += kJoinNanoseconds;
    if (until.tv_nsec >= 1'000'000'000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1'000'000'000;
    }
    if (JoinEnded(&until)) return;
    std::fflush(nullptr);
    _exit(status);
}

// Registered after the client library was loaded, so it runs before the
// library's own exit handlers; the module stays loaded for it.
void WatchExit() {
    gThreads = new std::vector<pthread_t>;
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&AtExit), &self) && self.dli_fname)
        dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    on_exit(AtExit, nullptr);
}

void* Run(void* work) {
    const std::unique_ptr<std::function<void()>> attach(static_cast<std::function<void()>*>(work));
    (*attach)();
    return nullptr;
}

} // namespace

void StartAttachThread(std::function<void()> attach) {
    static std::once_flag watching;
    std::call_once(watching, WatchExit);
    JoinEnded(nullptr);  // a long-running window connects many times
    auto work = std::make_unique<std::function<void()>>(std::move(attach));
    pthread_t thread{};
    const int failed = pthread_create(&thread, nullptr, Run, work.get());
    if (failed != 0) throw std::system_error(failed, std::generic_category(), "pthread_create");
    work.release();  // the thread's now
    std::lock_guard lock(gMutex);
    gThreads->push_back(thread);
}

// Exit handlers run last registered first. Only while an attach is still
// alive, so a window that connects all day adds next to none.
void WatchExitFirst() {
    if (!JoinEnded(nullptr)) on_exit(AtExit, nullptr);
}

#endif

} // namespace fbdriver
