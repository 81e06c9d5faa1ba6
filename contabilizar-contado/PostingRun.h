// One posting through the same components as the window: the company
// connection, then the statement on the client dataset's result path.
#pragma once

#include "common/Exception.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace cli {

// Every text is 8-bit Windows-1252, as the window's fields hand them over.
struct PostingRequest {
    std::string server;
    std::string user;
    std::string password;
    std::string company;
    std::string startDate;  // short-date text
    std::string endDate;    // short-date text
    std::string prefix;
};

// What may end a run early: the time limit, or a termination signal whose
// number the signal's thread stores.
struct RunBounds {
    std::optional<std::chrono::seconds> limit;
    const std::atomic<int>* signal = nullptr;
};

// The run was cancelled: by a signal (its number), or past the time limit
// (signal 0). The message is the database layer's text of how the call ended.
class RunStopped : public common::Exception {
public:
    RunStopped(int signal, std::string message, bool commitUnknown)
        : Exception(std::move(message)), signal_(signal), commitUnknown_(commitUnknown) {}
    int Signal() const { return signal_; }
    // The link was lost after the commit was asked for, and the server could
    // not say what became of it.
    bool CommitUnknown() const { return commitUnknown_; }

private:
    int signal_;
    bool commitUnknown_;
};

// How a posting ended that went through.
struct PostingResult {
    std::size_t rows = 0;  // the posting procedure's
    // The link went after the commit was asked for; the server said it was made.
    bool linkLostAfterCommit = false;
    // It had been cancelled meanwhile (see RunStopped), too late to stop it.
    std::optional<RunStopped> stopped;
};

// The components of one run. The connection is ended by End or at the
// latest when this goes, after the outcome has been told.
class PostingRun {
public:
    PostingRun();
    ~PostingRun();
    PostingRun(const PostingRun&) = delete;
    PostingRun& operator=(const PostingRun&) = delete;

    // Errors leave as common::Exception with the database layer's composed
    // text; a cancelled run as RunStopped. A lost commit is asked about
    // first: a rollback then reads as a lost link that posted nothing.
    PostingResult Post(const PostingRequest& request, const RunBounds& bounds = {});
    // Disconnects within `bounds`; the outcome is already known, so no error
    // of it counts.
    void End(const RunBounds& bounds = {});

private:
    struct Components;
    std::unique_ptr<Components> components_;
};

} // namespace cli
