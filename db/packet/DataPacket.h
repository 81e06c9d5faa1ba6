// The result packet a provider hands to its client dataset: the column
// descriptions, the locale attribute and every row in a compact encoding.
//
// A row is a null bitmap (one bit a column, lowest bit first) followed by the
// values of the columns that are not null, in column order:
//   text, blob           varint length, then the bytes
//   INT16 2, INT32 4, INT64 8, FLOAT 8 (double), BOOL 1 byte, all little end first
//   DATE 4 (year 2, month 1, day 1), TIME 7 (hour, minute, second 1 each,
//   fraction 4), TIMESTAMP 11 (the DATE bytes, then the TIME bytes)
#pragma once

#include "db/packet/ByteBlocks.h"
#include "db/driver/DriverInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace db {

struct ColumnDescription {
    std::string Name;
    TFieldType Type = fldZSTRING;
    std::uint32_t Length = 0;
    std::int16_t Scale = 0;
    bool Nullable = true;
};

struct DataPacket {
    std::uint32_t Lcid = 0; // the connection's "LocaleCode"
    std::vector<ColumnDescription> Columns;
    std::uint64_t RowCount = 0;
    ByteBlocks Rows;
};

// Bytes of a fixed-width value; 0 for text and blobs.
std::size_t FixedValueSize(TFieldType type);

} // namespace db
