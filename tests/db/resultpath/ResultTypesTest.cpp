// Every column type a company's posting procedure may return, posted through
// the client dataset: the posting commits and the dataset holds the value
// exactly. Firebird 4's types need a Firebird 4 server (TALVORA_TEST_SERVER);
// against an older one their rows are skipped, or fail under CI=true when
// TALVORA_TEST_FIREBIRD4=true says the server is meant to be a Firebird 4.
// Run with each client library (Firebird 3 on Debian 12, 4 on Debian 13).
#include "db/components/TClientDataSet.h"
#include "db/components/TDataSetProvider.h"
#include "db/components/TSQLConnection.h"
#include "db/components/TSQLQuery.h"
#include "db/posting/PostingStatement.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/support/FixtureCompany.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

using namespace testsupport;

namespace db {
// For the messages of failed comparisons.
void PrintTo(const SQLTimeStamp& t, std::ostream* os) {
    *os << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':'
        << t.second << '.' << t.fraction;
}
// Field-wise equality lets EXPECT_EQ compare FieldValue variants holding SQLTimeStamp; fraction is
// included, so a lost sub-second part fails the comparison.
bool operator==(const SQLTimeStamp& a, const SQLTimeStamp& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.fraction == b.fraction;
}
} // namespace db

namespace {

// One result type under test: the procedure is recreated to return value in a single column of
// sqlType, and the dataset must report fieldType and hold expected.
struct TypeCase {
    const char* name;
    const char* sqlType;  // of the procedure's result column
    const char* value;    // what the procedure returns in it
    int sinceMajor;       // the first Firebird that has the type
    db::TFieldType fieldType;
    // The variant alternative matters: integers and booleans compare as int64_t, text as
    // std::string, SQL null as std::monostate.
    db::FieldValue expected;
};

// Names a case in gtest's messages by its SQL type and value expression.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.sqlType << " " << c.value; }

// The time case uses a zero date; the fraction field holds the four decimals .3456 of the literals
// as 3456.
constexpr db::SQLTimeStamp kLocalTime{0, 0, 0, 10, 11, 12, 3456};
constexpr db::SQLTimeStamp kLocalStamp{2026, 3, 1, 10, 11, 12, 3456};

// Integer types are tested at their extremes and all come back as int64_t. numeric(18,2) keeps its
// unscaled value, so -92233720368547758.07 becomes -9223372036854775807, and char(3) is padded to
// "ab ". Firebird 4 decimals arrive as exact text with the scale's zeros written out, so -0.05 in
// numeric(38,4) becomes "-0.0500". The zoned cases convert local time to another zone and expect
// the local value back.
const TypeCase kCases[] = {
    // the types a Firebird 3 server has
    {"Smallint", "smallint", "-32768", 3, db::fldINT16, std::int64_t{-32768}},
    {"Integer", "integer", "2147483647", 3, db::fldINT32, std::int64_t{2147483647}},
    {"Bigint", "bigint", "-9223372036854775807 - 1", 3, db::fldINT64, std::int64_t{INT64_MIN}},
    {"Numeric18", "numeric(18,2)", "-92233720368547758.07", 3, db::fldINT64,
     std::int64_t{-INT64_MAX}},  // unscaled, scale 2 in the column
    {"Double", "double precision", "0.1", 3, db::fldFLOAT, 0.1},
    {"Varchar", "varchar(10)", "'FV-1'", 3, db::fldZSTRING, std::string("FV-1")},
    {"Char", "char(3)", "'ab'", 3, db::fldZSTRING, std::string("ab ")},
    {"Date", "date", "date '2026-03-01'", 3, db::fldDATE, db::SQLTimeStamp{2026, 3, 1, 0, 0, 0, 0}},
    {"Time", "time", "time '10:11:12.3456'", 3, db::fldTIME, kLocalTime},
    {"Timestamp", "timestamp", "timestamp '2026-03-01 10:11:12.3456'", 3, db::fldTIMESTAMP,
     kLocalStamp},
    {"Boolean", "boolean", "true", 3, db::fldBOOL, std::int64_t{1}},
    {"Blob", "blob sub_type text", "'una nota'", 3, db::fldBLOB, std::string("una nota")},
    // Firebird 4's: the exact decimal as text, the time in the session's zone
    {"Int128Max", "int128", "170141183460469231731687303715884105727", 4, db::fldZSTRING,
     std::string("170141183460469231731687303715884105727")},
    {"Int128Min", "int128", "-170141183460469231731687303715884105728", 4, db::fldZSTRING,
     std::string("-170141183460469231731687303715884105728")},
    {"Int128Null", "int128", "null", 4, db::fldZSTRING, std::monostate{}},
    {"Numeric38", "numeric(38,2)", "123456789012345678901234567890123456.78", 4, db::fldZSTRING,
     std::string("123456789012345678901234567890123456.78")},
    {"Numeric38Small", "numeric(38,4)", "-0.05", 4, db::fldZSTRING, std::string("-0.0500")},
    {"Decimal20", "decimal(20,4)", "1234567890123456.789", 4, db::fldZSTRING,
     std::string("1234567890123456.7890")},
    {"Decfloat16", "decfloat(16)", "1234567890.123456", 4, db::fldZSTRING,
     std::string("1234567890.123456")},
    {"Decfloat34", "decfloat(34)", "-1234567890123456789012.345678901234", 4, db::fldZSTRING,
     std::string("-1234567890123456789012.345678901234")},
    {"Decfloat34Exponent", "decfloat(34)", "1.5E+300", 4, db::fldZSTRING,
     std::string("1.5E+300")},
    // the session's 10:11:12.3456 told in another zone
    {"TimeWithZone", "time with time zone",
     "(time '10:11:12.3456' at local) at time zone '+05:00'", 4, db::fldTIME, kLocalTime},
    {"TimestampWithZone", "timestamp with time zone",
     "(timestamp '2026-03-01 10:11:12.3456' at local) at time zone '-03:30'", 4,
     db::fldTIMESTAMP, kLocalStamp},
};

// Gives an empty string when the variable is unset, so callers can compare with == without a null
// check.
std::string EnvironmentSays(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

class ResultTypes : public ::testing::TestWithParam<TypeCase> {
protected:
    // Runs once for all cases. It builds one fixture company, adds the asientos table the
    // procedure writes to and grants it insert there, then reads ENGINE_VERSION. atoi reads only
    // the digits before the first dot, giving the major number. With no server it returns early,
    // leaving company_ null and serverMajor_ 0.
    static void SetUpTestSuite() {
        if (!FirebirdUnavailableReason().empty()) return;
        company_ = new FixtureCompany();
        ExecuteSql(company_->db.ConnectionString(),
                   {"create table asientos (tipo varchar(30))",
                    "grant insert on asientos to procedure contado_tarsil_nit"});
        const std::string version =
            QueryRows(company_->db.ConnectionString(),
                      "select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database")
                .at(0)
                .at(0);
        serverMajor_ = std::atoi(version.c_str());
    }
    // Deleting a null company_ does nothing, so this also holds when suite setup returned early.
    static void TearDownTestSuite() {
        delete company_;
        company_ = nullptr;
    }

    void SetUp() override {
        TALVORA_REQUIRE_FIREBIRD();
        // company_ is null only when SetUpTestSuite found no server.
        ASSERT_NE(company_, nullptr);
        const TypeCase& c = GetParam();
        if (serverMajor_ < c.sinceMajor) {
            const std::string why = "the server is Firebird " + std::to_string(serverMajor_) +
                                    ": no " + c.sqlType;
            // FAIL() returns from SetUp, so GTEST_SKIP is reached only outside that CI case, and
            // the connection is configured only for cases that run.
            if (RunningUnderCi() && EnvironmentSays("TALVORA_TEST_FIREBIRD4") == "true")
                FAIL() << why << " (TALVORA_TEST_FIREBIRD4=true)";
            GTEST_SKIP() << why;
        }
        db::ConfigureCompanyConnection(talvora);
        talvora.VendorLib = testsupport::TestClientLibrary();
        talvora.Params.SetValue("Database", company_->db.ConnectionString());
        talvora.Params.SetValue("User_Name", company_->user.Name());
        talvora.Params.SetValue("password", company_->user.Password());
        owner.Add(&query);
        owner.Add(&provider);
        owner.Add(&client);
        client.ProviderName = db::kPostingProviderName;
    }

    // Shared by every case of the suite; created in SetUpTestSuite and freed in TearDownTestSuite.
    static FixtureCompany* company_;
    static int serverMajor_;
    db::ComponentOwner owner;
    db::TSQLConnection talvora{"Talvora"};
    db::TSQLQuery query{"SQLQuery1", &talvora};
    db::TDataSetProvider provider{db::kPostingProviderName, &query};
    db::TClientDataSet client{"CRepArticulos", &owner};
};

FixtureCompany* ResultTypes::company_ = nullptr;
int ResultTypes::serverMajor_ = 0;

// Each case recreates contado_tarsil_nit with one result column of its type. The procedure inserts
// a row tagged with the case name and suspends once with the value. The real posting statement is
// used, so the type travels the full path, and another attachment must then find exactly one
// tagged row.
TEST_P(ResultTypes, PostsAndKeepsTheValueExactly) {
    const TypeCase& c = GetParam();
    const std::string database = company_->db.ConnectionString();
    ExecuteSql(database,
               {std::string("create or alter procedure contado_tarsil_nit (fecha_inicial "
                            "varchar(20), fecha_final varchar(20), pref varchar(20)) returns "
                            "(valor ") +
                c.sqlType + ") as begin insert into asientos values ('" + c.name +
                "'); valor = " + c.value + "; suspend; end"});
    client.SetCommandText(db::PostingStatement("1/03/26", "31/03/26", "FV"));
    // ASSERT_ ends the case here, so Rows() is not used on a dataset that did not open.
    ASSERT_NO_THROW(client.Open());
    ASSERT_EQ(client.Rows()->RecordCount(), 1u);
    ASSERT_EQ(client.Rows()->Columns().size(), 1u);
    EXPECT_EQ(client.Rows()->Columns()[0].Type, c.fieldType);
    EXPECT_EQ(client.Cursor()->Value(0), c.expected);
    client.Close();
    // Seen from another attachment: the posting was committed.
    EXPECT_EQ(QueryRows(database, std::string("select count(*) from asientos where tipo = '") +
                                      c.name + "'")
                  .at(0)
                  .at(0),
              "1");
}

// Test names come from the name field, so each must be unique and a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(ResultPath, ResultTypes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
