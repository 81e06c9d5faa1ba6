// A database call on a worker thread of its own, so that the thread that
// started it stays free to wait with a bound, to paint, and to cancel it.
// The connection and everything on it belong to the worker until the call
// ends; Cancel is the one thing another thread may do meanwhile.
#pragma once

#include "db/components/TSQLConnection.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace db {

class DatabaseCall {
public:
    // A cancelled statement that has not returned after this much is stalled
    // on a link the cancel cannot cross: the link is closed then.
    static constexpr std::chrono::seconds kAbortAfter{5};

    // Starts `work` on the worker; `ended` (may be empty) is called on the
    // worker once it is done, e.g. to wake the waiting thread.
    DatabaseCall(TSQLConnection& connection, std::function<void()> work,
                 std::function<void()> ended = {});
    // Waits for the worker (a cancel makes that short).
    ~DatabaseCall();
    DatabaseCall(const DatabaseCall&) = delete;
    DatabaseCall& operator=(const DatabaseCall&) = delete;

    bool Done() const;
    // True when the call ended within `time`.
    bool WaitFor(std::chrono::milliseconds time);

    // Asks the server to stop the call (a connect is given up). Once is enough.
    void Cancel();
    bool Cancelled() const { return cancelledAt_.has_value(); }
    // Closes the link's client side when the cancel has gone unanswered for
    // kAbortAfter; the waiting thread calls it now and then.
    void AbortIfDue();

    // Waits for the end, then gives the call's error, if any. After an abort
    // the connection is closed first: it counts as lost.
    void Finish();

private:
    TSQLConnection& connection_;
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::exception_ptr error_;
    std::optional<std::chrono::steady_clock::time_point> cancelledAt_;
    bool aborted_ = false;
    std::thread worker_;
};

} // namespace db
