// Runs one statement text on a connection and reads its rows one by one.
#pragma once

#include "db/Component.h"
#include "db/DriverInterface.h"

#include <string>
#include <vector>

namespace db {

class TSQLConnection;

class TSQLQuery : public Component {
public:
    TSQLQuery(std::string name, TSQLConnection* connection);
    ~TSQLQuery() override;

    TSQLConnection* SQLConnection;
    int MaxBlobSize = -1;
    bool ParamCheck = true;

    // Takes the text (leading blanks and control characters cut) when it differs.
    void SetSQLText(const std::string& text);
    const std::string& SQLText() const { return sql_; }
    const std::vector<std::string>& ParamNames() const { return paramNames_; }

    void Open();
    void Close();
    bool Active() const { return cursor_ != nullptr; }
    ISQLCursor* Cursor() const { return cursor_; }

private:
    std::string sql_;
    std::vector<std::string> paramNames_;
    ISQLCommand* command_ = nullptr;
    ISQLCursor* cursor_ = nullptr;
};

} // namespace db
