/*
 * Runs the work on a worker thread, which records its error and done flag under the mutex and
 * wakes any waiter. The starting thread polls Done or waits with WaitFor, may Cancel, and calls
 * AbortIfDue now and then; Finish joins the worker and rethrows its error.
 */
#include "db/components/DatabaseCall.h"

namespace db {

DatabaseCall::DatabaseCall(TSQLConnection& connection, std::function<void()> work,
                           std::function<void()> ended)
    : connection_(connection) {
    // The lambda captures this, so the object must outlive the worker; the destructor joins it for
    // that reason.
    worker_ = std::thread([this, work = std::move(work), ended = std::move(ended)] {
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            error_ = error;
            done_ = true;
        }
        ended_.notify_all();
        // ended runs after the notify and outside the lock.
        if (ended) ended();
    });
}

DatabaseCall::~DatabaseCall() {
    if (worker_.joinable()) worker_.join();
}

bool DatabaseCall::Done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

bool DatabaseCall::WaitFor(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, time, [this] { return done_; });
}

void DatabaseCall::Cancel() {
    if (cancelledAt_ || Done()) return;
    cancelledAt_ = std::chrono::steady_clock::now();
    connection_.Cancel(eCancelRaise);
}

void DatabaseCall::AbortIfDue() {
    if (!cancelledAt_ || aborted_ || Done()) return;
    // With kAbortAfter at 5 s and a cancel at t=0, a call at t=3 returns here; the first call at
    // or after t=5 aborts, and only once.
    if (std::chrono::steady_clock::now() - *cancelledAt_ < kAbortAfter) return;
    aborted_ = true;
    connection_.Cancel(eCancelAbort);
}

void DatabaseCall::Finish() {
    if (worker_.joinable()) worker_.join();
    if (aborted_) connection_.Close();
    if (error_) std::rethrow_exception(error_);
}

} // namespace db
