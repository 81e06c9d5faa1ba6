// The packet engine on its own: rows written from a cursor come back from the
// row store complete, in order, with their nulls.
#include "db/packet/PacketWriter.h"
#include "db/packet/RowCursor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace db {
// For comparing field values in the tests.
bool operator==(const SQLTimeStamp& a, const SQLTimeStamp& b) {
    // Defined in namespace db so that argument lookup finds it when FieldValue values holding
    // timestamps are compared.
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.fraction == b.fraction;
}
} // namespace db

namespace {

using db::SQLResult;

// A cursor over rows held in memory; every row has the same columns.
class MemoryCursor final : public db::ISQLCursor {
public:
    // Columns and rows are moved in; each row must hold one FieldValue per column, in column
    // order.
    MemoryCursor(std::vector<db::ColumnDescription> columns,
                 std::vector<std::vector<db::FieldValue>> rows)
        : columns_(std::move(columns)), rows_(std::move(rows)) {}

    // The cursor keeps no error text, so the length is 0 and the message empty.
    SQLResult getErrorMessageLen(std::int32_t* length) override {
        *length = 0;
        return 0;
    }
    SQLResult getErrorMessage(char* message) override {
        *message = 0;
        return 0;
    }
    // Does nothing, since the cursor lives on the test's stack.
    void release() override {}

    SQLResult getColumnCount(std::uint16_t* count) override {
        *count = static_cast<std::uint16_t>(columns_.size());
        return 0;
    }
    // Column numbers start at 1, as in the driver interface, hence c - 1.
    SQLResult getColumnName(std::uint16_t c, const char** name) override {
        *name = columns_[c - 1].Name.c_str();
        return 0;
    }
    SQLResult getColumnType(std::uint16_t c, db::TFieldType* type) override {
        *type = columns_[c - 1].Type;
        return 0;
    }
    SQLResult getColumnLength(std::uint16_t c, std::uint32_t* length) override {
        *length = columns_[c - 1].Length;
        return 0;
    }
    SQLResult getColumnScale(std::uint16_t c, std::int16_t* scale) override {
        *scale = columns_[c - 1].Scale;
        return 0;
    }
    SQLResult isNullable(std::uint16_t c, bool* nullable) override {
        *nullable = columns_[c - 1].Nullable;
        return 0;
    }
    // row_ starts at the largest size_t, so the first next() wraps it to 0. Past the last row it
    // keeps climbing and keeps returning DBXERR_EOF.
    SQLResult next() override { return ++row_ < rows_.size() ? 0 : db::DBXERR_EOF; }

    SQLResult getString(std::uint16_t c, char* value, bool* isNull) override {
        // Only the string getter checks failOnRow_, which is why the failure test uses a string
        // column.
        if (failOnRow_ == row_)
            return db::DBXERR_INVALIDPARAM;
        // A value holding anything other than a string reads as null; the text is copied with its
        // terminating zero.
        const std::string* text = std::get_if<std::string>(&value_(c));
        *isNull = text == nullptr;
        if (text)
            std::memcpy(value, text->c_str(), text->size() + 1);
        return 0;
    }
    SQLResult getShort(std::uint16_t c, std::int16_t* value, bool* isNull) override {
        return integer(c, value, isNull);
    }
    SQLResult getLong(std::uint16_t c, std::int32_t* value, bool* isNull) override {
        return integer(c, value, isNull);
    }
    SQLResult getInt64(std::uint16_t c, std::int64_t* value, bool* isNull) override {
        return integer(c, value, isNull);
    }
    SQLResult getDouble(std::uint16_t c, double* value, bool* isNull) override {
        const double* number = std::get_if<double>(&value_(c));
        *isNull = number == nullptr;
        if (number)
            *value = *number;
        return 0;
    }
    SQLResult getTimeStamp(std::uint16_t c, db::SQLTimeStamp* value, bool* isNull) override {
        const db::SQLTimeStamp* stamp = std::get_if<db::SQLTimeStamp>(&value_(c));
        *isNull = stamp == nullptr;
        if (stamp)
            *value = *stamp;
        return 0;
    }
    // Strings serve as both text and blob values; a null blob reports size 0.
    SQLResult getBlobSize(std::uint16_t c, std::uint32_t* size, bool* isNull) override {
        const std::string* bytes = std::get_if<std::string>(&value_(c));
        *isNull = bytes == nullptr;
        *size = bytes ? static_cast<std::uint32_t>(bytes->size()) : 0;
        return 0;
    }
    // Copies at most length bytes of the stored string.
    SQLResult getBlob(std::uint16_t c, void* value, bool* isNull, std::uint32_t length) override {
        const std::string& bytes = std::get<std::string>(value_(c));
        *isNull = false;
        std::memcpy(value, bytes.data(), std::min<std::size_t>(length, bytes.size()));
        return 0;
    }

    // Makes getString return DBXERR_INVALIDPARAM while the cursor stands on this zero-based row.
    void FailOnRow(std::size_t row) { failOnRow_ = row; }

private:
    const db::FieldValue& value_(std::uint16_t c) const { return rows_[row_][c - 1]; }
    // Every integer width is served from one stored int64 and narrowed to the requested type, so a
    // 16-bit column holding 32767 comes back whole.
    template <typename T> SQLResult integer(std::uint16_t c, T* value, bool* isNull) {
        const std::int64_t* number = std::get_if<std::int64_t>(&value_(c));
        *isNull = number == nullptr;
        if (number)
            *value = static_cast<T>(*number);
        return 0;
    }

    std::vector<db::ColumnDescription> columns_;
    std::vector<std::vector<db::FieldValue>> rows_;
    std::size_t row_ = static_cast<std::size_t>(-1);
    std::size_t failOnRow_ = static_cast<std::size_t>(-1);
};

// Describes the columns through the cursor, then writes each row until next() stops succeeding;
// lcid is stored in the packet and read back through RowStore::Lcid.
db::DataPacket pack(MemoryCursor& cursor, std::uint32_t lcid = 0) {
    std::vector<db::ColumnDescription> columns;
    EXPECT_EQ(db::DescribeColumns(cursor, columns), db::SQL_SUCCESS);
    db::PacketWriter writer(std::move(columns), lcid);
    while (cursor.next() == db::SQL_SUCCESS)
        EXPECT_EQ(writer.WriteRow(cursor), db::SQL_SUCCESS);
    return writer.Finish();
}

TEST(Packet, EveryTypeAndNullComesBackInOrder) {
    const std::vector<db::ColumnDescription> columns = {
        {"TEXT", db::fldZSTRING, 300, 0, true},  {"SMALL", db::fldINT16, 2, 0, true},
        {"WHOLE", db::fldINT32, 4, 0, true},     {"AMOUNT", db::fldINT64, 8, -2, true},
        {"RATE", db::fldFLOAT, 8, 0, true},      {"FLAG", db::fldBOOL, 1, 0, true},
        {"DAY", db::fldDATE, 4, 0, true},        {"HOUR", db::fldTIME, 4, 0, true},
        {"STAMP", db::fldTIMESTAMP, 8, 0, true}, {"NOTES", db::fldBLOB, 8, 0, true},
    };
    const db::SQLTimeStamp day{2024, 3, 1, 0, 0, 0, 0};
    const db::SQLTimeStamp hour{0, 0, 0, 23, 59, 58, 9999};
    const db::SQLTimeStamp stamp{1999, 12, 31, 8, 5, 1, 12};
    const std::string longText(300, '\xF1'); // longer than one length byte holds
    // Row two is all null, and row four mixes an empty string and an empty blob with nulls, so
    // empty values and nulls must stay apart.
    const std::vector<std::vector<db::FieldValue>> values = {
        {std::string("FV"), std::int64_t{-7}, std::int64_t{70000}, std::int64_t{12345678901}, 2.5,
         std::int64_t{1}, day, hour, stamp, std::string("a\0b", 3)},
        {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
        {longText, std::int64_t{32767}, std::int64_t{-1}, std::int64_t{0}, -0.125, std::int64_t{0},
         day, hour, stamp, std::string(100000, 'x')},
        {std::string(), {}, std::int64_t{1}, {}, {}, {}, {}, {}, {}, std::string()},
    };
    MemoryCursor cursor(columns, values);
    // The lcid given to the writer must come back from the store unchanged.
    db::RowStore store(pack(cursor, 0x0C0A));
    db::RowCursor rows(store);

    EXPECT_EQ(store.Lcid(), 0x0C0Au);
    ASSERT_EQ(store.Columns().size(), columns.size());
    EXPECT_EQ(store.Columns()[3].Name, "AMOUNT");
    EXPECT_EQ(store.Columns()[3].Scale, -2);
    ASSERT_EQ(store.RecordCount(), values.size());
    // Walks the store in row order: each column must equal what the cursor gave, and after the
    // last Next the cursor is at its end.
    for (const auto& expected : values) {
        ASSERT_FALSE(rows.Eof());
        for (std::size_t c = 0; c < expected.size(); ++c) {
            SCOPED_TRACE(columns[c].Name);
            EXPECT_TRUE(rows.Value(c) == expected[c]);
        }
        rows.Next();
    }
    EXPECT_TRUE(rows.Eof());
    // First rewinds to the first row.
    rows.First();
    EXPECT_EQ(rows.Value(0), db::FieldValue(std::string("FV")));
}

TEST(Packet, ManyRowsSpanBlocksInOrder) {
    const std::vector<db::ColumnDescription> columns = {{"N", db::fldINT32, 4, 0, false},
                                                        {"S", db::fldZSTRING, 40, 0, true}};
    std::vector<std::vector<db::FieldValue>> rows;
    // Row n holds n and a string of n mod 37 letters, so string lengths cycle from 0 to 36.
    for (std::int64_t n = 0; n < 20000; ++n)
        rows.push_back({n, std::string(static_cast<std::size_t>(n % 37), 'a')});
    MemoryCursor cursor(columns, rows);
    db::DataPacket packet = pack(cursor);
    // 20000 rows must fill more than two blocks, so reading has to cross block borders.
    ASSERT_GT(packet.Rows.Blocks().size(), 2u);

    db::RowStore store(std::move(packet));
    std::int64_t expected = 0;
    for (db::RowCursor rows(store); !rows.Eof(); rows.Next(), ++expected) {
        ASSERT_EQ(rows.Value(0), db::FieldValue(expected));
        ASSERT_EQ(std::get<std::string>(rows.Value(1)).size(),
                  static_cast<std::size_t>(expected % 37));
    }
    EXPECT_EQ(expected, 20000);
}

TEST(Packet, EmptyResultHasColumnsAndNoRow) {
    MemoryCursor cursor({{"N", db::fldINT32, 4, 0, false}}, {});
    db::RowStore store(pack(cursor));
    db::RowCursor rows(store);
    EXPECT_EQ(store.RecordCount(), 0u);
    EXPECT_TRUE(rows.Eof());
    EXPECT_EQ(store.Columns().size(), 1u);
    // With no rows, Value gives an empty FieldValue.
    EXPECT_EQ(rows.Value(0), db::FieldValue());
}

TEST(Packet, AFailedGetterReportsItsCode) {
    MemoryCursor cursor({{"S", db::fldZSTRING, 4, 0, true}},
                        {{std::string("a")}, {std::string("b")}});
    // Row index 1 is the second row: the first write succeeds and the second reports the getter's
    // own code.
    cursor.FailOnRow(1);
    std::vector<db::ColumnDescription> columns;
    ASSERT_EQ(db::DescribeColumns(cursor, columns), db::SQL_SUCCESS);
    db::PacketWriter writer(columns, 0);
    ASSERT_EQ(cursor.next(), db::SQL_SUCCESS);
    EXPECT_EQ(writer.WriteRow(cursor), db::SQL_SUCCESS);
    ASSERT_EQ(cursor.next(), db::SQL_SUCCESS);
    EXPECT_EQ(writer.WriteRow(cursor), db::DBXERR_INVALIDPARAM);
}

} // namespace
