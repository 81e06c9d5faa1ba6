// The interface between the connection components and a database driver
// module. A module is a shared library exporting GetDriverFunc (for the
// company database: getSQLDriverINTERBASE in libdbexpint.so), which loads the
// vendor's client library and hands out a driver object.
//
// Every call returns a result code, SQL_SUCCESS (0) when it worked. An object
// whose call failed explains itself through getErrorMessageLen and
// getErrorMessage. Objects are released with release(), never deleted.
// Text is 8-bit, NUL-terminated.
#pragma once

#include <cstdint>

namespace db {

using SQLResult = std::int32_t;

inline constexpr SQLResult SQL_SUCCESS = 0;
inline constexpr SQLResult DBXERR_NOMEMORY = 2;
inline constexpr SQLResult DBXERR_INVALIDFLDTYPE = 3;
inline constexpr SQLResult DBXERR_INVALIDHNDL = 4;
inline constexpr SQLResult DBXERR_NOTSUPPORTED = 5;
inline constexpr SQLResult DBXERR_OUTOFRANGE = 8;
inline constexpr SQLResult DBXERR_INVALIDPARAM = 9;
inline constexpr SQLResult DBXERR_EOF = 10;  // next(): no further row
inline constexpr SQLResult DBXERR_CONNECTIONFAILED = 21;
inline constexpr SQLResult DBXERR_DRIVERINITFAILED = 22;
// The link was lost after the commit had been asked for: whether the work was
// committed is unknown (the message is the client library's).
inline constexpr SQLResult DBXERR_COMMITUNKNOWN = 26;
inline constexpr SQLResult DBXERR_SQLERROR = 65;
// Codes above 100 are the vendor's own error codes (for Firebird: the GDS code).

enum TSQLConnectionOption : std::int32_t {
    eConnAutoCommit,
    eConnBlobSize,
    eConnRoleName,
    eConnWaitOnLocks,
    eConnCommitRetain,
    eConnTxnIsoLevel,
    eConnMaxActiveComm,
    eConnServerCharSet,
    eConnSqlDialect,
    // Read only, an int64: the server's id of the transaction whose commit the
    // connection last asked for (0 before any). A posting whose link was lost
    // during the commit asks a new attachment about it.
    eConnTransactionId,
};

enum TSQLMetaDataOption : std::int32_t {
    eMetaSchemaName,
    eMetaObjectQuoteChar,
    eMetaSupportsTransaction,
    eMetaSupportsTransactions,
};

// How a running call is cancelled (see ISQLConnection::cancel).
enum TCancelKind : std::int32_t {
    eCancelRaise,  // the server stops the statement, which fails; the link stays
    eCancelAbort,  // the client side of the link is closed: the connection is lost
};

enum TTransIsolationLevel : std::int32_t {
    xilDIRTYREAD,
    xilREADCOMMITTED,
    xilREPEATABLEREAD,
};

// Column types a cursor reports; each has its getter on ISQLCursor.
enum TFieldType : std::int32_t {
    fldZSTRING,    // getString: text, at most getColumnLength bytes
    fldINT16,      // getShort
    fldINT32,      // getLong
    fldINT64,      // getInt64 (NUMERIC/DECIMAL too: getColumnScale gives the scale)
    fldFLOAT,      // getDouble
    fldBOOL,       // getShort (0 or 1)
    fldDATE,       // getTimeStamp (time fields 0)
    fldTIME,       // getTimeStamp (date fields 0)
    fldTIMESTAMP,  // getTimeStamp
    fldBLOB,       // getBlobSize, getBlob
};

struct SQLTimeStamp {
    std::int16_t year;
    std::uint16_t month;
    std::uint16_t day;
    std::uint16_t hour;
    std::uint16_t minute;
    std::uint16_t second;
    std::uint32_t fraction;  // ten-thousandths of a second
};

class ISQLErrorSource {
public:
    virtual SQLResult getErrorMessageLen(std::int32_t* length) = 0;
    // Writes the message and a NUL: `message` holds getErrorMessageLen + 1 bytes.
    virtual SQLResult getErrorMessage(char* message) = 0;
    virtual void release() = 0;

protected:
    ~ISQLErrorSource() = default;
};

// Columns are numbered from 1. The `isNull` out-parameter is set by each getter.
class ISQLCursor : public ISQLErrorSource {
public:
    virtual SQLResult getColumnCount(std::uint16_t* count) = 0;
    // The name stays valid while the cursor lives.
    virtual SQLResult getColumnName(std::uint16_t column, const char** name) = 0;
    virtual SQLResult getColumnType(std::uint16_t column, TFieldType* type) = 0;
    virtual SQLResult getColumnLength(std::uint16_t column, std::uint32_t* length) = 0;
    virtual SQLResult getColumnScale(std::uint16_t column, std::int16_t* scale) = 0;
    virtual SQLResult isNullable(std::uint16_t column, bool* nullable) = 0;

    // SQL_SUCCESS when a row was read, DBXERR_EOF after the last one.
    virtual SQLResult next() = 0;

    // `value` holds getColumnLength + 1 bytes; the text is NUL-terminated.
    virtual SQLResult getString(std::uint16_t column, char* value, bool* isNull) = 0;
    virtual SQLResult getShort(std::uint16_t column, std::int16_t* value, bool* isNull) = 0;
    virtual SQLResult getLong(std::uint16_t column, std::int32_t* value, bool* isNull) = 0;
    virtual SQLResult getInt64(std::uint16_t column, std::int64_t* value, bool* isNull) = 0;
    virtual SQLResult getDouble(std::uint16_t column, double* value, bool* isNull) = 0;
    virtual SQLResult getTimeStamp(std::uint16_t column, SQLTimeStamp* value, bool* isNull) = 0;
    virtual SQLResult getBlobSize(std::uint16_t column, std::uint32_t* size, bool* isNull) = 0;
    // `value` holds `length` bytes, `length` from getBlobSize.
    virtual SQLResult getBlob(std::uint16_t column, void* value, bool* isNull,
                              std::uint32_t length) = 0;

protected:
    ~ISQLCursor() = default;
};

class ISQLCommand : public ISQLErrorSource {
public:
    virtual SQLResult prepare(const char* sql, std::uint16_t paramCount) = 0;
    // *cursor is null when the statement gives no result set.
    virtual SQLResult execute(ISQLCursor** cursor) = 0;
    virtual SQLResult close() = 0;

protected:
    ~ISQLCommand() = default;
};

class ISQLMetaData : public ISQLErrorSource {
public:
    virtual SQLResult SetOption(TSQLMetaDataOption option, std::intptr_t value) = 0;
    virtual SQLResult GetOption(TSQLMetaDataOption option, void* value, std::int32_t maxLength,
                                std::int32_t* length) = 0;

protected:
    ~ISQLMetaData() = default;
};

// Option values: switches and numbers are passed as the integer itself, texts
// as a pointer to a NUL-terminated string.
class ISQLConnection : public ISQLErrorSource {
public:
    virtual SQLResult connect(const char* database, const char* userName,
                              const char* password) = 0;
    virtual SQLResult disconnect() = 0;
    virtual SQLResult getSQLCommand(ISQLCommand** command) = 0;
    virtual SQLResult getSQLMetaData(ISQLMetaData** metaData) = 0;
    virtual SQLResult SetOption(TSQLConnectionOption option, std::intptr_t value) = 0;
    virtual SQLResult GetOption(TSQLConnectionOption option, void* value, std::int32_t maxLength,
                                std::int32_t* length) = 0;
    // The one call that may come from another thread while a call of this
    // connection (or of its commands and cursors) runs: it makes that call
    // return. A connect in progress is given up, whatever the kind.
    virtual SQLResult cancel(TCancelKind kind) = 0;

protected:
    ~ISQLConnection() = default;
};

class ISQLDriver {
public:
    virtual SQLResult getSQLConnection(ISQLConnection** connection) = 0;
    virtual void release() = 0;

protected:
    ~ISQLDriver() = default;
};

// The module's entry point: loads `vendorLib`; a result other than 0 when it
// cannot. `errorResourceFile` may be empty.
using GetDriverFunc = SQLResult (*)(const char* vendorLib, const char* errorResourceFile,
                                     ISQLDriver** driver);

} // namespace db
