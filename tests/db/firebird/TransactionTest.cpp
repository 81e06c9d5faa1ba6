// The implicit transaction of each statement: committed when its rows are
// done, rolled back on any error, and built from the connection's options.
#include "tests/db/firebird/DriverSession.h"
#include "tests/support/FirebirdTestSupport.h"

#include <gtest/gtest.h>

using namespace drivertest;
using namespace testsupport;

namespace {

// Server error codes that reach the tests either as the result of next() or inside the text that
// Refused builds.
constexpr db::SQLResult isc_deadlock = 335544336;  // "update conflicts with concurrent update"
constexpr db::SQLResult isc_except = 335544517;

// Each test gets a fresh throwaway database with the company fixture and three unposted invoices,
// numbers 1 to 3 with totals 10, 20 and 30, plus one driver loaded from the module.
class StatementTransaction : public ::testing::Test {
protected:
    void SetUp() override {
        TALVORA_REQUIRE_FIREBIRD();
        db_ = std::make_unique<ThrowawayDatabase>();
        LoadCompanyFixture(*db_);
        // All three invoices are in series FV and fall inside the period kPosting passes to the
        // procedure, so a full posting run touches each of them.
        ExecuteSql(Database(),
                   {"insert into facturas values ('FV', 1, '2026-03-01', '222222222', 10, 'N')",
                    "insert into facturas values ('FV', 2, '2026-03-02', '222222222', 20, 'N')",
                    "insert into facturas values ('FV', 3, '2026-03-03', '222222222', 30, 'N')"});
        driver_ = LoadDriver();
        ASSERT_TRUE(driver_);
    }

    // By default the role is empty, so none is set. A failed connect marks the test failed but
    // still returns the object.
    Owned<db::ISQLConnection> Connect(const ConnectOptions& options = {.role = ""}) {
        Owned<db::ISQLConnection> connection = NewConnection(driver_.get(), options);
        const Credentials dba = DbaCredentials();
        EXPECT_EQ(connection->connect(Database().c_str(), dba.user.c_str(), dba.password.c_str()),
                  db::SQL_SUCCESS)
            << ErrorMessage(connection.get());
        return connection;
    }

    Owned<db::ISQLCursor> Open(db::ISQLConnection* connection, const std::string& sql) {
        db::ISQLCommand* raw = nullptr;
        EXPECT_EQ(connection->getSQLCommand(&raw), db::SQL_SUCCESS);
        Owned<db::ISQLCommand> command(raw);
        EXPECT_EQ(command->prepare(sql.c_str(), 0), db::SQL_SUCCESS) << ErrorMessage(command.get());
        db::ISQLCursor* cursor = nullptr;
        EXPECT_EQ(command->execute(&cursor), db::SQL_SUCCESS) << ErrorMessage(command.get());
        // The command holder is released on return while the cursor is kept, so every test that
        // uses Open relies on a cursor staying usable after its command is gone.
        return Owned<db::ISQLCursor>(cursor);  // outlives its command
    }

    std::string Database() const { return db_->ConnectionString(); }
    // Seen from an attachment of its own: committed work only.
    std::string PostedCount() const {
        // Counts posted invoices from outside the driver's connection, so it sees only committed
        // work: "0" while a statement's transaction is still open.
        return QueryRows(Database(), "select count(*) from facturas where contabilizada = 'S'")[0][0];
    }
    // Changes a configuration value so that the posting procedure ends in a raised exception, as
    // ProcedureFailingPartWayLeavesNothing checks.
    void FailAfterInserting() const {
        ExecuteSql(Database(),
                   {"update configuracion set valor = 'S' where clave = 'FALLAR_CONTABILIZACION'"});
    }

    // The procedure yields one row per invoice it posts; three invoices give three rows and six
    // movements.
    static constexpr const char* kPosting =
        "select * from contado_tarsil_nit('01/03/26', '31/03/26', 'FV')";
    std::unique_ptr<ThrowawayDatabase> db_;
    Owned<db::ISQLDriver> driver_;
};

TEST_F(StatementTransaction, ProcedureWorkIsCommittedWhenTheRowsAreDone) {
    Owned<db::ISQLConnection> connection = Connect();
    Owned<db::ISQLCursor> cursor = Open(connection.get(), kPosting);
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->next(), db::SQL_SUCCESS);
    EXPECT_EQ(PostedCount(), "0");  // still in the statement's transaction
    while (cursor->next() == db::SQL_SUCCESS) {
    }
    // Releasing the cursor after the last row ends the statement, and only then do the three
    // posted invoices and their six movements show from outside.
    cursor.reset();
    EXPECT_EQ(PostedCount(), "3");
    EXPECT_EQ(QueryRows(Database(), "select count(*) from movimientos"), (Rows{{"6"}}));
}

TEST_F(StatementTransaction, ProcedureFailingPartWayLeavesNothing) {
    FailAfterInserting();
    Owned<db::ISQLConnection> connection = Connect();
    Owned<db::ISQLCursor> cursor = Open(connection.get(), kPosting);
    ASSERT_TRUE(cursor);
    db::SQLResult code = db::SQL_SUCCESS;
    int rows = 0;
    while ((code = cursor->next()) == db::SQL_SUCCESS) ++rows;
    // The procedure's exception comes back from next() as isc_except, after whatever rows came
    // before it.
    EXPECT_EQ(code, isc_except);
    EXPECT_NE(ErrorMessage(cursor.get()).find("E_CONTABILIZACION"), std::string::npos)
        << ErrorMessage(cursor.get());
    EXPECT_EQ(cursor->next(), code);  // the end stays the error
    cursor.reset();
    // Work the procedure did before failing, the inserted movements included, is rolled back with
    // the rest.
    EXPECT_EQ(PostedCount(), "0");
    EXPECT_EQ(QueryRows(Database(), "select count(*) from movimientos"), (Rows{{"0"}}));
    // the connection goes on working
    EXPECT_EQ(FetchAll(connection.get(), "select count(*) from facturas"), (Rows{{"3"}}));
}

TEST_F(StatementTransaction, CursorReleasedBeforeTheEndRollsBack) {
    Owned<db::ISQLConnection> connection = Connect();
    Owned<db::ISQLCursor> cursor = Open(connection.get(), kPosting);
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->next(), db::SQL_SUCCESS);
    // The cursor is released after one row of three, so the statement's transaction is rolled back
    // rather than committed.
    cursor.reset();
    EXPECT_EQ(PostedCount(), "0");
}

TEST_F(StatementTransaction, DisconnectWithAnOpenCursorRollsItBack) {
    Owned<db::ISQLConnection> connection = Connect();
    Owned<db::ISQLCursor> cursor = Open(connection.get(), kPosting);
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->next(), db::SQL_SUCCESS);
    // disconnect succeeds with a cursor still open and rolls its work back; that cursor then
    // refuses next() but can still be released.
    EXPECT_EQ(connection->disconnect(), db::SQL_SUCCESS) << ErrorMessage(connection.get());
    EXPECT_NE(cursor->next(), db::SQL_SUCCESS);
    cursor.reset();
    EXPECT_EQ(PostedCount(), "0");
}

TEST_F(StatementTransaction, StatementWithoutRowsCommitsWhenExecutedOrRollsBackOnError) {
    Owned<db::ISQLConnection> connection = Connect();
    // A statement without rows commits as soon as it runs, so the count reads 1 straight away.
    ExecuteNoRows(connection.get(), "update facturas set contabilizada = 'S' where numero = 1");
    EXPECT_EQ(PostedCount(), "1");
    try {
        // The value 'X' breaks the check constraint on the posted flag. The message Refused builds
        // carries the constraint name, and the earlier committed update stays.
        ExecuteNoRows(connection.get(),
                      "update facturas set contabilizada = 'X' where numero = 2");  // check fails
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("CK_FACTURAS_CONTABILIZADA"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(PostedCount(), "1");
}

TEST_F(StatementTransaction, CommitRetainingAlsoMakesTheWorkVisible) {
    // With commit retaining, the work still becomes visible from outside once FetchAll has read
    // all three rows.
    Owned<db::ISQLConnection> connection = Connect({.role = "", .commitRetain = true});
    EXPECT_EQ(FetchAll(connection.get(), kPosting).size(), 3u);
    EXPECT_EQ(PostedCount(), "3");
    // Unposting invoice 3 takes the count from 3 down to 2.
    ExecuteNoRows(connection.get(), "update facturas set contabilizada = 'N' where numero = 3");
    EXPECT_EQ(PostedCount(), "2");
    EXPECT_EQ(connection->disconnect(), db::SQL_SUCCESS) << ErrorMessage(connection.get());
}

TEST_F(StatementTransaction, NoWaitFailsAtOnceOnALockedRow) {
    Owned<db::ISQLConnection> holder = Connect();
    // The holder keeps its cursor open after one row, so its statement's transaction keeps the
    // lock on invoice 1 for the rest of the test.
    Owned<db::ISQLCursor> lock = Open(holder.get(), "select numero from facturas where numero = 1 with lock");
    ASSERT_TRUE(lock);
    ASSERT_EQ(lock->next(), db::SQL_SUCCESS);
    // Without lock waiting, the update fails at once with isc_deadlock instead of blocking until
    // the holder ends.
    Owned<db::ISQLConnection> other = Connect({.role = "", .waitOnLocks = false});
    try {
        ExecuteNoRows(other.get(), "update facturas set total = 11 where numero = 1");
        FAIL() << "no lock conflict";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(std::to_string(isc_deadlock)),
                  std::string::npos)
            << error.what();
    }
}

struct IsolationCase {
    db::TTransIsolationLevel level;
    const char* countSeen;  // after another attachment committed a fourth invoice
};

// The same fixture as StatementTransaction, run once for each isolation level.
class Isolation : public StatementTransaction,
                  public ::testing::WithParamInterface<IsolationCase> {};

// The statement's transaction begins when it is prepared; what it reads when
// executed shows its isolation. Firebird has no dirty read: that level reads
// committed work, like read committed.
TEST_P(Isolation, DecidesWhatAStatementPreparedEarlierSees) {
    Owned<db::ISQLConnection> connection = Connect({.role = "", .isolation = GetParam().level});
    db::ISQLCommand* raw = nullptr;
    ASSERT_EQ(connection->getSQLCommand(&raw), db::SQL_SUCCESS);
    Owned<db::ISQLCommand> command(raw);
    // The command is prepared before the fourth invoice is committed from another attachment, and
    // executed after it.
    ASSERT_EQ(command->prepare("select count(*) from facturas", 0), db::SQL_SUCCESS);
    ExecuteSql(Database(),
               {"insert into facturas values ('FV', 4, '2026-03-04', '1', 40, 'N')"});
    db::ISQLCursor* cursor = nullptr;
    ASSERT_EQ(command->execute(&cursor), db::SQL_SUCCESS);
    Owned<db::ISQLCursor> owned(cursor);
    ASSERT_EQ(cursor->next(), db::SQL_SUCCESS);
    std::int32_t count = 0;
    bool isNull = true;
    // count(*) is read as a 64-bit integer and narrowed before it is compared with the expected
    // text.
    std::int64_t count64 = 0;
    ASSERT_EQ(cursor->getInt64(1, &count64, &isNull), db::SQL_SUCCESS);
    count = static_cast<std::int32_t>(count64);
    EXPECT_EQ(std::to_string(count), GetParam().countSeen);
}

// Read committed and dirty read both see the fourth invoice (4); repeatable read keeps what was
// there when the statement was prepared (3).
INSTANTIATE_TEST_SUITE_P(Levels, Isolation,
                         ::testing::Values(IsolationCase{db::xilREADCOMMITTED, "4"},
                                           IsolationCase{db::xilDIRTYREAD, "4"},
                                           IsolationCase{db::xilREPEATABLEREAD, "3"}));

} // namespace

// The id kept for asking about a lost commit is the one the server gave the
// statement's own transaction.
TEST_F(StatementTransaction, TransactionIdIsTheCommittedOnes) {
    Owned<db::ISQLConnection> connection = Connect();
    // Before any statement has run, the kept id is 0.
    std::int64_t id = -1;
    std::int32_t length = 0;
    ASSERT_EQ(connection->GetOption(db::eConnTransactionId, &id, sizeof id, &length),
              db::SQL_SUCCESS);
    EXPECT_EQ(id, 0);
    const Rows rows = FetchAll(connection.get(), "select current_transaction from rdb$database");
    ASSERT_EQ(rows.size(), 1u);
    // After FetchAll the id equals current_transaction as the statement read it, and its length is
    // reported as 8 bytes.
    ASSERT_EQ(connection->GetOption(db::eConnTransactionId, &id, sizeof id, &length),
              db::SQL_SUCCESS);
    EXPECT_EQ(length, static_cast<std::int32_t>(sizeof id));
    EXPECT_EQ(std::to_string(id), rows[0][0]);
    // A 4-byte buffer cannot hold the 64-bit id and is refused with DBXERR_INVALIDPARAM.
    EXPECT_EQ(connection->GetOption(db::eConnTransactionId, &id, 4, &length),
              db::DBXERR_INVALIDPARAM);
}
