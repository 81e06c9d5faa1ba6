/*
 * Walks the rows that a RowStore keeps in its packet's byte blocks and decodes the values of the
 * current row. Each row starts with a null bitmap, one bit per column (bit i%8 of byte i/8, set
 * for null). The non-null values follow in column order: text and blobs as a varint length and
 * their bytes, other kinds in FixedValueSize bytes. locateFields records where each value starts
 * and the row's total size, which Next adds to reach the following row; Value then decodes one
 * column from its recorded start.
 */
#include "db/packet/RowCursor.h"

#include <cstring>

namespace db {
namespace {

// Copies through memcpy because values follow each other with no padding, so `at` is often not
// aligned for T.
template <typename T> T read(const std::byte* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The varint length of a text or blob value; `at` moves past it.
std::size_t readLength(const std::byte*& at) {
    std::size_t length = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned>(*at++);
        // Seven bits per byte, lowest group first; a byte below 0x80 ends the length. For bytes
        // 0xAC 0x02: 0x2C, then 0x02 << 7 = 256, giving 300.
        length |= std::size_t{byte & 0x7Fu} << shift;
        if (byte < 0x80)
            return length;
        shift += 7;
    }
}

// Four bytes: a 16-bit year, then one byte each for month and day.
void readDate(const std::byte* at, SQLTimeStamp& value) {
    value.year = read<std::int16_t>(at);
    value.month = read<std::uint8_t>(at + 2);
    value.day = read<std::uint8_t>(at + 3);
}

// Seven bytes: hour, minute and second one byte each, then a 32-bit fraction at offset 3.
void readTime(const std::byte* at, SQLTimeStamp& value) {
    value.hour = read<std::uint8_t>(at);
    value.minute = read<std::uint8_t>(at + 1);
    value.second = read<std::uint8_t>(at + 2);
    value.fraction = read<std::uint32_t>(at + 3);
}

} // namespace

RowCursor::RowCursor(const RowStore& store) : store_(store), fields_(store.Columns().size()) {
    First();
}

void RowCursor::First() {
    position_ = 0;
    block_ = 0;
    offset_ = 0;
    locateFields();
}

void RowCursor::Next() {
    if (Eof())
        return;
    ++position_;
    offset_ += rowSize_;
    const auto& blocks = store_.Bytes().Blocks();
    // A row lies wholly within one block: once the offset reaches the block's end, the next row
    // starts at the beginning of the next block. Past the last row nothing moves, so the offset
    // stays where the final row ended.
    if (!Eof() && offset_ >= blocks[block_].Size && block_ + 1 < blocks.size()) {
        ++block_;
        offset_ = 0;
    }
    locateFields();
}

void RowCursor::locateFields() {
    rowSize_ = 0;
    if (Eof())
        return;
    const std::byte* row = store_.Bytes().Blocks()[block_].Data.get() + offset_;
    // The values begin after the bitmap; with 10 columns it takes (10+7)/8 = 2 bytes, and column
    // 9's bit is bit 1 of the second byte.
    const std::byte* at = row + (fields_.size() + 7) / 8;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if ((static_cast<unsigned>(row[i / 8]) >> (i % 8)) & 1u) {
            fields_[i] = nullptr;
            continue;
        }
        fields_[i] = at;
        const TFieldType type = store_.Columns()[i].Type;
        if (type == fldZSTRING || type == fldBLOB) {
            const std::size_t length = readLength(at);
            at += length;
        } else {
            at += FixedValueSize(type);
        }
    }
    // Includes the bitmap, so Next steps over the whole row.
    rowSize_ = static_cast<std::size_t>(at - row);
}

FieldValue RowCursor::Value(std::size_t column) const {
    // Past the end, an unknown column and a null value all give the empty alternative.
    if (Eof() || column >= fields_.size() || fields_[column] == nullptr)
        return {};
    const std::byte* at = fields_[column];
    switch (store_.Columns()[column].Type) {
    case fldZSTRING:
    case fldBLOB: {
        const std::size_t length = readLength(at);
        return std::string(reinterpret_cast<const char*>(at), length);
    }
    case fldINT16:
        return std::int64_t{read<std::int16_t>(at)};
    case fldINT32:
        return std::int64_t{read<std::int32_t>(at)};
    case fldINT64:
        return read<std::int64_t>(at);
    case fldBOOL:
        return std::int64_t{read<std::uint8_t>(at)};
    case fldFLOAT:
        return read<double>(at);
    case fldDATE:
    case fldTIME:
    case fldTIMESTAMP: {
        SQLTimeStamp value{};
        const TFieldType type = store_.Columns()[column].Type;
        if (type != fldTIME)
            readDate(at, value);
        if (type != fldDATE)
            readTime(type == fldTIME ? at : at + 4, value);
        return value;
    }
    }
    return {};
}

} // namespace db
