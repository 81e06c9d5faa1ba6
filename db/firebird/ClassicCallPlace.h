// Where the classic calls of one attachment run. A client with
// fb_cancel_operation runs them on the caller's thread, as they come. A
// client without it cannot stop the server's work, so each call runs on a
// worker thread of the attachment and a cancel gives it up: the caller gets
// DBXERR_COMMITUNKNOWN at once (whatever the call did may still be
// committed by it, or not), every later call is refused as on a lost link,
// and the worker, once the given-up call returns, rolls back the open
// transactions and detaches. A call must therefore own everything the client
// writes into (captured by value or by shared pointer).
#pragma once

#include "db/driver/DriverInterface.h"

#include <ibase.h>

#include <functional>
#include <memory>
#include <set>

namespace fbdriver {

class ClassicCallPlace {
public:
    using Call = std::function<ISC_STATUS(ISC_STATUS* status)>;
    // What the worker does after a given-up call: the open transactions and
    // the attachment are ended there.
    using Ending = std::function<void(const std::set<isc_tr_handle>& open)>;

    // `keepAlive` (the entry points the calls use) lives as long as the worker.
    ClassicCallPlace(bool onWorker, std::shared_ptr<const void> keepAlive);
    ~ClassicCallPlace();
    ClassicCallPlace(const ClassicCallPlace&) = delete;
    ClassicCallPlace& operator=(const ClassicCallPlace&) = delete;

    bool onWorker() const { return shared_ != nullptr; }
    bool givenUp() const;

    // Runs the call with `status` as its status vector (copied back from
    // the worker). Throws ClientError when the call was given up or the
    // attachment was before it.
    ISC_STATUS Run(const Call& call, ISC_STATUS* status);

    // From any thread: gives up the running call, or the next one.
    void GiveUp();
    // Set once, before the first call: how the worker ends what a given-up
    // call leaves.
    void SetEnding(Ending ending);
    // The transactions open on the attachment, kept for that ending.
    void Opened(isc_tr_handle tra);
    void Ended(isc_tr_handle tra);
    // A normal end: the worker stops (after detaching, done by the caller).
    void Stop();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

} // namespace fbdriver
