// The rows of a statement. Each next() fetches one row into a buffer laid out
// by the statement's output message; the getters read from that buffer.
//
// The cursor owns the statement's transaction: when next() reaches the end it
// closes the result and commits (so a failed commit is next()'s error, not
// lost), any error rolls back, and releasing the cursor before the end rolls
// back too, so a procedure stopped part-way leaves nothing half done.
//
// Types: CHAR/VARCHAR fldZSTRING (length in bytes, CHAR keeps its padding);
// SMALLINT fldINT16, INTEGER fldINT32, BIGINT fldINT64; NUMERIC/DECIMAL
// fldINT64 holding the unscaled value, getColumnScale its decimal places
// (getDouble gives the scaled value); FLOAT/DOUBLE fldFLOAT; BOOLEAN fldBOOL;
// DATE, TIME, TIMESTAMP; BLOB fldBLOB (getColumnLength 0, read whole).
// Firebird 4's INT128, NUMERIC/DECIMAL above 18 digits and DECFLOAT
// fldZSTRING, the exact decimal as text; TIME and TIMESTAMP WITH TIME ZONE
// fldTIME and fldTIMESTAMP in the session's time zone (NewerTypes.h).
// getLong also reads SMALLINT, getInt64 any integer, getDouble any number.
#pragma once

#include "db/driver/DriverInterface.h"
#include "db/firebird/ErrorState.h"
#include "db/firebird/PreparedStatement.h"
#include "db/firebird/StatementTransaction.h"

#include <memory>
#include <vector>

namespace fbdriver {

class FbCursor final : public db::ISQLCursor, public AttachmentUser {
public:
    FbCursor(std::shared_ptr<PreparedStatement> statement, std::unique_ptr<ClientResultSet> rs,
             std::unique_ptr<StatementTransaction> transaction);

    db::SQLResult getColumnCount(std::uint16_t* count) override;
    db::SQLResult getColumnName(std::uint16_t column, const char** name) override;
    db::SQLResult getColumnType(std::uint16_t column, db::TFieldType* type) override;
    db::SQLResult getColumnLength(std::uint16_t column, std::uint32_t* length) override;
    db::SQLResult getColumnScale(std::uint16_t column, std::int16_t* scale) override;
    db::SQLResult isNullable(std::uint16_t column, bool* nullable) override;

    db::SQLResult next() override;

    db::SQLResult getString(std::uint16_t column, char* value, bool* isNull) override;
    db::SQLResult getShort(std::uint16_t column, std::int16_t* value, bool* isNull) override;
    db::SQLResult getLong(std::uint16_t column, std::int32_t* value, bool* isNull) override;
    db::SQLResult getInt64(std::uint16_t column, std::int64_t* value, bool* isNull) override;
    db::SQLResult getDouble(std::uint16_t column, double* value, bool* isNull) override;
    db::SQLResult getTimeStamp(std::uint16_t column, db::SQLTimeStamp* value,
                               bool* isNull) override;
    db::SQLResult getBlobSize(std::uint16_t column, std::uint32_t* size, bool* isNull) override;
    db::SQLResult getBlob(std::uint16_t column, void* value, bool* isNull,
                          std::uint32_t length) override;

    db::SQLResult getErrorMessageLen(std::int32_t* length) override;
    db::SQLResult getErrorMessage(char* message) override;
    void release() override { delete this; }
    // The connection is closing: the rows end here, with an error.
    void EndBeforeDetach() override;

private:
    ~FbCursor();
    const Column* Described(std::uint16_t column);
    // Writes property(column) to `out`, for the column description getters.
    template <typename T, typename Property>
    db::SQLResult Describe(std::uint16_t column, T* out, Property property);
    // The column of the current row, when there is a row and the getter
    // reads the column's type; sets isNull.
    db::SQLResult Locate(std::uint16_t column, const void* value, bool* isNull,
                         bool (*reads)(const Column&), const Column** found);
    template <typename T>
    T At(unsigned offset) const;
    std::int64_t Integer(const Column& column) const;
    db::SQLResult ReadBlobOf(const Column& column, const std::vector<unsigned char>** content);
    void Abandon();

    std::shared_ptr<PreparedStatement> statement_;
    const std::vector<Column>& columns_;
    std::unique_ptr<ClientResultSet> rs_;
    std::unique_ptr<StatementTransaction> transaction_;
    ErrorState error_;
    std::vector<unsigned char> buffer_;
    bool onRow_ = false;
    db::SQLResult endCode_ = db::SQL_SUCCESS;  // once the rows ended: EOF or the error
    std::vector<std::vector<unsigned char>> blobs_;  // per column, for the current row
    std::vector<bool> blobRead_;
    bool hasBlobs_;
};

} // namespace fbdriver
