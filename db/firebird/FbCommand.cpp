#include "db/firebird/FbCommand.h"

#include "db/firebird/FbCursor.h"

#include <string>

namespace fbdriver {

using namespace db;
using namespace Firebird;

FbCommand::FbCommand(std::shared_ptr<Session> session)
    : session_(std::move(session)), status_(session_->client()) {}

SQLResult FbCommand::prepare(const char* sql, std::uint16_t /*paramCount*/) {
    close();
    if (!sql) return error_.Fail(DBXERR_INVALIDPARAM, "no statement text");
    if (!session_->attachment()) return error_.Fail(DBXERR_INVALIDHNDL, "not connected");
    try {
        transaction_ = std::make_unique<StatementTransaction>(session_, status_.get());
        statement_ =
            std::make_shared<PreparedStatement>(session_, status_.get(), transaction_->get(), sql);
        return SQL_SUCCESS;
    } catch (const FbException& error) {
        return Fail(error);
    }
}

SQLResult FbCommand::execute(ISQLCursor** cursor) {
    if (!cursor) return DBXERR_INVALIDPARAM;
    *cursor = nullptr;
    if (!statement_) return error_.Fail(DBXERR_INVALIDHNDL, "no statement prepared");
    if (!session_->attachment() || !statement_->get())
        return error_.Fail(DBXERR_INVALIDHNDL, "not connected since the statement was prepared");
    if (statement_->inputCount() > 0)
        return error_.Fail(DBXERR_PARAMNOTSET, "the statement has " +
                                                   std::to_string(statement_->inputCount()) +
                                                   " parameter(s) and no values were given");
    try {
        if (!transaction_)  // executed again: a new transaction
            transaction_ = std::make_unique<StatementTransaction>(session_, status_.get());
        IStatement* stmt = statement_->get();
        if (statement_->returnsRows()) {
            IResultSet* rs = stmt->openCursor(status_.get(), transaction_->get(), nullptr,
                                              nullptr, statement_->output(), 0);
            *cursor = new FbCursor(statement_, rs, std::move(transaction_));
            return SQL_SUCCESS;
        }
        std::vector<unsigned char> output(statement_->output()->getMessageLength(status_.get()));
        stmt->execute(status_.get(), transaction_->get(), nullptr, nullptr, statement_->output(),
                      output.data());
        transaction_->Commit(status_.get());
        transaction_.reset();
        return SQL_SUCCESS;
    } catch (const FbException& error) {
        return Fail(error);
    }
}

SQLResult FbCommand::close() {
    statement_.reset();
    transaction_.reset();  // prepared and never run: nothing to keep
    return SQL_SUCCESS;
}

SQLResult FbCommand::Fail(const FbException& error) {
    const SQLResult code = error_.Fail(session_->client(), error);
    if (transaction_) transaction_->Rollback();
    transaction_.reset();
    return code;
}

void FbCommand::release() {
    close();
    delete this;
}

SQLResult FbCommand::getErrorMessageLen(std::int32_t* length) {
    return error_.MessageLength(length);
}

SQLResult FbCommand::getErrorMessage(char* message) { return error_.CopyMessage(message); }

} // namespace fbdriver
