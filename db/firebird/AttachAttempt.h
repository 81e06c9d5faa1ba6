// One attach to a database on a thread of its own, so that the connect can be
// given up: the client library's attach cannot be interrupted, and a server
// that accepts and never answers, or a link that drops every packet, would
// hold the caller for minutes. Whatever an attempt given up still attaches is
// detached by its thread when the attach returns.
#pragma once

#include "db/driver/DriverInterface.h"
#include "db/firebird/ClientLibrary.h"
#include "db/firebird/ConnectionSettings.h"

#include <chrono>
#include <memory>
#include <string>

namespace fbdriver {

class AttachAttempt {
public:
    struct Result {
        std::unique_ptr<ClientAttachment> att;  // the caller's from now on
        db::SQLResult code = db::SQL_SUCCESS;  // and a message when not SQL_SUCCESS
        std::string message;
    };

    // Starts attaching with this DPB; `database` as the client takes it (ClientText).
    AttachAttempt(std::shared_ptr<ClientLibrary> client, std::string database, ParameterBlock dpb);
    // Waits for the attach, at most the connect time-out and a margin for the
    // client library to report its own failure first.
    Result Wait();
    // From any thread: Wait returns at once with "operation was cancelled".
    void GiveUp();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

} // namespace fbdriver
