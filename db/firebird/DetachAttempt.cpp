#include "db/firebird/DetachAttempt.h"

#include "db/firebird/AttachThreads.h"
#include "db/firebird/ClientCalls.h"

#include <ibase.h>

#include <condition_variable>
#include <mutex>

namespace fbdriver {

struct DetachAttempt::Shared {
    std::shared_ptr<Session> session;
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool givenUp = false;
    Result result;
};

DetachAttempt::DetachAttempt(std::shared_ptr<Session> session)
    : shared_(std::make_shared<Shared>()) {
    shared_->session = std::move(session);
    // Watched at exit as an attach is: a detach still blocked then is let go.
    StartAttachThread([shared = shared_] {
        Result result;
        try {
            shared->session->Detach();
        } catch (const ClientError& error) {
            result.code = error.code;
            result.message = error.text;
        }
        std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        shared->done = true;
        shared->changed.notify_all();
    });
}

DetachAttempt::Result DetachAttempt::Wait() {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait_for(lock, kBound, [this] { return shared_->done || shared_->givenUp; });
    if (!shared_->done) {
        // Its link is closed under it, so the thread returns (a client that
        // cannot cancel keeps it until the link gives way; it is let go).
        shared_->session->Cancel(fb_cancel_abort);
    }
    lock.unlock();
    WatchExitFirst();
    lock.lock();
    return shared_->done ? shared_->result : Result{};
}

void DetachAttempt::GiveUp() {
    std::lock_guard lock(shared_->mutex);
    shared_->givenUp = true;
    shared_->changed.notify_all();
}

} // namespace fbdriver
