// A prepared statement with its output description, shared by the command
// that prepared it and the cursor reading its rows.
#pragma once

#include "db/firebird/Columns.h"
#include "db/firebird/Session.h"

#include <memory>

namespace fbdriver {

class PreparedStatement final : public AttachmentUser {
public:
    // Prepares `sql` in the connection's dialect. Throws ClientError.
    PreparedStatement(std::shared_ptr<Session> session, ClientTransaction& tra, const char* sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Null once the connection has closed.
    ClientStatement* get() const { return stmt_.get(); }
    bool returnsRows() const { return returnsRows_; }
    unsigned inputCount() const { return inputCount_; }
    // The rows as the cursor reads them: newer types in their read forms.
    const RowLayout& row() const { return row_; }
    const std::shared_ptr<Session>& session() const { return session_; }
    void EndBeforeDetach() override;

private:
    std::shared_ptr<Session> session_;
    std::unique_ptr<ClientStatement> stmt_;
    bool returnsRows_;
    unsigned inputCount_;
    RowLayout row_;
};

} // namespace fbdriver
