// A statement on the connection. prepare starts the statement's own
// transaction; execute hands it to the cursor when there are rows to read,
// and commits it at once when there are none. Any error rolls it back.
#pragma once

#include "db/driver/DriverInterface.h"
#include "db/firebird/ErrorState.h"
#include "db/firebird/PreparedStatement.h"
#include "db/firebird/StatementTransaction.h"

#include <memory>

namespace fbdriver {

class FbCommand final : public db::ISQLCommand {
public:
    explicit FbCommand(std::shared_ptr<Session> session);

    db::SQLResult prepare(const char* sql, std::uint16_t paramCount) override;
    db::SQLResult execute(db::ISQLCursor** cursor) override;
    db::SQLResult close() override;
    db::SQLResult getErrorMessageLen(std::int32_t* length) override;
    db::SQLResult getErrorMessage(char* message) override;
    void release() override;

private:
    ~FbCommand() = default;
    db::SQLResult Fail(const ClientError& error);

    std::shared_ptr<Session> session_;
    ErrorState error_;
    std::unique_ptr<StatementTransaction> transaction_;
    std::shared_ptr<PreparedStatement> statement_;
};

} // namespace fbdriver
