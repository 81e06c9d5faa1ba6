/*
 * Runs one statement through the connection's driver objects. Open has the connection open, gets a
 * command, prepares the text, executes it to get a cursor and steps to the first row; Close
 * releases the cursor and the command. Refused driver calls go through RaiseError, which lets the
 * connection throw and, for a lost link, also closes this query and the connection. The query
 * registers with its connection on construction and unregisters on destruction.
 */
#include "db/TSQLQuery.h"

#include "common/Exception.h"
#include "db/LostConnection.h"
#include "db/MarkerScan.h"
#include "db/TSQLConnection.h"

namespace db {

TSQLQuery::TSQLQuery(std::string name, TSQLConnection* connection)
    : Component(std::move(name)), SQLConnection(connection) {
    if (SQLConnection) SQLConnection->RegisterDataSet(this);
}

TSQLQuery::~TSQLQuery() {
    Close();
    if (SQLConnection) SQLConnection->UnregisterDataSet(this);
}

void TSQLQuery::SetSQLText(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && static_cast<unsigned char>(text[start]) <= ' ') ++start;
    // The trimmed tail is compared with the held text; when they are equal nothing changes and an
    // open cursor stays open.
    if (text.compare(start, std::string::npos, sql_) == 0) return;
    Close();
    sql_ = text.substr(start);
    // With ParamCheck off no markers are scanned, so execute sees no parameters.
    paramNames_ = ParamCheck ? ScanParamMarkers(sql_) : std::vector<std::string>{};
}

void TSQLQuery::Open() {
    if (Active()) return;
    if (!SQLConnection) throw common::EDatabaseError("Missing SQLConnection property");
    // A failure in execute or in the first Next closes the query, so a half-made command or cursor
    // is released before the error goes on.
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
    ISQLConnection* connection = SQLConnection->ConnectionObject();
    if (SQLResult rc = connection->getSQLCommand(&command_)) RaiseError(rc, connection);
    const auto paramCount = static_cast<std::uint16_t>(paramNames_.size());
    if (SQLResult rc = command_->prepare(sql_.c_str(), paramCount)) RaiseError(rc, command_);
    // Nothing ever gives a marker a value.
    if (!paramNames_.empty())
        throw common::EDatabaseError("No value for parameter '" + paramNames_.front() + "'");
    if (SQLResult rc = command_->execute(&cursor_)) RaiseError(rc, command_);
    // A statement that gives back no cursor is refused, so Open succeeds only with a result set.
    if (!cursor_) throw common::EDatabaseError("Cursor not returned from Query");
}

void TSQLQuery::Next() {
    if (!cursor_) return;
    const SQLResult rc = cursor_->next();
    // End of rows is not an error: eof_ is set and the cursor is kept, so Active stays true.
    if (rc == DBXERR_EOF) {
        eof_ = true;
        return;
    }
    if (rc) RaiseError(rc, cursor_);
    eof_ = false;
}

void TSQLQuery::Close() {
    // eof_ is set even when nothing is open, so a closed query reads as at its end.
    eof_ = true;
    if (cursor_) {
        cursor_->release();
        cursor_ = nullptr;
    }
    if (command_) {
        command_->close();
        command_->release();
        command_ = nullptr;
    }
}

// Catches only EDatabaseError from the connection and rethrows it unchanged after the lost-link
// cleanup.
void TSQLQuery::RaiseError(SQLResult code, ISQLErrorSource* source) {
    try {
        SQLConnection->RaiseError(code, source);
    } catch (const common::EDatabaseError&) {
        // A dead attachment would fail every later statement: close it, so
        // the next open connects again (the text is composed by now).
        if (IsLostConnection(code)) {
            Close();
            SQLConnection->Close();
        }
        throw;
    }
}

} // namespace db
