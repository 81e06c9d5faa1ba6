// A connection: its options become the attachment's DPB at connect and each
// statement's TPB later. It reports no limit of active statements (0): every
// statement runs on this one attachment, each in a transaction of its own.
//
// GetOption writes numbers and switches as std::int32_t (maxLength >= 4) and
// texts NUL-terminated (cut to maxLength); `length` gets the size written.
#pragma once

#include "db/driver/DriverInterface.h"
#include "db/firebird/AttachAttempt.h"
#include "db/firebird/DetachAttempt.h"
#include "db/firebird/ErrorState.h"
#include "db/firebird/Session.h"

#include <memory>
#include <mutex>

namespace fbdriver {

class FbConnection final : public db::ISQLConnection {
public:
    explicit FbConnection(std::shared_ptr<ClientLibrary> client);

    db::SQLResult connect(const char* database, const char* userName,
                          const char* password) override;
    db::SQLResult disconnect() override;
    db::SQLResult cancel(db::TCancelKind kind) override;
    db::SQLResult getSQLCommand(db::ISQLCommand** command) override;
    db::SQLResult getSQLMetaData(db::ISQLMetaData** metaData) override;
    db::SQLResult SetOption(db::TSQLConnectionOption option, std::intptr_t value) override;
    db::SQLResult GetOption(db::TSQLConnectionOption option, void* value, std::int32_t maxLength,
                            std::int32_t* length) override;
    db::SQLResult getErrorMessageLen(std::int32_t* length) override;
    db::SQLResult getErrorMessage(char* message) override;
    void release() override { delete this; }

private:
    ~FbConnection() = default;

    std::shared_ptr<ClientLibrary> client_;
    std::shared_ptr<Session> session_;
    ErrorState error_;
    std::mutex attemptMutex_;
    std::shared_ptr<AttachAttempt> attempt_;  // while a connect waits for its attach
    std::shared_ptr<DetachAttempt> detach_;   // while a disconnect waits for its detach
};

} // namespace fbdriver
