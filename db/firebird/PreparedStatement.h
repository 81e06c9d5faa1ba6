// A prepared statement with its output description, shared by the command
// that prepared it and the cursor reading its rows.
#pragma once

#include "db/firebird/Columns.h"
#include "db/firebird/Session.h"

#include <memory>

namespace fbdriver {

class PreparedStatement final : public AttachmentUser {
public:
    // Prepares `sql` in the connection's dialect. Throws FbException.
    PreparedStatement(std::shared_ptr<Session> session, Firebird::ThrowStatusWrapper* status,
                      Firebird::ITransaction* tra, const char* sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Null once the connection has closed.
    Firebird::IStatement* get() const { return stmt_; }
    // The rows as the cursor reads them: newer types in their read forms.
    Firebird::IMessageMetadata* output() const { return output_; }
    bool returnsRows() const;
    unsigned inputCount() const { return inputCount_; }
    const RowLayout& row() const { return row_; }
    const std::shared_ptr<Session>& session() const { return session_; }
    void EndBeforeDetach() override;

private:
    std::shared_ptr<Session> session_;
    Firebird::IStatement* stmt_ = nullptr;
    Firebird::IMessageMetadata* output_ = nullptr;
    unsigned type_ = 0;
    unsigned inputCount_ = 0;
    RowLayout row_;
};

} // namespace fbdriver
