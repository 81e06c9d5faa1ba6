// A driver module for the tests: it records every call and answers as the
// script says, so the connection's calls can be checked one by one.
#include "Script.h"

#include <cstring>

namespace {

using namespace db;

// The one script shared by every object in the module; tests reach it through scriptedDriverScript
// to set answers and read the log.
scripted::Script script;

void Record(std::string line) { script.calls.push_back(std::move(line)); }

// Wraps text in double quotes for the log with no escaping, so embedded quotes appear as they are.
std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }

// Option names for the log; an option not listed is logged as "?".
const char* ConnectionOptionName(TSQLConnectionOption option) {
    switch (option) {
    case eConnAutoCommit: return "eConnAutoCommit";
    case eConnBlobSize: return "eConnBlobSize";
    case eConnRoleName: return "eConnRoleName";
    case eConnWaitOnLocks: return "eConnWaitOnLocks";
    case eConnCommitRetain: return "eConnCommitRetain";
    case eConnTxnIsoLevel: return "eConnTxnIsoLevel";
    case eConnMaxActiveComm: return "eConnMaxActiveComm";
    case eConnServerCharSet: return "eConnServerCharSet";
    case eConnSqlDialect: return "eConnSqlDialect";
    case eConnTransactionId: return "eConnTransactionId";
    }
    return "?";
}

const char* MetaDataOptionName(TSQLMetaDataOption option) {
    switch (option) {
    case eMetaSchemaName: return "eMetaSchemaName";
    case eMetaObjectQuoteChar: return "eMetaObjectQuoteChar";
    case eMetaSupportsTransaction: return "eMetaSupportsTransaction";
    case eMetaSupportsTransactions: return "eMetaSupportsTransactions";
    }
    return "?";
}

// An unknown isolation level is logged as its number.
std::string IsolationName(std::intptr_t level) {
    switch (level) {
    case xilDIRTYREAD: return "xilDIRTYREAD";
    case xilREADCOMMITTED: return "xilREADCOMMITTED";
    case xilREPEATABLEREAD: return "xilREPEATABLEREAD";
    }
    return std::to_string(level);
}

// Returns the scripted answer's code, or SQL_SUCCESS when none is set; find is used so a lookup
// adds no entry to answers.
SQLResult CodeOf(const std::string& call) {
    const auto found = script.answers.find(call);
    return found == script.answers.end() ? SQL_SUCCESS : found->second.code;
}

// The answer to `call`; a failure leaves its message with the object.
template <typename Object>
SQLResult Answer(Object& object, const std::string& call) {
    const SQLResult code = CodeOf(call);
    // Only a failure copies the message, so an earlier message stays on the object after a later
    // success; operator[] finds the existing entry, since a non-success code came from it.
    if (code != SQL_SUCCESS) object.message = script.answers[call].message;
    return code;
}

// What every object shares: its name in the log, its message, its release.
template <typename Base>
class Object : public Base {
public:
    // Each object counts itself live on construction and uncounts in release, which is how tests
    // see what is still held.
    explicit Object(const char* name) : name_(name) { ++script.liveObjects; }
    virtual ~Object() = default;

    // Reports the message size without its terminator; getErrorMessage copies the NUL too, so its
    // buffer needs one more byte.
    SQLResult getErrorMessageLen(std::int32_t* length) override {
        Record(name_ + ".getErrorMessageLen");
        *length = static_cast<std::int32_t>(message.size());
        return CodeOf("getErrorMessageLen");
    }
    SQLResult getErrorMessage(char* text) override {
        Record(name_ + ".getErrorMessage");
        std::memcpy(text, message.c_str(), message.size() + 1);
        return CodeOf("getErrorMessage");
    }
    // release deletes the object, so it must be the last call made on it.
    void release() override {
        Record(name_ + ".release");
        --script.liveObjects;
        delete this;
    }

    // Set by Answer when a scripted call fails; public so the template can write it.
    std::string message;

protected:
    std::string name_;
};

class MetaData final : public Object<ISQLMetaData> {
public:
    MetaData() : Object("metadata") {}
    // Only the schema name arrives as a string pointer; every other metadata option is logged as
    // its number.
    SQLResult SetOption(TSQLMetaDataOption option, std::intptr_t value) override {
        const std::string shown = option == eMetaSchemaName
                                      ? Quoted(reinterpret_cast<const char*>(value))
                                      : std::to_string(value);
        Record(name_ + ".SetOption(" + MetaDataOptionName(option) + ", " + shown + ")");
        return SQL_SUCCESS;
    }
    SQLResult GetOption(TSQLMetaDataOption option, void* value, std::int32_t maxLength,
                        std::int32_t* length) override {
        Record(name_ + ".GetOption(" + MetaDataOptionName(option) + ")");
        // The quote character is '"' when one byte fits; every other option answers 1 as an int32
        // when four bytes fit. With a smaller buffer neither value nor length is written, and
        // SQL_SUCCESS is still returned.
        if (option == eMetaObjectQuoteChar && maxLength >= 1) {
            static_cast<char*>(value)[0] = '"';
            *length = 1;
        } else if (maxLength >= static_cast<std::int32_t>(sizeof(std::int32_t))) {
            *static_cast<std::int32_t*>(value) = 1;
            *length = sizeof(std::int32_t);
        }
        return SQL_SUCCESS;
    }
};

// A result without rows; its columns cannot be described.
class Cursor final : public Object<ISQLCursor> {
public:
    // Reports zero columns; the describe calls and all getters answer DBXERR_NOTSUPPORTED.
    Cursor() : Object("cursor") {}
    SQLResult getColumnCount(std::uint16_t* count) override {
        *count = 0;
        return SQL_SUCCESS;
    }
    SQLResult getColumnName(std::uint16_t, const char**) override { return DBXERR_NOTSUPPORTED; }
    SQLResult getColumnType(std::uint16_t, TFieldType*) override { return DBXERR_NOTSUPPORTED; }
    SQLResult getColumnLength(std::uint16_t, std::uint32_t*) override { return DBXERR_NOTSUPPORTED; }
    SQLResult getColumnScale(std::uint16_t, std::int16_t*) override { return DBXERR_NOTSUPPORTED; }
    SQLResult isNullable(std::uint16_t, bool*) override { return DBXERR_NOTSUPPORTED; }
    // Every fetch ends at once with DBXERR_EOF, so each result is empty.
    SQLResult next() override {
        Record(name_ + ".next");
        return DBXERR_EOF;
    }
    SQLResult getString(std::uint16_t, char*, bool*) override { return DBXERR_NOTSUPPORTED; }
    SQLResult getShort(std::uint16_t, std::int16_t*, bool*) override { return DBXERR_NOTSUPPORTED; }
    SQLResult getLong(std::uint16_t, std::int32_t*, bool*) override { return DBXERR_NOTSUPPORTED; }
    SQLResult getInt64(std::uint16_t, std::int64_t*, bool*) override { return DBXERR_NOTSUPPORTED; }
    SQLResult getDouble(std::uint16_t, double*, bool*) override { return DBXERR_NOTSUPPORTED; }
    SQLResult getTimeStamp(std::uint16_t, SQLTimeStamp*, bool*) override {
        return DBXERR_NOTSUPPORTED;
    }
    SQLResult getBlobSize(std::uint16_t, std::uint32_t*, bool*) override {
        return DBXERR_NOTSUPPORTED;
    }
    SQLResult getBlob(std::uint16_t, void*, bool*, std::uint32_t) override {
        return DBXERR_NOTSUPPORTED;
    }
};

class Command final : public Object<ISQLCommand> {
public:
    Command() : Object("command") {}
    // Logs the statement text and parameter count, then fails if the script says so.
    SQLResult prepare(const char* sql, std::uint16_t paramCount) override {
        Record(name_ + ".prepare(" + Quoted(sql) + ", " + std::to_string(paramCount) + ")");
        return Answer(*this, "prepare");
    }
    // A cursor is created only on success; on failure the out pointer is null.
    SQLResult execute(ISQLCursor** cursor) override {
        Record(name_ + ".execute");
        const SQLResult code = Answer(*this, "execute");
        *cursor = code == SQL_SUCCESS ? new Cursor : nullptr;
        return code;
    }
    // Always succeeds; close cannot be scripted.
    SQLResult close() override {
        Record(name_ + ".close");
        return SQL_SUCCESS;
    }
};

class Connection final : public Object<ISQLConnection> {
public:
    Connection() : Object("connection") {}
    // Logs all three values quoted so tests can match spaces inside them.
    SQLResult connect(const char* database, const char* userName, const char* password) override {
        Record(name_ + ".connect(" + Quoted(database) + ", " + Quoted(userName) + ", " +
               Quoted(password) + ")");
        return Answer(*this, "connect");
    }
    SQLResult disconnect() override {
        Record(name_ + ".disconnect");
        return SQL_SUCCESS;
    }
    SQLResult cancel(TCancelKind kind) override {
        Record(name_ + ".cancel(" + std::to_string(kind) + ")");
        return SQL_SUCCESS;
    }
    SQLResult getSQLCommand(ISQLCommand** command) override {
        Record(name_ + ".getSQLCommand");
        const SQLResult code = Answer(*this, "getSQLCommand");
        *command = code == SQL_SUCCESS ? new Command : nullptr;
        return code;
    }
    SQLResult getSQLMetaData(ISQLMetaData** metaData) override {
        Record(name_ + ".getSQLMetaData");
        const SQLResult code = Answer(*this, "getSQLMetaData");
        *metaData = code == SQL_SUCCESS ? new MetaData : nullptr;
        return code;
    }
    SQLResult SetOption(TSQLConnectionOption option, std::intptr_t value) override {
        std::string shown;
        // The role name and server character set arrive as C-string pointers and the isolation
        // level is shown by name; other options are logged as numbers.
        if (option == eConnRoleName || option == eConnServerCharSet)
            shown = Quoted(reinterpret_cast<const char*>(value));
        else if (option == eConnTxnIsoLevel)
            shown = IsolationName(value);
        else
            shown = std::to_string(value);
        Record(name_ + ".SetOption(" + ConnectionOptionName(option) + ", " + shown + ")");
        return SQL_SUCCESS;
    }
    SQLResult GetOption(TSQLConnectionOption option, void* value, std::int32_t maxLength,
                        std::int32_t* length) override {
        Record(name_ + ".GetOption(" + ConnectionOptionName(option) + ")");
        // Only the statement limit is answered, from script.maxActiveComm, and with 0 the tests
        // expect no clone. Every other option, or a buffer under four bytes, gets
        // DBXERR_NOTSUPPORTED.
        if (option == eConnMaxActiveComm && maxLength >= 4) {
            *static_cast<std::int32_t*>(value) = script.maxActiveComm;
            *length = sizeof(std::int32_t);
            return SQL_SUCCESS;
        }
        return DBXERR_NOTSUPPORTED;
    }
};

// Not derived from Object: it has no message, but it is still counted live and logs itself as
// "driver".
class Driver final : public ISQLDriver {
public:
    Driver() { ++script.liveObjects; }
    SQLResult getSQLConnection(ISQLConnection** connection) override {
        Record("driver.getSQLConnection");
        // Uses CodeOf rather than Answer, since the driver holds no message.
        const SQLResult code = CodeOf("getSQLConnection");
        *connection = code == SQL_SUCCESS ? new Connection : nullptr;
        return code;
    }
    void release() override {
        Record("driver.release");
        --script.liveObjects;
        delete this;
    }
};

} // namespace

// Exported so tests resolve it with dlsym or GetProcAddress and control this module's one script.
extern "C" scripted::Script* scriptedDriverScript() {
    return &script;
}

// The entry point looked up in the module. It logs the vendor library and error resource file, and
// on a scripted failure it returns that code with a null driver.
extern "C" db::SQLResult
getSQLDriverINTERBASE(const char* vendorLib, const char* errorResourceFile, db::ISQLDriver** driver) {
    Record("getSQLDriverINTERBASE(" + Quoted(vendorLib) + ", " + Quoted(errorResourceFile) + ")");
    if (const db::SQLResult code = CodeOf("getSQLDriverINTERBASE"); code != db::SQL_SUCCESS) {
        *driver = nullptr;
        return code;
    }
    *driver = new Driver;
    return db::SQL_SUCCESS;
}
