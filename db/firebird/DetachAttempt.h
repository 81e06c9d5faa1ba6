// The detach of a session on a thread of its own, so that a disconnect is
// bounded as a connect is: a link that goes silent after the last answer
// would hold the caller in the client library's poll for good. By then the
// session's transactions have ended, so nothing is lost by not waiting: a
// detach given up has its link closed, and its thread ends with it.
#pragma once

#include "db/driver/DriverInterface.h"
#include "db/firebird/Session.h"

#include <chrono>
#include <memory>
#include <string>

namespace fbdriver {

class DetachAttempt {
public:
    // A detach that has not answered after this much is given up.
    static constexpr std::chrono::seconds kBound{3};

    struct Result {
        db::SQLResult code = db::SQL_SUCCESS;  // and a message when not SQL_SUCCESS
        std::string message;
    };

    explicit DetachAttempt(std::shared_ptr<Session> session);
    // Waits for the detach, at most kBound; a detach given up counts as done.
    Result Wait();
    // From any thread: Wait returns at once.
    void GiveUp();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

} // namespace fbdriver
