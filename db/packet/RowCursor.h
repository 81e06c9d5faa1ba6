// Stands on one row of a RowStore at a time, first to last, and decodes its values.
#pragma once

#include "db/packet/RowStore.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace db {

// Null, the integer kinds (scale as in the column), FLOAT, text or blob bytes,
// and the date and time kinds.
using FieldValue = std::variant<std::monostate, std::int64_t, double, std::string, SQLTimeStamp>;

class RowCursor {
public:
    // Stands on the first row.
    explicit RowCursor(const RowStore& store);

    void First();
    void Next();
    bool Eof() const { return position_ >= store_.RecordCount(); }
    std::uint64_t RecNo() const { return position_; }
    FieldValue Value(std::size_t column) const;

private:
    void locateFields();

    const RowStore& store_;
    std::uint64_t position_ = 0;
    std::size_t block_ = 0;
    std::size_t offset_ = 0; // the current row, inside block_
    std::size_t rowSize_ = 0;
    std::vector<const std::byte*> fields_; // of the current row; null for a null value
};

} // namespace db
