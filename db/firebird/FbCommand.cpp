/*
 * Carries one statement from prepare through execute and owns its prepared statement and the
 * transaction it runs in. prepare drops any earlier statement and starts a new transaction.
 * execute either hands the statement and the transaction to a new FbCursor, or runs the statement,
 * commits and drops the transaction. A client error is recorded and rolls back any transaction
 * still held.
 */
#include "db/firebird/FbCommand.h"

#include "db/firebird/FbCursor.h"

#include <string>

namespace fbdriver {

using namespace db;

FbCommand::FbCommand(std::shared_ptr<Session> session)
    : session_(std::move(session)) {}

// close() comes first, so a prepare that fails leaves no statement, and a later execute reports
// that none is prepared.
SQLResult FbCommand::prepare(const char* sql, std::uint16_t /*paramCount*/) {
    close();
    if (!sql) return error_.Fail(DBXERR_INVALIDPARAM, "no statement text");
    if (!session_->attachment()) return error_.Fail(DBXERR_INVALIDHNDL, "not connected");
    try {
        transaction_ = std::make_unique<StatementTransaction>(session_);
        statement_ = std::make_shared<PreparedStatement>(session_, transaction_->get(), sql);
        return SQL_SUCCESS;
    } catch (const ClientError& error) {
        return Fail(error);
    }
}

SQLResult FbCommand::execute(ISQLCursor** cursor) {
    if (!cursor) return DBXERR_INVALIDPARAM;
    *cursor = nullptr;
    if (!statement_) return error_.Fail(DBXERR_INVALIDHNDL, "no statement prepared");
    if (!session_->attachment() || !statement_->get())
        return error_.Fail(DBXERR_INVALIDHNDL, "not connected since the statement was prepared");
    // No parameter values are taken here, so a statement with inputs is refused before any
    // transaction is touched.
    if (statement_->inputCount() > 0)
        return error_.Fail(DBXERR_PARAMNOTSET, "the statement has " +
                                                   std::to_string(statement_->inputCount()) +
                                                   " parameter(s) and no values were given");
    try {
        // After a row-returning execute the cursor owns the transaction, and after a rowless one
        // it was reset, so a repeat execute needs its own.
        if (!transaction_)  // executed again: a new transaction
            transaction_ = std::make_unique<StatementTransaction>(session_);
        ClientStatement* stmt = statement_->get();
        if (statement_->returnsRows()) {
            std::unique_ptr<ClientResultSet> rs = stmt->Open(transaction_->get());
            *cursor = new FbCursor(statement_, std::move(rs), std::move(transaction_));
            return SQL_SUCCESS;
        }
        // Sized to the output message so that singleton output has somewhere to land; it is
        // dropped on return.
        std::vector<unsigned char> output(statement_->row().messageLength);
        stmt->Execute(transaction_->get(), output.data());
        transaction_->Commit();
        transaction_.reset();
        return SQL_SUCCESS;
    } catch (const ClientError& error) {
        return Fail(error);
    }
}

SQLResult FbCommand::close() {
    statement_.reset();
    transaction_.reset();  // prepared and never run: nothing to keep
    return SQL_SUCCESS;
}

SQLResult FbCommand::Fail(const ClientError& error) {
    const SQLResult code = error_.Fail(error);
    if (transaction_) transaction_->Rollback();
    transaction_.reset();
    return code;
}

// The destructor is private, so this is the only way to destroy a command; close runs before the
// delete.
void FbCommand::release() {
    close();
    delete this;
}

SQLResult FbCommand::getErrorMessageLen(std::int32_t* length) {
    return error_.MessageLength(length);
}

SQLResult FbCommand::getErrorMessage(char* message) { return error_.CopyMessage(message); }

} // namespace fbdriver
