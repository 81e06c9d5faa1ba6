/*
 * Loads the driver module once per process, takes its exported entry, and wraps the driver,
 * connection, command and cursor objects it hands out in Owned holders so tests release them.
 * NewConnection applies ConnectOptions through SetOption before any connect. FetchAll and
 * ExecuteNoRows both prepare through Prepared and turn any nonzero result code into a
 * std::runtime_error that carries the object's error text from ErrorMessage. FetchAll walks the
 * cursor until DBXERR_EOF and renders each column through ValueText, so every row comes back as
 * strings.
 */
#include "tests/db/firebird/DriverSession.h"

#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace drivertest {

using namespace db;

namespace {

// By name, as the program loads it; under AddressSanitizer dlopen runs from
// the sanitizer's library and misses the program's RUNPATH, so then by path.
void* LoadModule() {
    // A bare name lets dlopen search the usual library paths; only when that fails is the file
    // looked for in the directory of the running executable, read from /proc/self/exe. If that
    // link cannot be read, the error code is set and the path is empty, so the second dlopen gets
    // the bare file name again.
    if (void* module = dlopen("libdbexpint.so", RTLD_NOW)) return module;
    std::error_code error;
    const auto beside = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    return dlopen((beside / "libdbexpint.so").c_str(), RTLD_NOW);
}

} // namespace

GetDriverFunc DriverEntry() {
    // The function-local static runs LoadModule on the first call only and keeps the handle for
    // the life of the process; a failed load is kept as null too, so later calls return null
    // without trying again.
    static void* module = LoadModule();
    if (!module) return nullptr;
    return reinterpret_cast<GetDriverFunc>(dlsym(module, "getSQLDriverINTERBASE"));
}

Owned<ISQLDriver> LoadDriver() {
    GetDriverFunc entry = DriverEntry();
    // dlerror reports the last failure of dlopen or dlsym. The test is marked failed but goes on,
    // and the returned holder stays empty so callers can ASSERT_TRUE on it.
    EXPECT_NE(entry, nullptr) << dlerror();
    ISQLDriver* driver = nullptr;
    if (entry) {
        // The entry gets the vendor client library chosen for the tests, an empty second argument
        // and the out pointer that receives the driver.
        EXPECT_EQ(entry(testsupport::TestClientLibrary().c_str(), "", &driver), SQL_SUCCESS);
    }
    return Owned<ISQLDriver>(driver);
}

std::string ErrorMessage(ISQLErrorSource* source) {
    std::int32_t length = 0;
    // The buffer is made one byte longer than the reported length so a trailing zero fits, then
    // cut back to that length: a reported 5 gives a 6-byte buffer and a 5-character result.
    if (source->getErrorMessageLen(&length) != SQL_SUCCESS) return "<no length>";
    std::string message(static_cast<std::size_t>(length) + 1, '\0');
    if (source->getErrorMessage(message.data()) != SQL_SUCCESS) return "<no message>";
    message.resize(static_cast<std::size_t>(length));
    return message;
}

Owned<ISQLConnection> NewConnection(ISQLDriver* driver, const ConnectOptions& options) {
    ISQLConnection* connection = nullptr;
    EXPECT_EQ(driver->getSQLConnection(&connection), SQL_SUCCESS);
    // An empty role is not passed at all; a non-empty one is handed over as the address of the
    // string's characters cast to an integer.
    if (!options.role.empty())
        connection->SetOption(eConnRoleName, reinterpret_cast<std::intptr_t>(options.role.c_str()));
    // The remaining four options are set on every connection, from ConnectOptions' defaults unless
    // the caller overrides them.
    connection->SetOption(eConnWaitOnLocks, options.waitOnLocks);
    connection->SetOption(eConnCommitRetain, options.commitRetain);
    connection->SetOption(eConnTxnIsoLevel, options.isolation);
    connection->SetOption(eConnSqlDialect, options.dialect);
    return Owned<ISQLConnection>(connection);
}

namespace {

// Builds "<what> refused with <code>: <error text>", so tests can search the text for a server
// error number or a constraint name.
[[noreturn]] void Refused(const char* what, SQLResult code, ISQLErrorSource* source) {
    throw std::runtime_error(std::string(what) + " refused with " + std::to_string(code) + ": " +
                             ErrorMessage(source));
}

Owned<ISQLCommand> Prepared(ISQLConnection* connection, const std::string& sql) {
    ISQLCommand* raw = nullptr;
    // Any nonzero result counts as a refusal; the raw command is adopted by an Owned holder only
    // after getSQLCommand has succeeded.
    if (const SQLResult code = connection->getSQLCommand(&raw))
        Refused("getSQLCommand", code, connection);
    Owned<ISQLCommand> command(raw);
    // On a failed prepare the error text is read from the command, not from the connection.
    if (const SQLResult code = command->prepare(sql.c_str(), 0))
        Refused("prepare", code, command.get());
    return command;
}

// Picks the getter from the column's reported type, so each test sees the driver's own conversion;
// a type not listed gives "<?>" and a null gives "<null>".
std::string ValueText(ISQLCursor* cursor, std::uint16_t column) {
    TFieldType type{};
    cursor->getColumnType(column, &type);
    bool isNull = false;
    char text[64] = {};
    switch (type) {
    case fldZSTRING: {
        std::uint32_t length = 0;
        cursor->getColumnLength(column, &length);
        // The column length plus one byte sizes the buffer, and the string is then cut at the
        // first zero, so "FV" read from a column of length 300 comes back as two characters.
        std::string value(length + 1, '\0');
        cursor->getString(column, value.data(), &isNull);
        value.resize(std::char_traits<char>::length(value.c_str()));
        return isNull ? "<null>" : value;
    }
    case fldINT16:
    // Booleans are read with the 16-bit getter, so a flag comes back as its integer text.
    case fldBOOL: {
        std::int16_t value = 0;
        cursor->getShort(column, &value, &isNull);
        return isNull ? "<null>" : std::to_string(value);
    }
    case fldINT32: {
        std::int32_t value = 0;
        cursor->getLong(column, &value, &isNull);
        return isNull ? "<null>" : std::to_string(value);
    }
    case fldINT64: {
        std::int64_t value = 0;
        cursor->getInt64(column, &value, &isNull);
        return isNull ? "<null>" : std::to_string(value);
    }
    case fldFLOAT: {
        double value = 0;
        cursor->getDouble(column, &value, &isNull);
        std::snprintf(text, sizeof text, "%g", value);
        return isNull ? "<null>" : text;
    }
    case fldDATE:
    case fldTIME:
    case fldTIMESTAMP: {
        SQLTimeStamp value{};
        cursor->getTimeStamp(column, &value, &isNull);
        // Date, time and timestamp columns are all read as a full timestamp and printed alike:
        // year-month-day, then hours, minutes, seconds and a four-digit fraction.
        std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u.%04u", value.year,
                      value.month, value.day, value.hour, value.minute, value.second,
                      value.fraction);
        return isNull ? "<null>" : text;
    }
    case fldBLOB: {
        std::uint32_t size = 0;
        // The blob is sized first. A null blob is never read, and the bytes come back as they are,
        // zero bytes included.
        cursor->getBlobSize(column, &size, &isNull);
        std::string value(size, '\0');
        if (!isNull) cursor->getBlob(column, value.data(), &isNull, size);
        return isNull ? "<null>" : value;
    }
    }
    return "<?>";
}

} // namespace

// The command and cursor are released by their Owned holders even when Refused throws part way.
Rows FetchAll(ISQLConnection* connection, const std::string& sql) {
    Owned<ISQLCommand> command = Prepared(connection, sql);
    ISQLCursor* raw = nullptr;
    if (const SQLResult code = command->execute(&raw)) Refused("execute", code, command.get());
    // A successful execute that yields no cursor is an error here, the reverse of ExecuteNoRows.
    if (!raw) throw std::runtime_error("no cursor for " + sql);
    Owned<ISQLCursor> cursor(raw);
    std::uint16_t count = 0;
    cursor->getColumnCount(&count);
    Rows rows;
    for (;;) {
        const SQLResult code = cursor->next();
        // DBXERR_EOF is the normal end. Any other nonzero code throws, even after some rows, so a
        // procedure that fails part way surfaces as an exception rather than as a short result.
        if (code == DBXERR_EOF) break;
        if (code != SQL_SUCCESS) Refused("next", code, cursor.get());
        auto& row = rows.emplace_back();
        // Columns are numbered from 1 up to the reported count.
        for (std::uint16_t column = 1; column <= count; ++column)
            row.push_back(ValueText(cursor.get(), column));
    }
    return rows;
}

void ExecuteNoRows(ISQLConnection* connection, const std::string& sql) {
    Owned<ISQLCommand> command = Prepared(connection, sql);
    ISQLCursor* cursor = nullptr;
    if (const SQLResult code = command->execute(&cursor)) Refused("execute", code, command.get());
    // The cursor is released by hand before throwing, since no Owned holder took it.
    if (cursor) {
        cursor->release();
        throw std::runtime_error("unexpected cursor for " + sql);
    }
}

} // namespace drivertest
