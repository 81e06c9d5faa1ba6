/*
 * Reads the rows of one prepared statement. Each next() fetches a row into buffer_, laid out by
 * the statement's RowLayout. The typed getters copy values out of the buffer by column offset
 * after Locate checks the index, the current row, the type and the null indicator. The cursor
 * registers with the session, so a closing connection ends it through EndBeforeDetach. Paths that
 * stop early go through Abandon, which closes the result and rolls back. endCode_ makes the end
 * sticky, and blob columns are read lazily, once per row and column.
 */
#include "db/firebird/FbCursor.h"

#include "db/driver/LinkLost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <ibase.h>

namespace fbdriver {

using namespace db;

namespace {

// SQL_NULL marks an untyped null column. It is readable as text, and Locate always reports it as
// null.
bool IsText(const Column& c) {
    return c.sqlType == SQL_TEXT || c.sqlType == SQL_VARYING || c.sqlType == SQL_NULL;
}
// BOOLEAN is read through getShort. A scaled SMALLINT is excluded.
bool IsShort(const Column& c) {
    return (c.sqlType == SQL_SHORT && c.sqlScale == 0) || c.sqlType == SQL_BOOLEAN;
}
// getLong also accepts SMALLINT, but only unscaled columns.
bool IsLong(const Column& c) {
    return (c.sqlType == SQL_SHORT || c.sqlType == SQL_LONG) && c.sqlScale == 0;
}
// Any scale qualifies, so getInt64 returns a NUMERIC's unscaled value.
bool IsInteger(const Column& c) {
    return c.sqlType == SQL_SHORT || c.sqlType == SQL_LONG || c.sqlType == SQL_INT64;
}
// Floats and integers of any scale, for getDouble.
bool IsNumber(const Column& c) {
    return IsInteger(c) || c.sqlType == SQL_FLOAT || c.sqlType == SQL_DOUBLE ||
           c.sqlType == SQL_D_FLOAT;
}
bool IsDateTime(const Column& c) {
    return c.sqlType == SQL_TYPE_DATE || c.sqlType == SQL_TYPE_TIME || c.sqlType == SQL_TIMESTAMP;
}
bool IsBlob(const Column& c) { return c.sqlType == SQL_BLOB; }

// Decoded here rather than through IUtil, which takes a lock and switches the
// floating-point environment on every call of the row loop. DATE counts days
// from 17 November 1858; TIME ten-thousandths of a second from midnight.
void DecodeDate(ISC_DATE date, SQLTimeStamp& value) {
    using namespace std::chrono;
    // A stored 0 is 17 November 1858 itself, so a stored 1 gives 18 November 1858. The chrono
    // calendar handles month lengths and leap years.
    const year_month_day day{sys_days{year{1858} / November / 17} + days{date}};
    value.year = static_cast<std::int16_t>(static_cast<int>(day.year()));
    value.month = static_cast<std::uint16_t>(static_cast<unsigned>(day.month()));
    value.day = static_cast<std::uint16_t>(static_cast<unsigned>(day.day()));
}

void DecodeTime(ISC_TIME time, SQLTimeStamp& value) {
    // For 12:34:56.7890 the stored value is 452967890. Dividing by 36000000 gives hour 12; by
    // 600000, modulo 60, minute 34; by 10000, modulo 60, second 56; and modulo 10000 gives
    // fraction 7890.
    value.hour = static_cast<std::uint16_t>(time / 36'000'000);
    value.minute = static_cast<std::uint16_t>(time / 600'000 % 60);
    value.second = static_cast<std::uint16_t>(time / 10'000 % 60);
    value.fraction = time % 10'000;
}

} // namespace

// Members are initialised in declaration order. statement_ comes first because columns_ refers
// into its row layout and buffer_ takes its message length. blobs_ and blobRead_ come after
// columns_, which sizes them.
FbCursor::FbCursor(std::shared_ptr<PreparedStatement> statement, std::unique_ptr<ClientResultSet> rs,
                   std::unique_ptr<StatementTransaction> transaction)
    : statement_(std::move(statement)),
      columns_(statement_->row().columns),
      rs_(std::move(rs)),
      transaction_(std::move(transaction)),
      buffer_(statement_->row().messageLength),
      blobs_(columns_.size()),
      blobRead_(columns_.size()),
      hasBlobs_(std::any_of(columns_.begin(), columns_.end(), IsBlob)) {
    // Registered so that a detach of the session can reach this cursor and end it before the
    // attachment goes away.
    statement_->session()->Register(this, DetachStage::Cursor);
}

FbCursor::~FbCursor() {
    // Unregistered before Abandon, so the session no longer lists a cursor that is being
    // destroyed.
    statement_->session()->Unregister(this);
    Abandon();
}

void FbCursor::EndBeforeDetach() {
    Abandon();
    // An EOF or an earlier error is kept. Only a cursor that is still delivering rows gets the
    // closed-connection error.
    if (endCode_ == SQL_SUCCESS)
        endCode_ = error_.Fail(DBXERR_INVALIDHNDL, "the connection was closed before the last row");
}

// Closes the result and rolls back what was not committed.
void FbCursor::Abandon() {
    // Close failures are ignored. The result is dropped and the transaction rolled back either
    // way.
    if (rs_) {
        try {
            rs_->Close();
        } catch (const ClientError&) {
        }
        rs_.reset();
    }
    if (transaction_) transaction_->Rollback();
    // With no current row, the getters that pass their argument and column checks fail in Locate
    // with DBXERR_EOF.
    onRow_ = false;
}

SQLResult FbCursor::next() {
    // Once the rows have ended, rs_ may already be released. The stored code is therefore returned
    // without a fetch.
    if (endCode_ != SQL_SUCCESS) return endCode_;
    bool commitAsked = false;
    try {
        if (rs_->Fetch(buffer_.data())) {
            onRow_ = true;
            // Blobs cached for the previous row become stale and are re-read on first use.
            if (hasBlobs_) std::fill(blobRead_.begin(), blobRead_.end(), false);
            return SQL_SUCCESS;
        }
        onRow_ = false;
        // The result is closed before the commit. A failure of the close itself leaves commitAsked
        // false and is reported as a plain error.
        rs_->Close();
        rs_.reset();
        commitAsked = true;
        transaction_->Commit();
        // EOF becomes the sticky end code, so every later next() returns it.
        return endCode_ = DBXERR_EOF;
    } catch (const ClientError& error) {
        endCode_ = error_.Fail(error);
        // The request may have reached the server and its answer got lost.
        if (commitAsked && db::IsLinkLost(endCode_)) endCode_ = DBXERR_COMMITUNKNOWN;
        // Rolls back and clears the row. rs_ is already null when the commit failed, which
        // Abandon's check allows.
        Abandon();
        return endCode_;
    }
}

const Column* FbCursor::Described(std::uint16_t column) {
    // Columns are numbered from 1. With 2 columns, both 0 and 3 fail with DBXERR_OUTOFRANGE.
    if (column < 1 || column > columns_.size()) {
        error_.Fail(DBXERR_OUTOFRANGE, "column " + std::to_string(column) + " out of range");
        return nullptr;
    }
    return &columns_[column - 1];
}

template <typename T>
T FbCursor::At(unsigned offset) const {
    T value;
    // Copied byte by byte rather than read through a cast, so the read does not depend on the
    // buffer's alignment for T.
    std::memcpy(&value, buffer_.data() + offset, sizeof value);
    return value;
}

SQLResult FbCursor::Locate(std::uint16_t column, const void* value, bool* isNull,
                          bool (*reads)(const Column&), const Column** found) {
    // Null out-pointers return DBXERR_INVALIDPARAM without recording a message.
    if (!value || !isNull) return DBXERR_INVALIDPARAM;
    const Column* c = Described(column);
    if (!c) return DBXERR_OUTOFRANGE;
    if (!onRow_) return error_.Fail(DBXERR_EOF, "no current row");
    if (!reads(*c))
        return error_.Fail(DBXERR_INVALIDFLDTYPE, "column " + c->name + " cannot be read as asked");
    *isNull = c->sqlType == SQL_NULL || At<ISC_SHORT>(c->nullOffset) != 0;
    *found = c;
    return SQL_SUCCESS;
}

SQLResult FbCursor::getString(std::uint16_t column, char* value, bool* isNull) {
    const Column* c = nullptr;
    // A failing code or a NULL value returns at once. For NULL, the caller's buffer gets an empty
    // string.
    if (const SQLResult code = Locate(column, value, isNull, IsText, &c); code || *isNull) {
        if (value && code == SQL_SUCCESS) *value = '\0';
        return code;
    }
    if (c->sqlType == SQL_VARYING) {
        // VARCHAR data follows a 2-byte length, which is capped at the column's declared length.
        // The caller's buffer must hold that length plus a terminator.
        const auto length = std::min<unsigned>(At<ISC_USHORT>(c->offset), c->length);
        std::memcpy(value, buffer_.data() + c->offset + sizeof(ISC_USHORT), length);
        value[length] = '\0';
    } else {
        // CHAR copies the full declared length, padding included.
        std::memcpy(value, buffer_.data() + c->offset, c->length);
        value[c->length] = '\0';
    }
    return SQL_SUCCESS;
}

SQLResult FbCursor::getShort(std::uint16_t column, std::int16_t* value, bool* isNull) {
    const Column* c = nullptr;
    if (const SQLResult code = Locate(column, value, isNull, IsShort, &c); code || *isNull)
        return code;
    *value = c->sqlType == SQL_BOOLEAN ? At<FB_BOOLEAN>(c->offset) != 0 : At<ISC_SHORT>(c->offset);
    return SQL_SUCCESS;
}

SQLResult FbCursor::getLong(std::uint16_t column, std::int32_t* value, bool* isNull) {
    const Column* c = nullptr;
    if (const SQLResult code = Locate(column, value, isNull, IsLong, &c); code || *isNull)
        return code;
    *value = c->sqlType == SQL_SHORT ? At<ISC_SHORT>(c->offset) : At<ISC_LONG>(c->offset);
    return SQL_SUCCESS;
}

// Widens SMALLINT, INTEGER or BIGINT to 64 bits. Callers reach it only for integer types, so the
// default case reads BIGINT.
std::int64_t FbCursor::Integer(const Column& c) const {
    switch (c.sqlType) {
    case SQL_SHORT:
        return At<ISC_SHORT>(c.offset);
    case SQL_LONG:
        return At<ISC_LONG>(c.offset);
    default:
        return At<ISC_INT64>(c.offset);
    }
}

SQLResult FbCursor::getInt64(std::uint16_t column, std::int64_t* value, bool* isNull) {
    const Column* c = nullptr;
    if (const SQLResult code = Locate(column, value, isNull, IsInteger, &c); code || *isNull)
        return code;
    *value = Integer(*c);
    return SQL_SUCCESS;
}

SQLResult FbCursor::getDouble(std::uint16_t column, double* value, bool* isNull) {
    const Column* c = nullptr;
    if (const SQLResult code = Locate(column, value, isNull, IsNumber, &c); code || *isNull)
        return code;
    // Integers are multiplied by 10 raised to the column's scale: 12345 with scale -2 gives
    // 123.45.
    if (c->sqlType == SQL_FLOAT)
        *value = At<float>(c->offset);
    else if (c->sqlType == SQL_DOUBLE || c->sqlType == SQL_D_FLOAT)
        *value = At<double>(c->offset);
    else
        *value = static_cast<double>(Integer(*c)) * std::pow(10.0, c->sqlScale);
    return SQL_SUCCESS;
}

SQLResult FbCursor::getTimeStamp(std::uint16_t column, SQLTimeStamp* value, bool* isNull) {
    const Column* c = nullptr;
    if (const SQLResult code = Locate(column, value, isNull, IsDateTime, &c); code || *isNull)
        return code;
    *value = SQLTimeStamp{};
    // The stamp is zeroed first, so a DATE leaves the time fields at 0 and a TIME leaves the date
    // fields at 0.
    if (c->sqlType == SQL_TYPE_DATE) {
        DecodeDate(At<ISC_DATE>(c->offset), *value);
    } else if (c->sqlType == SQL_TYPE_TIME) {
        DecodeTime(At<ISC_TIME>(c->offset), *value);
    } else {
        const auto stamp = At<ISC_TIMESTAMP>(c->offset);
        DecodeDate(stamp.timestamp_date, *value);
        DecodeTime(stamp.timestamp_time, *value);
    }
    return SQL_SUCCESS;
}

// The blob of the current row, read once per row and column.
SQLResult FbCursor::ReadBlobOf(const Column& c, const std::vector<unsigned char>** content) {
    // The column's index comes from its position in columns_, because Locate hands back a pointer
    // into that vector.
    const auto index = static_cast<std::size_t>(&c - columns_.data());
    if (!blobRead_[index]) {
        try {
            // The blob id sits in the row buffer. The blob is read in the cursor's own
            // transaction.
            blobs_[index] = statement_->session()->attachment()->ReadBlob(
                transaction_->get(), buffer_.data() + c.offset);
        } catch (const ClientError& error) {
            return error_.Fail(error);
        }
        // Marked only after a successful read, so a failed read is tried again on the next call.
        blobRead_[index] = true;
    }
    *content = &blobs_[index];
    return SQL_SUCCESS;
}

SQLResult FbCursor::getBlobSize(std::uint16_t column, std::uint32_t* size, bool* isNull) {
    const Column* c = nullptr;
    if (const SQLResult code = Locate(column, size, isNull, IsBlob, &c); code || *isNull) {
        // A NULL blob reports size 0.
        if (size && code == SQL_SUCCESS) *size = 0;
        return code;
    }
    const std::vector<unsigned char>* content = nullptr;
    if (const SQLResult code = ReadBlobOf(*c, &content); code) return code;
    *size = static_cast<std::uint32_t>(content->size());
    return SQL_SUCCESS;
}

SQLResult FbCursor::getBlob(std::uint16_t column, void* value, bool* isNull,
                            std::uint32_t length) {
    const Column* c = nullptr;
    if (const SQLResult code = Locate(column, value, isNull, IsBlob, &c); code || *isNull)
        return code;
    const std::vector<unsigned char>* content = nullptr;
    if (const SQLResult code = ReadBlobOf(*c, &content); code) return code;
    // At most length bytes are copied, so a larger blob is cut to fit.
    std::memcpy(value, content->data(), std::min<std::size_t>(length, content->size()));
    return SQL_SUCCESS;
}

SQLResult FbCursor::getColumnCount(std::uint16_t* count) {
    if (!count) return DBXERR_INVALIDPARAM;
    *count = static_cast<std::uint16_t>(columns_.size());
    return SQL_SUCCESS;
}

template <typename T, typename Property>
SQLResult FbCursor::Describe(std::uint16_t column, T* out, Property property) {
    // Shared checks for the description getters. Unlike Locate, they need no current row.
    if (!out) return DBXERR_INVALIDPARAM;
    const Column* c = Described(column);
    if (!c) return DBXERR_OUTOFRANGE;
    *out = property(*c);
    return SQL_SUCCESS;
}

SQLResult FbCursor::getColumnName(std::uint16_t column, const char** name) {
    return Describe(column, name, [](const Column& c) { return c.name.c_str(); });
}

SQLResult FbCursor::getColumnType(std::uint16_t column, TFieldType* type) {
    if (!type) return DBXERR_INVALIDPARAM;
    const Column* c = Described(column);
    if (!c) return DBXERR_OUTOFRANGE;
    // Types the driver cannot map fail here instead of reporting a field type.
    if (!c->supported)
        return error_.Fail(DBXERR_INVALIDFLDTYPE, "column " + c->name + " has an unsupported type");
    *type = c->fieldType;
    return SQL_SUCCESS;
}

SQLResult FbCursor::getColumnLength(std::uint16_t column, std::uint32_t* length) {
    return Describe(column, length, [](const Column& c) { return c.reportedLength; });
}

SQLResult FbCursor::getColumnScale(std::uint16_t column, std::int16_t* scale) {
    return Describe(column, scale, [](const Column& c) {
        // Integer columns report a positive count of decimal places, so sqlScale -2 gives 2. Other
        // types report 0.
        return static_cast<std::int16_t>(IsInteger(c) ? -c.sqlScale : 0);
    });
}

SQLResult FbCursor::isNullable(std::uint16_t column, bool* nullable) {
    return Describe(column, nullable, [](const Column& c) { return c.nullable; });
}

SQLResult FbCursor::getErrorMessageLen(std::int32_t* length) {
    return error_.MessageLength(length);
}

SQLResult FbCursor::getErrorMessage(char* message) { return error_.CopyMessage(message); }

} // namespace fbdriver
