// Connecting through the driver to the server and the embedded engine.
#include "tests/db/firebird/DriverSession.h"
#include "tests/support/FirebirdTestSupport.h"

#include <gtest/gtest.h>

using namespace drivertest;
using namespace testsupport;

namespace {

// Firebird status codes that the driver returns as its own result when a connect fails.
constexpr db::SQLResult isc_login = 335544472;
constexpr db::SQLResult isc_io_error = 335544344;
constexpr db::SQLResult isc_network_error = 335544721;

// Runs once against the server and once against the embedded engine.
class ConnectOk : public ::testing::TestWithParam<Engine> {};

TEST_P(ConnectOk, OpensWithUserRoleAndDialect3) {
    TALVORA_REQUIRE_FIREBIRD();
    ThrowawayDatabase db(GetParam());
    LoadCompanyFixture(db);
    TestUser user(db);
    user.GrantRole(db);
    Owned<db::ISQLDriver> driver = LoadDriver();
    ASSERT_TRUE(driver);
    Owned<db::ISQLConnection> connection = NewConnection(driver.get());
    ASSERT_EQ(connection->connect(db.ConnectionString().c_str(), user.Name().c_str(),
                                  user.Password().c_str()),
              db::SQL_SUCCESS)
        << ErrorMessage(connection.get());
    EXPECT_EQ(FetchAll(connection.get(), "select current_user, current_role from rdb$database"),
              (Rows{{user.Name(), "UGOLXMWG"}}));
    // the role's grant is what lets this user read the table
    EXPECT_EQ(FetchAll(connection.get(), "select count(*) from facturas"), (Rows{{"0"}}));
    // The same connection object connects again after a disconnect, with nothing reset in between.
    EXPECT_EQ(connection->disconnect(), db::SQL_SUCCESS);
    // and it connects again after a disconnect
    ASSERT_EQ(connection->connect(db.ConnectionString().c_str(), user.Name().c_str(),
                                  user.Password().c_str()),
              db::SQL_SUCCESS)
        << ErrorMessage(connection.get());
}

// The name generator gives the instances readable suffixes instead of indexes.
INSTANTIATE_TEST_SUITE_P(Engines, ConnectOk, ::testing::Values(Engine::Server, Engine::Embedded),
                         [](const auto& info) {
                             return info.param == Engine::Server ? "Server" : "Embedded";
                         });

// Each failure must return the Firebird code itself, above 100, and a message holding the listed
// parts in order, including the lines after the first that begin with a newline and a dash.
TEST(ConnectRefused, GivesTheFirebirdCodeAndTheWholeMessage) {
    TALVORA_REQUIRE_FIREBIRD();
    ThrowawayDatabase db;
    const Credentials dba = DbaCredentials();
    const std::string host = TestServerHost();
    // A path of over 1500 characters makes the error message longer than a first guess at its
    // size, so the whole text must still arrive, path included.
    const std::string longPath = db.RootDir() + "/" + std::string(1500, 'x') + "/talvora.fdb";
    struct Case {
        std::string name;
        std::string database;
        std::string password;
        db::SQLResult code;
        std::vector<std::string> parts;  // in this order in the message
    };
    const Case cases[] = {
        {"wrong password", db.ConnectionString(), dba.password + "x", isc_login,
         {"Your user name and password are not defined"}},
        {"database missing", host + ":" + db.RootDir() + "/datos/NADA/talvora.fdb", dba.password,
         isc_io_error,
         {"I/O error during \"open\" operation for file", "/datos/NADA/talvora.fdb",
          "\n-Error while trying to open file"}},
        {"server unreachable", "localhost/1:" + db.FilePath(), dba.password, isc_network_error,
         {"Unable to complete network request to host", "\n-Failed to establish a connection."}},
        {"message longer than any first guess", host + ":" + longPath, dba.password, isc_io_error,
         {longPath, "\n-Error while trying to open file"}},
    };
    Owned<db::ISQLDriver> driver = LoadDriver();
    ASSERT_TRUE(driver);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Uses a fresh connection for each case, naming no role.
        Owned<db::ISQLConnection> connection = NewConnection(driver.get(), {.role = ""});
        const db::SQLResult code =
            connection->connect(c.database.c_str(), dba.user.c_str(), c.password.c_str());
        EXPECT_EQ(code, c.code);
        EXPECT_GT(code, 100);
        const std::string message = ErrorMessage(connection.get());
        // Each search starts where the previous part was found, so the parts must appear in the
        // listed order. ASSERT_NE ends the whole test at the first missing part.
        std::size_t at = 0;
        for (const std::string& part : c.parts) {
            at = message.find(part, at);
            ASSERT_NE(at, std::string::npos) << "missing \"" << part << "\" in: " << message;
        }
    }
}

// Dialect 1 gives 3.5 for the same 7/2.
struct DialectCase {
    int dialect;
    const char* quotient;  // 7/2: integer division in dialect 3
};

class Dialect : public ::testing::TestWithParam<DialectCase> {};

TEST_P(Dialect, IsTheOneStatementsArePreparedIn) {
    TALVORA_REQUIRE_FIREBIRD();
    ThrowawayDatabase db;
    Owned<db::ISQLDriver> driver = LoadDriver();
    ASSERT_TRUE(driver);
    // The dialect goes in through the connection options before connect, and statements are then
    // prepared in it.
    Owned<db::ISQLConnection> connection =
        NewConnection(driver.get(), {.role = "", .dialect = GetParam().dialect});
    const Credentials dba = DbaCredentials();
    ASSERT_EQ(connection->connect(db.ConnectionString().c_str(), dba.user.c_str(),
                                  dba.password.c_str()),
              db::SQL_SUCCESS)
        << ErrorMessage(connection.get());
    EXPECT_EQ(FetchAll(connection.get(), "select 7/2 from rdb$database"),
              (Rows{{GetParam().quotient}}));
}

INSTANTIATE_TEST_SUITE_P(Dialects, Dialect,
                         ::testing::Values(DialectCase{3, "3"}, DialectCase{1, "3.5"}));

// The connection reports 0 for its active-command limit, which is read as no limit.
TEST(ConnectionOptions, ReportNoStatementLimitAndTheMetadataOfFirebird) {
    TALVORA_REQUIRE_FIREBIRD();
    ThrowawayDatabase db;
    Owned<db::ISQLDriver> driver = LoadDriver();
    ASSERT_TRUE(driver);
    Owned<db::ISQLConnection> connection = NewConnection(driver.get(), {.role = ""});
    const Credentials dba = DbaCredentials();
    ASSERT_EQ(connection->connect(db.ConnectionString().c_str(), dba.user.c_str(),
                                  dba.password.c_str()),
              db::SQL_SUCCESS);
    // Preset to -1 so that a GetOption which writes nothing fails the check.
    std::int32_t number = -1;
    std::int32_t length = 0;
    EXPECT_EQ(connection->GetOption(db::eConnMaxActiveComm, &number, sizeof number, &length),
              db::SQL_SUCCESS);
    EXPECT_EQ(number, 0);

    db::ISQLMetaData* raw = nullptr;
    ASSERT_EQ(connection->getSQLMetaData(&raw), db::SQL_SUCCESS);
    Owned<db::ISQLMetaData> meta(raw);
    // Zeroed and offered one byte short, so the last byte always stays a terminator for
    // EXPECT_STREQ.
    char quote[8] = {};
    EXPECT_EQ(meta->GetOption(db::eMetaObjectQuoteChar, quote, sizeof quote - 1, &length),
              db::SQL_SUCCESS);
    EXPECT_STREQ(quote, "\"");
    struct Flag {
        db::TSQLMetaDataOption option;
        std::int32_t value;
    };
    // Both transaction flags are read: the singular one reports 1 and the plural one reports 0.
    for (const Flag flag : {Flag{db::eMetaSupportsTransaction, 1},
                            Flag{db::eMetaSupportsTransactions, 0}}) {
        // Reset each round so that a value left from the previous flag cannot pass.
        number = -1;
        EXPECT_EQ(meta->GetOption(flag.option, &number, sizeof number, &length), db::SQL_SUCCESS);
        EXPECT_EQ(number, flag.value) << flag.option;
    }
    // Setting a schema name is accepted; the pointer to the text is passed as an integer.
    EXPECT_EQ(meta->SetOption(db::eMetaSchemaName, reinterpret_cast<std::intptr_t>("SYSDBA")),
              db::SQL_SUCCESS);
}

} // namespace
