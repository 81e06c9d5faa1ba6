// A client dataset's rows in memory: the packet it received, with a cursor
// that stands on one row at a time, first to last.
#pragma once

#include "db/DataPacket.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace db {

// Null, the integer kinds (scale as in the column), FLOAT, text or blob bytes,
// and the date and time kinds.
using FieldValue = std::variant<std::monostate, std::int64_t, double, std::string, SQLTimeStamp>;

class RowStore {
public:
    explicit RowStore(DataPacket packet);

    std::uint64_t RecordCount() const { return packet_.RowCount; }
    std::uint32_t Lcid() const { return packet_.Lcid; }
    const std::vector<ColumnDescription>& Columns() const { return packet_.Columns; }

    // The cursor.
    void First();
    void Next();
    bool Eof() const { return position_ >= packet_.RowCount; }
    std::uint64_t RecNo() const { return position_; }
    FieldValue Value(std::size_t column) const;

private:
    void locateFields();

    DataPacket packet_;
    std::uint64_t position_ = 0;
    std::size_t block_ = 0;
    std::size_t offset_ = 0;   // the current row, inside block_
    std::size_t rowSize_ = 0;
    std::vector<const std::byte*> fields_;  // of the current row; null for a null value
};

} // namespace db
