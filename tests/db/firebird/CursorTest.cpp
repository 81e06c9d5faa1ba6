// Reading columns of every kind through the cursor.
#include "tests/db/firebird/DriverSession.h"
#include "tests/support/FirebirdTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace drivertest;
using namespace testsupport;

namespace {

// Each test gets a fresh database and a driver connection as the DBA with no role. The database
// has one table with a column of each kind, a fully filled row 1, and a row 2 with only id set, so
// every other column in it is null.
class CursorColumns : public ::testing::Test {
protected:
    void SetUp() override {
        TALVORA_REQUIRE_FIREBIRD();
        db_ = std::make_unique<ThrowawayDatabase>();
        ExecuteSql(db_->ConnectionString(),
                   {"create table muestra (id smallint not null, n integer, g bigint,"
                    " dinero numeric(15,2), real_ double precision, texto varchar(20),"
                    " fijo char(3), dia date, hora time, instante timestamp, si boolean,"
                    " nota blob sub_type text)"});
        ExecuteSql(db_->ConnectionString(),
                   {"insert into muestra values (1, -70000, 9000000000, 1234.56, 0.25,"
                    " 'Compa' || ascii_char(241) || 'ia', 'ab', '2026-02-28', '13:45:07.1234',"
                    " '1999-12-31 23:59:59.5000', true, 'una nota larga')",
                    "insert into muestra (id) values (2)"});
        driver_ = LoadDriver();
        ASSERT_TRUE(driver_);
        connection_ = NewConnection(driver_.get(), {.role = ""});
        const Credentials dba = DbaCredentials();
        ASSERT_EQ(connection_->connect(db_->ConnectionString().c_str(), dba.user.c_str(),
                                       dba.password.c_str()),
                  db::SQL_SUCCESS)
            << ErrorMessage(connection_.get());
    }

    std::unique_ptr<ThrowawayDatabase> db_;
    Owned<db::ISQLDriver> driver_;
    Owned<db::ISQLConnection> connection_;
};

// Describes every column of a prepared select by its 1-based position, and checks name, type,
// length, scale and nullability.
TEST_F(CursorColumns, DescribeNameTypeLengthScaleAndNullability) {
    db::ISQLCommand* rawCommand = nullptr;
    ASSERT_EQ(connection_->getSQLCommand(&rawCommand), db::SQL_SUCCESS);
    Owned<db::ISQLCommand> command(rawCommand);
    // The blob column is selected under an alias, and the cursor reports the alias, upper-case, as
    // its name.
    ASSERT_EQ(command->prepare("select id, n, g, dinero, real_, texto, fijo, dia, hora, instante,"
                               " si, nota as comentario from muestra",
                               0),
              db::SQL_SUCCESS)
        << ErrorMessage(command.get());
    db::ISQLCursor* rawCursor = nullptr;
    ASSERT_EQ(command->execute(&rawCursor), db::SQL_SUCCESS) << ErrorMessage(command.get());
    Owned<db::ISQLCursor> cursor(rawCursor);

    struct Expected {
        const char* name;
        db::TFieldType type;
        std::uint32_t length;
        std::int16_t scale;
        bool nullable;
    };
    // numeric(15,2) is reported as an 8-byte integer with scale 2 and double precision as
    // fldFLOAT. Both string columns are fldZSTRING of their declared length. Date, time and
    // timestamp have length 16, boolean has length 2, and the text blob has length 0. Only id,
    // declared not null, is not nullable.
    const Expected expected[] = {
        {"ID", db::fldINT16, 2, 0, false},        {"N", db::fldINT32, 4, 0, true},
        {"G", db::fldINT64, 8, 0, true},          {"DINERO", db::fldINT64, 8, 2, true},
        {"REAL_", db::fldFLOAT, 8, 0, true},      {"TEXTO", db::fldZSTRING, 20, 0, true},
        {"FIJO", db::fldZSTRING, 3, 0, true},     {"DIA", db::fldDATE, 16, 0, true},
        {"HORA", db::fldTIME, 16, 0, true},       {"INSTANTE", db::fldTIMESTAMP, 16, 0, true},
        {"SI", db::fldBOOL, 2, 0, true},          {"COMENTARIO", db::fldBLOB, 0, 0, true},
    };
    std::uint16_t count = 0;
    ASSERT_EQ(cursor->getColumnCount(&count), db::SQL_SUCCESS);
    ASSERT_EQ(count, std::size(expected));
    for (std::uint16_t column = 1; column <= count; ++column) {
        const Expected& e = expected[column - 1];
        SCOPED_TRACE(e.name);
        const char* name = nullptr;
        db::TFieldType type{};
        std::uint32_t length = 0;
        // Scale and nullability start at values the expected ones never have, so a getter that
        // succeeds without writing them fails.
        std::int16_t scale = -1;
        bool nullable = !e.nullable;
        EXPECT_EQ(cursor->getColumnName(column, &name), db::SQL_SUCCESS);
        EXPECT_STREQ(name, e.name);
        EXPECT_EQ(cursor->getColumnType(column, &type), db::SQL_SUCCESS);
        EXPECT_EQ(type, e.type);
        EXPECT_EQ(cursor->getColumnLength(column, &length), db::SQL_SUCCESS);
        EXPECT_EQ(length, e.length);
        EXPECT_EQ(cursor->getColumnScale(column, &scale), db::SQL_SUCCESS);
        EXPECT_EQ(scale, e.scale);
        EXPECT_EQ(cursor->isNullable(column, &nullable), db::SQL_SUCCESS);
        EXPECT_EQ(nullable, e.nullable);
    }
    const char* name = nullptr;
    // Positions outside 1..count on either side are refused with DBXERR_OUTOFRANGE.
    EXPECT_EQ(cursor->getColumnName(0, &name), db::DBXERR_OUTOFRANGE);
    EXPECT_EQ(cursor->getColumnName(count + 1, &name), db::DBXERR_OUTOFRANGE);
}

// Reads both rows as the text FetchAll renders from each value.
TEST_F(CursorColumns, ReadValuesAndNullsRowByRow) {
    const Rows rows = FetchAll(connection_.get(),
                               "select id, n, g, dinero, real_, texto, fijo, dia, hora, instante,"
                               " si, nota from muestra order by id");
    ASSERT_EQ(rows.size(), 2u);
    // The numeric arrives as its scaled integer 123456 without a decimal point, and the char(3) is
    // padded to three characters. The date comes with a zero time, the time with a zero date, and
    // the boolean as 1.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "-70000", "9000000000", "123456", "0.25",
                                                 "Compa\xF1" "ia", "ab ",
                                                 "2026-02-28 00:00:00.0000",
                                                 "0000-00-00 13:45:07.1234",
                                                 "1999-12-31 23:59:59.5000", "1",
                                                 "una nota larga"}));
    // Every column but id is null in row 2 and renders as <null>.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "<null>", "<null>", "<null>", "<null>",
                                                 "<null>", "<null>", "<null>", "<null>", "<null>",
                                                 "<null>", "<null>"}));
}

// Getters fail before the first next. A smallint reads as a long, and the numeric reads as a
// double with its scale applied. A varchar read as a long is refused, and an error message is
// left.
TEST_F(CursorColumns, GettersRefuseWhatTheyDoNotReadAndNumbersConvert) {
    db::ISQLCommand* rawCommand = nullptr;
    ASSERT_EQ(connection_->getSQLCommand(&rawCommand), db::SQL_SUCCESS);
    Owned<db::ISQLCommand> command(rawCommand);
    ASSERT_EQ(command->prepare("select id, dinero, texto from muestra where id = 1", 0),
              db::SQL_SUCCESS);
    db::ISQLCursor* rawCursor = nullptr;
    ASSERT_EQ(command->execute(&rawCursor), db::SQL_SUCCESS);
    Owned<db::ISQLCursor> cursor(rawCursor);
    bool isNull = true;
    std::int32_t number = 0;
    // No row is current yet, so the getter does not succeed.
    EXPECT_NE(cursor->getLong(1, &number, &isNull), db::SQL_SUCCESS);  // before the first row
    ASSERT_EQ(cursor->next(), db::SQL_SUCCESS);
    EXPECT_EQ(cursor->getLong(1, &number, &isNull), db::SQL_SUCCESS);  // smallint as long
    EXPECT_EQ(number, 1);
    double money = 0;
    EXPECT_EQ(cursor->getDouble(2, &money, &isNull), db::SQL_SUCCESS);
    EXPECT_DOUBLE_EQ(money, 1234.56);
    EXPECT_EQ(cursor->getLong(3, &number, &isNull), db::DBXERR_INVALIDFLDTYPE);
    EXPECT_FALSE(ErrorMessage(cursor.get()).empty());
    // Only one row matches, so the second next reports DBXERR_EOF, and a further next keeps
    // reporting it.
    EXPECT_EQ(cursor->next(), db::DBXERR_EOF);
    EXPECT_EQ(cursor->next(), db::DBXERR_EOF);
}

// Pairs a character set handed to the driver with the bytes that the one stored value is expected
// to come back as.
struct CharSetCase {
    const char* serverCharSet;  // "" hands none over
    const char* text;
};

class ServerCharSet : public ::testing::TestWithParam<CharSetCase> {};

// Without a character set the column's own bytes arrive (Windows-1252 here);
// one handed over makes the server convert to it.
TEST_P(ServerCharSet, IsHandedOverOnlyWhenGiven) {
    TALVORA_REQUIRE_FIREBIRD();
    ThrowawayDatabase db;
    ExecuteSql(db.ConnectionString(), {"create table t (s varchar(10))"});
    ExecuteSql(db.ConnectionString(), {"insert into t values ('a' || ascii_char(241))"});
    Owned<db::ISQLDriver> driver = LoadDriver();
    ASSERT_TRUE(driver);
    Owned<db::ISQLConnection> connection = NewConnection(driver.get(), {.role = ""});
    // The option is set before connect and only when given, so the empty case connects without
    // setting it at all.
    if (*GetParam().serverCharSet)
        connection->SetOption(db::eConnServerCharSet,
                              reinterpret_cast<std::intptr_t>(GetParam().serverCharSet));
    const Credentials dba = DbaCredentials();
    ASSERT_EQ(connection->connect(db.ConnectionString().c_str(), dba.user.c_str(),
                                  dba.password.c_str()),
              db::SQL_SUCCESS)
        << ErrorMessage(connection.get());
    EXPECT_EQ(FetchAll(connection.get(), "select s from t"), (Rows{{GetParam().text}}));
}

// The empty case expects the single stored byte, while UTF8 expects two bytes for the same
// character.
INSTANTIATE_TEST_SUITE_P(CharSets, ServerCharSet,
                         ::testing::Values(CharSetCase{"", "a\xF1"},
                                           CharSetCase{"UTF8", "a\xC3\xB1"}));

} // namespace
