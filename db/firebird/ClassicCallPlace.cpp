/*
 * Runs the classic calls of one attachment either on the caller's thread or on one worker thread
 * that takes them one at a time through a mutex and condition variable. Run posts a call and
 * blocks until the worker stores its status and result, or until GiveUp wakes it. A given-up Run
 * throws at once while the worker finishes the call on its own, then runs the Ending on the
 * transactions still recorded as open and exits. Stop is the normal way out, and the worker quits
 * between calls.
 */
#include "db/firebird/ClassicCallPlace.h"

#include "db/firebird/AttachThreads.h"
#include "db/firebird/ClientCalls.h"

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>

namespace fbdriver {

struct ClassicCallPlace::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    Call call;              // waiting for the worker
    bool running = false;   // the worker has a call
    bool givenUp = false;
    bool stopping = false;
    ISC_STATUS_ARRAY status{};
    ISC_STATUS result = 0;
    std::set<isc_tr_handle> open;
    Ending ending;
    // Held by Shared, which the worker's lambda also holds, so the entry points outlive the owning
    // ClassicCallPlace while a given-up call is still running.
    std::shared_ptr<const void> keepAlive;

    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            // GiveUp and Stop wake an idle worker as well as a busy one.
            changed.wait(lock, [this] { return running || stopping || givenUp; });
            if (running) {
                Call now = std::move(call);
                // The lock is released for the call so that GiveUp, Opened and Ended from other
                // threads are not held up by a stalled client call.
                lock.unlock();
                // The call writes only into this local vector, because the caller's vector may be
                // gone once the call was given up; it is copied into the shared vector under the
                // lock.
                ISC_STATUS_ARRAY local{};
                const ISC_STATUS answer = now(local);
                lock.lock();
                std::copy(std::begin(local), std::end(local), std::begin(status));
                result = answer;
                running = false;
                changed.notify_all();
            }
            // Checked after any call, so a GiveUp that arrives while the worker is idle also ends
            // it at once.
            if (givenUp) {
                // A copy taken under the lock, so the Ending can run unlocked while other threads
                // still touch `open`.
                const std::set<isc_tr_handle> left = open;
                Ending end = std::move(ending);
                lock.unlock();
                if (end) end(left);
                return;
            }
            if (stopping) return;
        }
    }
};

namespace {

// The text is left empty here; Link::Run in ClassicClient.cpp fills it in from the code.
ClientError GivenUp(db::SQLResult code) {
    // The client's own words come from the caller, which has the library.
    return ClientError{code, {}};
}

} // namespace

ClassicCallPlace::ClassicCallPlace(bool onWorker, std::shared_ptr<const void> keepAlive) {
    if (!onWorker) return;
    shared_ = std::make_shared<Shared>();
    shared_->keepAlive = std::move(keepAlive);
    StartAttachThread([shared = shared_] { shared->Work(); });
}

ClassicCallPlace::~ClassicCallPlace() { Stop(); }

ISC_STATUS ClassicCallPlace::Run(const Call& call, ISC_STATUS* status) {
    if (!shared_) return call(status);
    std::unique_lock lock(shared_->mutex);
    // Once given up or stopped, every later call fails as if the link were lost.
    if (shared_->givenUp || shared_->stopping) throw GivenUp(isc_conn_lost);
    shared_->call = call;
    shared_->running = true;
    shared_->changed.notify_all();
    shared_->changed.wait(lock, [this] { return !shared_->running || shared_->givenUp; });
    // Woken by GiveUp with the call still pending or running: the caller leaves now, and the
    // worker keeps the call.
    if (shared_->running) throw GivenUp(db::DBXERR_COMMITUNKNOWN);
    std::copy(std::begin(shared_->status), std::end(shared_->status), status);
    return shared_->result;
}

bool ClassicCallPlace::givenUp() const {
    if (!shared_) return false;
    std::lock_guard lock(shared_->mutex);
    return shared_->givenUp;
}

void ClassicCallPlace::GiveUp() {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    // After Stop, a late GiveUp changes nothing, so an ending that was never needed does not run.
    if (shared_->stopping) return;
    shared_->givenUp = true;
    shared_->changed.notify_all();
}

void ClassicCallPlace::SetEnding(Ending ending) {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    shared_->ending = std::move(ending);
}

void ClassicCallPlace::Opened(isc_tr_handle tra) {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    shared_->open.insert(tra);
}

void ClassicCallPlace::Ended(isc_tr_handle tra) {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    shared_->open.erase(tra);
}

void ClassicCallPlace::Stop() {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    // After GiveUp, Stop has nothing to do, because the worker exits through the Ending, which
    // also detaches.
    if (shared_->givenUp) return;  // the worker ends what is left
    shared_->stopping = true;
    shared_->changed.notify_all();
}

} // namespace fbdriver
