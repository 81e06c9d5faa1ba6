// After a link lost once the commit was asked for, the posting may or may not
// have been made. Firebird 4 and later can tell from another attachment: a
// new connection with the same login asks the server what became of the
// transaction. Firebird 3 has no such question; then the outcome stays unknown.
#pragma once

#include "db/components/TSQLConnection.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace db {

enum class CommitFate { Committed, RolledBack, Unknown };

// What rdb$get_transaction_cn answers: NULL (no such transaction), 0 still
// active, -1 in limbo, -2 dead (rolled back), above 0 its commit number.
// Empty while the answer may still change.
std::optional<CommitFate> FateOfCommitNumber(std::optional<std::int64_t> commitNumber);

class CommitQuestion {
public:
    // `lost`: the connection whose link went (its login, the transaction's id).
    explicit CommitQuestion(const TSQLConnection& lost);
    CommitQuestion(const CommitQuestion&) = delete;
    CommitQuestion& operator=(const CommitQuestion&) = delete;

    // Its own connection, for the caller's bounded wait and cancel.
    TSQLConnection& Connection() { return connection_; }

    // Asks, again while the transaction is still active, until `until`;
    // Unknown on any failure. Runs on the thread that owns the connection.
    CommitFate Ask(std::chrono::steady_clock::time_point until);
    // From another thread: Ask gives up (with the connection's cancel).
    void Stop() { stopped_ = true; }

private:
    TSQLConnection connection_;
    std::int64_t transactionId_;
    std::atomic<bool> stopped_{false};
};

} // namespace db
