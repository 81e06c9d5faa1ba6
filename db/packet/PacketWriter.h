// Packs the rows of a driver cursor into a DataPacket, in the order read.
#pragma once

#include "db/packet/DataPacket.h"
#include "db/driver/DriverInterface.h"

#include <cstddef>
#include <vector>

namespace db {

// Reads the cursor's column descriptions; the first failing call's code, or 0.
SQLResult DescribeColumns(ISQLCursor& cursor, std::vector<ColumnDescription>& columns);

class PacketWriter {
public:
    PacketWriter(std::vector<ColumnDescription> columns, std::uint32_t lcid);

    // Appends the cursor's current row; the first failing call's code, or 0.
    SQLResult WriteRow(ISQLCursor& cursor);

    DataPacket Finish() { return std::move(packet_); }

private:
    SQLResult writeValue(ISQLCursor& cursor, std::uint16_t column, TFieldType type, bool& isNull);
    template <typename T> void put(T value);
    void putLength(std::size_t length);
    void putDate(const SQLTimeStamp& value);
    void putTime(const SQLTimeStamp& value);

    DataPacket packet_;
    std::size_t bitmapSize_;
    std::vector<std::byte> row_; // the row being packed
    std::vector<char> text_;     // getString's buffer, as long as the longest text column
    std::vector<std::byte> blob_;
};

} // namespace db
