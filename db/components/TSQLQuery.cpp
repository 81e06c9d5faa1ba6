/*
 * Runs one statement on a TSQLConnection and reads its rows through the driver's cursor. Open
 * opens the connection if needed, execute prepares and executes the text, and Next fetches rows
 * until DBXERR_EOF. Past the connection's statement limit, a statement runs on a fresh clone of
 * the connection, which the query owns until Close. Errors go to the connection the statement runs
 * on, so a lost link closes that connection.
 */
#include "db/components/TSQLQuery.h"

#include "common/Exception.h"
#include "common/TextRules.h"
#include "db/components/MarkerScan.h"
#include "db/components/TSQLConnection.h"

namespace db {
namespace {

// A second connection with the first one's driver settings and parameters.
std::unique_ptr<TSQLConnection> CloneConnection(const TSQLConnection& source) {
    // The clone gets its own name and copies of the stored settings and Params only; it starts
    // closed.
    auto clone = std::make_unique<TSQLConnection>(source.Name + "Clone1");
    clone->ConnectionName = source.ConnectionName;
    clone->DriverName = source.DriverName;
    clone->LibraryName = source.LibraryName;
    clone->GetDriverFunc = source.GetDriverFunc;
    clone->VendorLib = source.VendorLib;
    clone->LoginPrompt = source.LoginPrompt;
    clone->KeepConnection = source.KeepConnection;
    clone->LoadParamsOnConnect = source.LoadParamsOnConnect;
    clone->SQLHourGlass = source.SQLHourGlass;
    clone->Params = source.Params;
    return clone;
}

} // namespace

TSQLQuery::TSQLQuery(std::string name, TSQLConnection* connection)
    : Component(std::move(name)), SQLConnection(connection) {
    if (SQLConnection)
        SQLConnection->RegisterDataSet(this);
}

TSQLQuery::~TSQLQuery() {
    Close();
    if (SQLConnection)
        SQLConnection->UnregisterDataSet(this);
}

void TSQLQuery::SetSQLText(const std::string& text) {
    const std::string_view statement = common::TrimLeft(text);
    // Texts are compared after the left trim, so "  select 1" and "select 1" count as the same and
    // keep the query open.
    if (statement == sql_)
        return;
    Close();
    sql_ = statement;
    paramNames_ = ParamCheck ? ScanParamMarkers(sql_) : std::vector<std::string>{};
}

void TSQLQuery::Open() {
    if (Active())
        return;
    if (!SQLConnection)
        throw common::EDatabaseError("Missing SQLConnection property");
    // The count is reset before executing, so after a failure RowsRead() counts only the rows of
    // this attempt.
    rowsRead_ = 0;
    try {
        execute();
        Next();
    } catch (...) {
        Close();
        throw;
    }
}

void TSQLQuery::execute() {
    SQLConnection->Open();
    statementConnection_ = &connectionForStatement();
    ISQLConnection* connection = statementConnection_->ConnectionObject();
    if (SQLResult rc = connection->getSQLCommand(&command_))
        RaiseError(rc, connection);
    const auto paramCount = static_cast<std::uint16_t>(paramNames_.size());
    if (SQLResult rc = command_->prepare(sql_.c_str(), paramCount))
        RaiseError(rc, command_);
    // Nothing ever gives a marker a value.
    if (!paramNames_.empty())
        throw common::EDatabaseError("No value for parameter '" + paramNames_.front() + "'");
    if (SQLResult rc = command_->execute(&cursor_))
        RaiseError(rc, command_);
    // A statement that yields no result set fails here; the command stays held until Close.
    if (!cursor_)
        throw common::EDatabaseError("Cursor not returned from Query");
}

TSQLConnection& TSQLQuery::connectionForStatement() {
    // The system never opens a transaction, so only the limit decides.
    ++activeStatements_;
    const std::int32_t limit = SQLConnection->MaxStmtsPerConn();
    // The counter never goes down. With a limit of 3, the first two executes run on SQLConnection;
    // the third resets the count to 0 and runs on a new clone; the fourth is back on SQLConnection
    // with a count of 1. A limit of 0 or less never clones.
    if (limit <= 0 || activeStatements_ < limit)
        return *SQLConnection;
    activeStatements_ = 0;
    // Assigning here releases any earlier clone.
    clone_ = CloneConnection(*SQLConnection);
    clone_->Open();
    return *clone_;
}

void TSQLQuery::Next() {
    if (!cursor_)
        return;
    const SQLResult rc = cursor_->next();
    // The end of the rows is neither counted nor an error.
    if (rc == DBXERR_EOF) {
        eof_ = true;
        return;
    }
    if (rc)
        RaiseError(rc, cursor_);
    eof_ = false;
    ++rowsRead_;
}

void TSQLQuery::Close() {
    eof_ = true;
    if (cursor_) {
        // The cursor is released before the command it came from, and both go before the clone
        // whose connection made them.
        cursor_->release();
        cursor_ = nullptr;
    }
    if (command_) {
        command_->close();
        command_->release();
        command_ = nullptr;
    }
    clone_.reset();
    statementConnection_ = nullptr;
}

void TSQLQuery::RaiseError(SQLResult code, ISQLErrorSource* source) {
    (statementConnection_ ? *statementConnection_ : *SQLConnection).RaiseError(code, source);
}

} // namespace db
