// The transaction a statement runs in when the caller started none: begun
// with the connection's TPB, committed when the statement's work is done,
// rolled back on any error or when it is dropped unfinished.
#pragma once

#include "db/firebird/Session.h"

#include <memory>

namespace fbdriver {

class StatementTransaction final : public AttachmentUser {
public:
    // Throws ClientError when the transaction cannot start.
    explicit StatementTransaction(std::shared_ptr<Session> session);
    ~StatementTransaction();  // rolls back when still open
    StatementTransaction(const StatementTransaction&) = delete;
    StatementTransaction& operator=(const StatementTransaction&) = delete;

    ClientTransaction& get() const { return *tra_; }
    bool active() const { return tra_ != nullptr; }

    // Commit, or commit retaining when the connection's CommitRetain is on
    // (the transaction then serves the next statement). Throws ClientError;
    // the transaction is still open then.
    void Commit();
    // Rolls back; errors are dropped (the caller is reporting an earlier one).
    void Rollback();
    void EndBeforeDetach() override { Rollback(); }

private:
    std::shared_ptr<Session> session_;
    std::unique_ptr<ClientTransaction> tra_;
};

} // namespace fbdriver
