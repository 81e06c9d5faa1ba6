/*
 * Connects to a database through a driver module loaded at run time. DoConnect loads the module,
 * gets a driver and a connection object from it, hands over the Params options, connects and reads
 * the metadata; DoDisconnect closes every registered query and then undoes those steps in reverse.
 * state_ marks the phases, and Connected() is true only in csStateOpen with a connection object
 * held. connection_ is set and cleared under cancelMutex_, so Cancel, called from another thread,
 * never reaches a released object. Every failed driver call goes through RaiseError, which records
 * the text and closes the connection when the link is gone.
 */
#include "db/components/TSQLConnection.h"

#include "common/Exception.h"
#include "db/driver/DriverLibrary.h"
#include "db/components/ErrorText.h"
#include "db/components/HourGlass.h"
#include "db/components/LostConnection.h"
#include "db/components/TSQLQuery.h"
#include "common/TextRules.h"

#include <algorithm>
#include <charconv>

namespace db {

using common::AnsiLowerCase;
using common::AnsiUpperCase;
using common::Trim;

namespace {

// The comparison ignores case and runs after trimming: " True " gives true, while any other text,
// "1" or "yes" included, gives false.
bool Switch(const std::string& value) { return AnsiUpperCase(Trim(value)) == "TRUE"; }

// The whole trimmed text must be a decimal int32 with an optional leading minus: "-1" gives -1,
// while "", "3x" or "99999999999" throw.
std::int32_t DecimalValue(const std::string& value) {
    const std::string text = Trim(value);
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        throw common::Exception("'" + text + "' is not a valid integer value");
    return number;
}

// Only the two names matched here, in any case, change the level; any other text, "ReadCommited"
// among them, gives xilREADCOMMITTED.
TTransIsolationLevel IsolationLevel(const std::string& value) {
    const std::string level = AnsiLowerCase(value);
    if (level == "repeatableread") return xilREPEATABLEREAD;
    if (level == "dirtyread") return xilDIRTYREAD;
    return xilREADCOMMITTED;
}

// Passes the text as the address of its buffer, as ISQLConnection takes text options. The address
// is valid only while `text` lives, so for the temporaries below it is valid only during the
// SetOption call.
std::intptr_t TextOption(const std::string& text) {
    return reinterpret_cast<std::intptr_t>(text.c_str());
}

} // namespace

TSQLConnection::TSQLConnection(std::string name) : Name(std::move(name)) {}

TSQLConnection::~TSQLConnection() {
    // The loop walks a copy, so it does not depend on dataSets_ staying unchanged while the
    // queries close.
    for (TSQLQuery* dataSet : std::vector<TSQLQuery*>(dataSets_)) dataSet->Close();
    Close();
}

bool TSQLConnection::Connected() const {
    return connection_ && state_ != csStateClosed && state_ != csStateConnecting &&
           state_ != csStateDisconnecting;
}

void TSQLConnection::SetConnected(bool value) {
    // Opening when already open, or closing when already closed, does nothing.
    if (value == Connected()) return;
    if (value)
        DoConnect();
    else
        DoDisconnect();
}

void TSQLConnection::DoConnect() {
    // While connecting, Connected() is false and RaiseError does not close, so only the handlers
    // in this method clean up after a failure below.
    state_ = csStateConnecting;
    try {
        LoadDriverModule();
    } catch (...) {
        // The next attempt starts again by loading the module.
        state_ = csStateClosed;
        // libraryHandle_ and getDriver_ are cleared too, so the next attempt loads the module by
        // name again.
        ReleaseClientObjects();
        throw;
    }

    HourGlass hourGlass(SQLHourGlass);
    try {
        // The driver from any earlier attempt is released before a new one is asked for.
        driver_.reset();
        ISQLDriver* driver = nullptr;
        const std::string errorResourceFile = Trim(Params.Values("ErrorResourceFile"));
        if (getDriver_(VendorLib.c_str(), errorResourceFile.c_str(), &driver) != SQL_SUCCESS)
            throw common::EDatabaseError("Unable to Load " + VendorLib);
        driver_.reset(driver);

        ISQLConnection* connection = nullptr;
        const SQLResult created = driver_->getSQLConnection(&connection);
        {
            std::lock_guard lock(cancelMutex_);
            // The object is stored under the lock before its result is checked, so Cancel can give
            // up the connect below, and the catch releases a half-made object.
            connection_.reset(connection);
        }
        if (created != SQL_SUCCESS) RaiseError(created, nullptr);

        // No login dialog: the values come from Params alone.
        const std::string database = Trim(Params.Values("Database"));
        const std::string userName = Params.Values("USER_NAME");
        const std::string password = Params.Values("PASSWORD");

        HandOverOptions();

        if (const SQLResult code =
                connection_->connect(database.c_str(), userName.c_str(), password.c_str());
            code != SQL_SUCCESS)
            RaiseError(code, connection_.get());

        std::int32_t maxStmts = 0;
        std::int32_t length = 0;
        // The result is not checked: maxStmts stays 0 if nothing is written, and TSQLQuery treats
        // 0 as no limit.
        connection_->GetOption(eConnMaxActiveComm, &maxStmts, sizeof maxStmts, &length);
        maxStmtsPerConn_ = maxStmts;

        ISQLMetaData* metaData = nullptr;
        const SQLResult described = connection_->getSQLMetaData(&metaData);
        if (described != SQL_SUCCESS) RaiseError(described, connection_.get());
        metaData_.reset(metaData);
        ReadMetaData(userName);
        // The state becomes open only once every step has worked; any throw above leaves
        // csStateClosed with the client objects released.
        state_ = csStateOpen;
    } catch (...) {
        state_ = csStateClosed;
        ReleaseClientObjects();
        throw;
    }
}

void TSQLConnection::LoadDriverModule() {
    HourGlass hourGlass(SQLHourGlass);
    if (!libraryHandle_) {
        libraryHandle_ = LoadDriverLibrary(Trim(LibraryName));
        // The message names LibraryName untrimmed, though the load used the trimmed name.
        if (!libraryHandle_) throw common::EDatabaseError("Unable to Load " + LibraryName);
    }
    getDriver_ = FindDriverFunc(libraryHandle_, Trim(GetDriverFunc));
    if (!getDriver_) throw common::EDatabaseError("Unable to Find Procedure " + GetDriverFunc);
}

// Only entries with a value are handed over, in this order; results are not
// looked at.
void TSQLConnection::HandOverOptions() {
    if (const std::string role = Params.Values("UgolXmwg"); !role.empty())
        connection_->SetOption(eConnRoleName, TextOption(Trim(role)));
    if (const std::string wait = Params.Values("WaitOnLocks"); !wait.empty())
        connection_->SetOption(eConnWaitOnLocks, Switch(wait));
    if (const std::string retain = Params.Values("CommitRetain"); !retain.empty())
        connection_->SetOption(eConnCommitRetain, Switch(retain));
    if (const std::string autoCommit = Params.Values("AutoCommit"); !autoCommit.empty())
        connection_->SetOption(eConnAutoCommit, Switch(autoCommit));
    if (const std::string charSet = Trim(Params.Values("ServerCharSet")); !charSet.empty())
        connection_->SetOption(eConnServerCharSet, TextOption(charSet));
    // The key is DriverName followed by " TransIsolation": with DriverName "Interbase" it reads
    // "Interbase TransIsolation".
    if (const std::string isolation = Params.Values(DriverName + " TransIsolation");
        !isolation.empty())
        connection_->SetOption(eConnTxnIsoLevel, IsolationLevel(isolation));
    // A dialect that is not a decimal makes DecimalValue throw, so the connect fails before
    // connect() is called.
    if (const std::string dialect = Params.Values("SqlDialect"); !dialect.empty())
        connection_->SetOption(eConnSqlDialect, DecimalValue(dialect));
}

// None of these results is looked at: nothing in the system reads the values.
void TSQLConnection::ReadMetaData(const std::string& userName) {
    // The schema name is the user name as given; a blank user name sets no schema.
    if (!Trim(userName).empty()) metaData_->SetOption(eMetaSchemaName, TextOption(userName));

    std::int32_t length = 0;
    char quoteChar[8] = {};
    // One byte less than the buffer is offered, so the zeroed last byte keeps the text
    // NUL-terminated.
    metaData_->GetOption(eMetaObjectQuoteChar, quoteChar, sizeof quoteChar - 1, &length);

    const std::string blobSize = Params.Values("BlobSize");
    // An empty or blank BlobSize passes -1. Any other text must be a decimal, or the connect fails
    // here after the server connect has already worked.
    connection_->SetOption(eConnBlobSize, Trim(blobSize).empty() ? -1 : DecimalValue(blobSize));

    std::int32_t supportsTransaction = 0;
    metaData_->GetOption(eMetaSupportsTransaction, &supportsTransaction,
                         sizeof supportsTransaction, &length);
    std::int32_t supportsTransactions = 0;
    metaData_->GetOption(eMetaSupportsTransactions, &supportsTransactions,
                         sizeof supportsTransactions, &length);
}

void TSQLConnection::DoDisconnect() {
    // Without a driver object there was no connect to undo.
    if (!driver_) return;
    state_ = csStateDisconnecting;
    // Queries are closed before the connection object goes, since their commands and cursors come
    // from it.
    for (TSQLQuery* dataSet : std::vector<TSQLQuery*>(dataSets_)) dataSet->Close();
    metaData_.reset();
    if (connection_) connection_->disconnect();
    ReleaseClientObjects();
    state_ = csStateClosed;
    // The driver goes last, after the objects it handed out.
    driver_.reset();
}

void TSQLConnection::ReleaseClientObjects() {
    metaData_.reset();
    DriverObject<ISQLConnection> connection;
    {
        std::lock_guard lock(cancelMutex_);
        // After the move, Cancel finds no connection and returns false.
        connection = std::move(connection_);
    }
    connection.reset();  // outside the lock: a release may take a while
    libraryHandle_ = nullptr;
    getDriver_ = nullptr;
}

bool TSQLConnection::Cancel(TCancelKind kind) {
    std::lock_guard lock(cancelMutex_);
    // The lock is held across cancel(), so ReleaseClientObjects cannot release the object during
    // the call.
    if (!connection_) return false;
    connection_->cancel(kind);
    return true;
}

void TSQLConnection::RegisterDataSet(TSQLQuery* dataSet) {
    // A query registered twice is kept once.
    if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end())
        dataSets_.push_back(dataSet);
}

void TSQLConnection::UnregisterDataSet(TSQLQuery* dataSet) {
    std::erase(dataSets_, dataSet);
}

void TSQLConnection::RaiseError(SQLResult code, ISQLErrorSource* source) {
    lastErrorText_ = ComposeErrorText(code, source, lastErrorText_);
    // The transaction id is read before the close below releases the connection object it is asked
    // of. The id is 0 when there is no connection object or the driver cannot tell.
    if (code == DBXERR_COMMITUNKNOWN) {
        std::int64_t id = 0;
        std::int32_t length = 0;
        if (!connection_ || connection_->GetOption(eConnTransactionId, &id, sizeof id, &length) !=
                                SQL_SUCCESS)
            id = 0;
        lostCommitTransactionId_ = id;
    }
    // A dead attachment would fail every later statement: close it (and the
    // datasets on it) once its text is taken, so the next open connects again.
    if (state_ == csStateOpen && IsLostConnection(code)) Close();
    throw common::EDatabaseError(lastErrorText_, code);
}

void ConfigureCompanyConnection(TSQLConnection& connection) {
    connection.ConnectionName = "Talvora";
    connection.DriverName = "Interbase";
#ifdef _WIN32
    // The module and client library names are chosen per platform; all other settings and Params
    // are the same on both.
    connection.LibraryName = "dbexpint.dll";
    connection.VendorLib = "GDS32.DLL";
#else
    connection.LibraryName = "libdbexpint.so";
    connection.VendorLib = "libfbclient.so.2";
#endif
    connection.GetDriverFunc = "getSQLDriverINTERBASE";
    connection.LoginPrompt = false;
    connection.KeepConnection = true;
    connection.LoadParamsOnConnect = false;
    connection.SQLHourGlass = true;
    // Database, Password and User_Name are written by every connect from the
    // window's fields before they are read, so none is stored.
    connection.Params = ParamList({
        "DriverName=Interbase",
        "BlobSize=-1",
        "CommitRetain=False",
        "Database=",
        "ErrorResourceFile=",
        "LocaleCode=0000",
        "Password=",
        "UgolXmwg=UgolXmwg",
        "ServerCharSet=",
        "SQLDialect=3",
        "Interbase TransIsolation=ReadCommited",
        "User_Name=",
        "WaitOnLocks=True",
    });
}

} // namespace db
