// The attachment a connection shares with its commands and cursors, and the
// transactions open on it, so that a disconnect can end them first.
#pragma once

#include "db/firebird/ClientLibrary.h"
#include "db/firebird/ConnectionSettings.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace fbdriver {

// Holds client objects of the attachment: they must end before it detaches
// (a result set used after its attachment is gone can hang the client).
class AttachmentUser {
public:
    virtual void EndBeforeDetach() = 0;

protected:
    ~AttachmentUser() = default;
};

// Cursors end first, then the transactions they used, then the statements.
enum class DetachStage { Cursor, Transaction, Statement };

class Session {
public:
    explicit Session(std::shared_ptr<ClientLibrary> client) : client_(std::move(client)) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const ClientLibrary& client() const { return *client_; }
    ConnectionSettings settings;

    ClientAttachment* attachment() const { return att_.get(); }
    void Attach(std::unique_ptr<ClientAttachment> att);
    // Ends every registered user in stage order and a retained transaction,
    // then detaches. The session is detached afterwards even when this
    // throws ClientError.
    void Detach();

    // A transaction kept open by commit retaining, for the next statement.
    std::unique_ptr<ClientTransaction> TakeRetained();
    void KeepRetained(std::unique_ptr<ClientTransaction> tra);

    // From any thread, while another uses the session: cancels the running
    // call, also while it detaches. None when there is no attachment.
    std::optional<CancelOutcome> Cancel(int kind);

    // Set before each commit is asked for: after a lost link it is all that
    // tells which transaction to ask the server about.
    std::int64_t lastTransactionId() const { return lastTransactionId_; }
    void SetLastTransactionId(std::int64_t id) { lastTransactionId_ = id; }

    void Register(AttachmentUser* user, DetachStage stage) { users_[user] = stage; }
    void Unregister(AttachmentUser* user) { users_.erase(user); }

private:
    std::shared_ptr<ClientLibrary> client_;
    std::shared_ptr<ClientAttachment> att_;
    std::unique_ptr<ClientTransaction> retained_;
    std::map<AttachmentUser*, DetachStage> users_;
    std::int64_t lastTransactionId_ = 0;
    // A reference of its own, so a cancel never meets a freed attachment.
    std::mutex cancelMutex_;
    std::shared_ptr<ClientAttachment> cancelTarget_;
    void ForgetCancelTarget();
};

} // namespace fbdriver
