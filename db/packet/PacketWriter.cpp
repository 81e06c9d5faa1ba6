/*
 * Builds a DataPacket from a cursor: DescribeColumns reads the column descriptions, the
 * PacketWriter takes them, and then WriteRow is called once per fetched row. Each row is built in
 * the reused buffer row_, null bitmap first and then each non-null value. It is appended to the
 * packet's blocks only when every column was read. Text and blobs pass through the scratch buffers
 * text_ and blob_.
 */
#include "db/packet/PacketWriter.h"

#include <algorithm>
#include <cstring>

namespace db {

std::size_t FixedValueSize(TFieldType type) {
    switch (type) {
    case fldINT16:
        return 2;
    case fldINT32:
        return 4;
    case fldINT64:
        return 8;
    case fldFLOAT:
        return 8;
    case fldBOOL:
        return 1;
    case fldDATE:
        return 4;
    case fldTIME:
        return 7;
    case fldTIMESTAMP:
        return 11;
    case fldZSTRING:
    case fldBLOB:
        return 0;
    }
    // Reached for a type value outside the listed ones.
    return 0;
}

SQLResult DescribeColumns(ISQLCursor& cursor, std::vector<ColumnDescription>& columns) {
    std::uint16_t count = 0;
    if (SQLResult rc = cursor.getColumnCount(&count))
        return rc;
    // The cursor numbers its columns from 1; when a getter fails, the vector is left partly
    // filled.
    columns.assign(count, {});
    for (std::uint16_t i = 0; i < count; ++i) {
        ColumnDescription& column = columns[i];
        const std::uint16_t number = i + 1;
        const char* name = nullptr;
        if (SQLResult rc = cursor.getColumnName(number, &name))
            return rc;
        column.Name = name ? name : "";
        if (SQLResult rc = cursor.getColumnType(number, &column.Type))
            return rc;
        if (SQLResult rc = cursor.getColumnLength(number, &column.Length))
            return rc;
        if (SQLResult rc = cursor.getColumnScale(number, &column.Scale))
            return rc;
        if (SQLResult rc = cursor.isNullable(number, &column.Nullable))
            return rc;
    }
    return SQL_SUCCESS;
}

PacketWriter::PacketWriter(std::vector<ColumnDescription> columns, std::uint32_t lcid)
    : bitmapSize_((columns.size() + 7) / 8) {
    std::uint32_t longestText = 0;
    for (const ColumnDescription& column : columns)
        if (column.Type == fldZSTRING)
            longestText = std::max(longestText, column.Length);
    // Room for the longest text column's length plus one terminator byte.
    text_.resize(std::size_t{longestText} + 1);
    packet_.Lcid = lcid;
    packet_.Columns = std::move(columns);
}

template <typename T> void PacketWriter::put(T value) {
    const std::size_t at = row_.size();
    // Copies the value's bytes as they lie in memory, growing row_ by sizeof value.
    row_.resize(at + sizeof value);
    std::memcpy(row_.data() + at, &value, sizeof value);
}

void PacketWriter::putLength(std::size_t length) {
    // Seven bits per byte, lowest first, with the high bit set on every byte but the last: 300
    // becomes 0xAC 0x02.
    while (length >= 0x80) {
        row_.push_back(static_cast<std::byte>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    row_.push_back(static_cast<std::byte>(length));
}

void PacketWriter::putDate(const SQLTimeStamp& value) {
    put(value.year);
    put(static_cast<std::uint8_t>(value.month));
    put(static_cast<std::uint8_t>(value.day));
}

void PacketWriter::putTime(const SQLTimeStamp& value) {
    put(static_cast<std::uint8_t>(value.hour));
    put(static_cast<std::uint8_t>(value.minute));
    put(static_cast<std::uint8_t>(value.second));
    put(value.fraction);
}

SQLResult PacketWriter::WriteRow(ISQLCursor& cursor) {
    // Drops the previous row and zeroes the bitmap, which the values are appended after.
    row_.assign(bitmapSize_, std::byte{0});
    for (std::size_t i = 0; i < packet_.Columns.size(); ++i) {
        bool isNull = false;
        const auto column = static_cast<std::uint16_t>(i + 1);
        // On an error the row is not appended and RowCount is left unchanged.
        if (SQLResult rc = writeValue(cursor, column, packet_.Columns[i].Type, isNull))
            return rc;
        // Column index i sets bit i % 8 of byte i / 8, so index 9 sets 0x02 in byte 1.
        if (isNull)
            row_[i / 8] |= static_cast<std::byte>(1u << (i % 8));
    }
    packet_.Rows.Append(row_.data(), row_.size());
    ++packet_.RowCount;
    return SQL_SUCCESS;
}

SQLResult PacketWriter::writeValue(ISQLCursor& cursor, std::uint16_t column, TFieldType type,
                                   bool& isNull) {
    // A null value writes nothing: undo what a getter may have put.
    const std::size_t mark = row_.size();
    SQLResult rc = SQL_SUCCESS;
    switch (type) {
    case fldZSTRING: {
        rc = cursor.getString(column, text_.data(), &isNull);
        if (rc || isNull)
            break;
        // The length runs to the first NUL, or covers the whole buffer when it holds none.
        const void* nul = std::memchr(text_.data(), 0, text_.size());
        const std::size_t length =
            nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text_.data())
                : text_.size();
        putLength(length);
        const auto* bytes = reinterpret_cast<const std::byte*>(text_.data());
        row_.insert(row_.end(), bytes, bytes + length);
        break;
    }
    case fldINT16:
    case fldBOOL: {
        std::int16_t value = 0;
        rc = cursor.getShort(column, &value, &isNull);
        // BOOL is read as a short and stored as one byte: 1 for any nonzero value, else 0.
        if (type == fldBOOL)
            put(static_cast<std::uint8_t>(value != 0));
        else
            put(value);
        break;
    }
    case fldINT32: {
        std::int32_t value = 0;
        rc = cursor.getLong(column, &value, &isNull);
        // Fixed-width types write their bytes even when null; the resize after the switch takes
        // those bytes back out.
        put(value);
        break;
    }
    case fldINT64: {
        std::int64_t value = 0;
        rc = cursor.getInt64(column, &value, &isNull);
        put(value);
        break;
    }
    case fldFLOAT: {
        double value = 0;
        rc = cursor.getDouble(column, &value, &isNull);
        put(value);
        break;
    }
    case fldDATE:
    case fldTIME:
    case fldTIMESTAMP: {
        SQLTimeStamp value{};
        rc = cursor.getTimeStamp(column, &value, &isNull);
        if (type != fldTIME)
            putDate(value);
        if (type != fldDATE)
            putTime(value);
        break;
    }
    case fldBLOB: {
        std::uint32_t size = 0;
        rc = cursor.getBlobSize(column, &size, &isNull);
        if (rc || isNull)
            break;
        // Sized from the reported blob size, which is also the length written before the bytes.
        blob_.resize(size);
        rc = cursor.getBlob(column, blob_.data(), &isNull, size);
        if (rc || isNull)
            break;
        putLength(size);
        row_.insert(row_.end(), blob_.begin(), blob_.end());
        break;
    }
    }
    // Truncates back to mark, so a null or failed column leaves no bytes in the row.
    if (rc || isNull)
        row_.resize(mark);
    return rc;
}

} // namespace db
