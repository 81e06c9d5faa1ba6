// Runs one statement text on a connection and reads its rows one by one.
#pragma once

#include "db/components/Component.h"
#include "db/driver/DriverInterface.h"

#include <memory>
#include <string>
#include <vector>

namespace db {

class TSQLConnection;

class TSQLQuery : public Component {
public:
    TSQLQuery(std::string name, TSQLConnection* connection);
    ~TSQLQuery() override;
    TSQLQuery(const TSQLQuery&) = delete;
    TSQLQuery& operator=(const TSQLQuery&) = delete;

    TSQLConnection* SQLConnection;
    int MaxBlobSize = -1;
    bool ParamCheck = true;

    // Takes the text (leading blanks and control characters cut) when it
    // differs from the one held, and its markers as the parameters.
    void SetSQLText(const std::string& text);
    const std::string& SQLText() const { return sql_; }
    const std::vector<std::string>& ParamNames() const { return paramNames_; }
    // A client's parameters take the place of the query's.
    void SetParamNames(std::vector<std::string> names) { paramNames_ = std::move(names); }

    // Opens the connection when it is closed, prepares and executes the
    // statement and reads its first row. Closed again after any failure.
    void Open();
    // Reads the next row; Eof() after the last one.
    void Next();
    bool Eof() const { return eof_; }
    // Rows read since the last Open, kept when it fails or closes: a commit
    // whose answer was lost after the last row still knows what it posted.
    std::uint64_t RowsRead() const { return rowsRead_; }
    // Releases the cursor and the statement; the connection stays open.
    void Close();
    bool Active() const { return cursor_ != nullptr; }
    ISQLCursor* Cursor() const { return cursor_; }

    // Raises the database layer's error for a failed call of `source`, on the
    // connection the statement runs on.
    [[noreturn]] void RaiseError(SQLResult code, ISQLErrorSource* source);

private:
    void execute();
    TSQLConnection& connectionForStatement();

    std::string sql_;
    std::vector<std::string> paramNames_;
    ISQLCommand* command_ = nullptr;
    ISQLCursor* cursor_ = nullptr;
    bool eof_ = true;
    std::uint64_t rowsRead_ = 0;
    // Statements counted toward the client library's limit per connection.
    std::int32_t activeStatements_ = 0;
    // The statement runs on SQLConnection or, past that limit, on this clone.
    std::unique_ptr<TSQLConnection> clone_;
    TSQLConnection* statementConnection_ = nullptr;
};

} // namespace db
