// The company connection through the real driver module and Firebird: the
// server on throwaway databases, and the embedded engine on a plain path.
#include "LoadFailureTest.h"

#include "tests/support/FirebirdTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace testsupport;

namespace {

// find_last_not_of returns npos for an empty or all-blank text, and npos + 1 wraps to 0, so the
// result is empty. For example, "ANA   " gives "ANA".
std::string TrimRight(const std::string& text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// One statement on the connection, read through the driver interface.
struct Column {
    db::TFieldType type;
    std::string text;  // filled for text columns
};

// Prepares and executes the select, moves to the first row and reads column 1's type. Text is read
// only for string columns, with trailing blanks cut. The cursor is released before the command
// that made it.
Column FirstColumn(db::TSQLConnection& connection, const char* select) {
    db::ISQLCommand* command = nullptr;
    EXPECT_EQ(connection.ConnectionObject()->getSQLCommand(&command), db::SQL_SUCCESS);
    EXPECT_EQ(command->prepare(select, 0), db::SQL_SUCCESS);
    db::ISQLCursor* cursor = nullptr;
    EXPECT_EQ(command->execute(&cursor), db::SQL_SUCCESS);
    Column column{};
    EXPECT_EQ(cursor->next(), db::SQL_SUCCESS);
    EXPECT_EQ(cursor->getColumnType(1, &column.type), db::SQL_SUCCESS);
    if (column.type == db::fldZSTRING) {
        std::uint32_t length = 0;
        cursor->getColumnLength(1, &length);
        // One extra byte for the terminator that getString writes after the text.
        std::vector<char> value(length + 1);
        bool isNull = false;
        EXPECT_EQ(cursor->getString(1, value.data(), &isNull), db::SQL_SUCCESS);
        column.text = TrimRight(value.data());
    }
    cursor->release();
    command->release();
    return column;
}

class FirebirdConnection : public ::testing::Test {
protected:
    void SetUp() override { TALVORA_REQUIRE_FIREBIRD(); }

    // Replaces any earlier database, destroying it. User reads *database_, so Database must be
    // called before User.
    ThrowawayDatabase& Database(Engine engine = Engine::Server, const char* company = "EMPRESA") {
        database_ = std::make_unique<ThrowawayDatabase>(engine, company);
        return *database_;
    }
    // Users are held by unique_ptr, so references handed out stay valid when the vector grows.
    TestUser& User() { return *users_.emplace_back(std::make_unique<TestUser>(*database_)); }

    // Reapplies the company configuration, then overrides the database, user name and password
    // entries.
    void Configure(const std::string& database, const std::string& user, const std::string& password) {
        db::ConfigureCompanyConnection(connection);
        connection.Params.SetValue("Database", database);
        connection.Params.SetValue("User_Name", user);
        connection.Params.SetValue("password", password);
    }

    // Declared so that the connection ends first, then the users, then the database.
    std::unique_ptr<ThrowawayDatabase> database_;
    std::vector<std::unique_ptr<TestUser>> users_;
    db::TSQLConnection connection{"Talvora"};
};

TEST_F(FirebirdConnection, ConnectsWithTheRoleWhenGrantedAndDialect3) {
    ThrowawayDatabase& database = Database();
    LoadCompanyFixture(database);
    TestUser& granted = User();
    granted.GrantRole(database);
    TestUser& notGranted = User();

    // Blanks around the server entry are cut from the database name.
    Configure("  " + database.ConnectionString() + " ", granted.Name(), granted.Password());
    connection.Open();
    ASSERT_TRUE(connection.Connected());
    EXPECT_EQ(connection.State(), db::csStateOpen);
    // The real driver reports 0 here, while the scripted one reports 3.
    EXPECT_EQ(connection.MaxStmtsPerConn(), 0);
    // With the role granted, the server reports it in upper case as the current role.
    EXPECT_EQ(FirstColumn(connection, "select current_role from rdb$database").text, "UGOLXMWG");
    // Dialect 3: a double-quoted name is a column, not a text.
    EXPECT_EQ(FirstColumn(connection, "select \"RDB$RELATION_ID\" from rdb$database").type,
              db::fldINT16);

    // Reconnect after Close, now as a user without the role: it is not in force.
    connection.Close();
    EXPECT_FALSE(connection.Connected());
    connection.Params.SetValue("User_Name", notGranted.Name());
    connection.Params.SetValue("password", notGranted.Password());
    connection.Open();
    ASSERT_TRUE(connection.Connected());
    // The same connection, reopened as a user without the grant, runs with no role in force.
    EXPECT_EQ(FirstColumn(connection, "select current_role from rdb$database").text, "NONE");
    EXPECT_EQ(FirstColumn(connection, "select current_user from rdb$database").text,
              notGranted.Name());
}

TEST_F(FirebirdConnection, RefusalsGiveTheServerTextExactly) {
    ThrowawayDatabase& database = Database();
    TestUser& user = User();
    // A path under the database's root that was never created.
    const std::string missing = database.RootDir() + "/datos/NOPE/talvora.fdb";
    struct Case {
        const char* name;
        std::string databaseName;
        std::string password;
        std::string expected;
    };
    // The server's text, including its "\n-" continuation lines, must come through unchanged after
    // the prefix.
    const Case cases[] = {
        {"wrong password", database.ConnectionString(), "not-" + user.Password(),
         "SQL Server Error: Your user name and password are not defined. Ask your database "
         "administrator to set up a Firebird login."},
        {"database that does not exist", TestServerHost() + ":" + missing, user.Password(),
         "SQL Server Error: I/O error during \"open\" operation for file \"" + missing +
             "\"\n-Error while trying to open file\n-No such file or directory"},
        {"server that cannot be reached", "127.0.0.1/1:" + database.FilePath(), user.Password(),
         "SQL Server Error: Unable to complete network request to host \"127.0.0.1\".\n"
         "-Failed to establish a connection."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure(c.databaseName, user.Name(), c.password);
        EXPECT_EQ(OpenError(connection), c.expected);
        EXPECT_FALSE(connection.Connected());
        EXPECT_EQ(connection.State(), db::csStateClosed);
        EXPECT_EQ(connection.LastErrorText(), c.expected);
        // A refused open leaves the parameter list at its 13 entries.
        EXPECT_EQ(connection.Params.Count(), 13u);
    }

    // The same connection opens once the password is right.
    Configure(database.ConnectionString(), user.Name(), user.Password());
    connection.Open();
    EXPECT_TRUE(connection.Connected());
}

TEST_F(FirebirdConnection, OpensAPlainPathWithTheEmbeddedEngine) {
    // The embedded engine is given a plain file path with no host prefix; the user reported back
    // is the one configured.
    ThrowawayDatabase& database = Database(Engine::Embedded, "0001");
    LoadCompanyFixture(database);
    Configure(database.ConnectionString(), "ANA", "any");
    ASSERT_EQ(database.ConnectionString().find(':'), std::string::npos);
    connection.Open();
    ASSERT_TRUE(connection.Connected());
    EXPECT_EQ(FirstColumn(connection, "select current_user from rdb$database").text, "ANA");
    connection.Close();
    EXPECT_FALSE(connection.Connected());
}

} // namespace
