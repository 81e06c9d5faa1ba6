// The result path over the scripted driver module: the calls it makes on the
// connection, the clone past the client library's statement limit, and the
// provider's trimming of a driver message.
#include "ScriptedConnection.h"
#include "db/components/TClientDataSet.h"
#include "db/components/TDataSetProvider.h"
#include "db/components/TSQLQuery.h"
#include "db/posting/PostingStatement.h"

#include <algorithm>

namespace {

// Builds the same query, provider and client chain as the server tests, but on the base fixture's
// scripted connection. The fixed select gets a cursor with no rows from the scripted driver.
// Members are pointers so a test can tear down and rebuild the whole chain.
class ScriptedResultPath : public ScriptedConnection {
protected:
    void SetUp() override {
        ScriptedConnection::SetUp();
        query = std::make_unique<db::TSQLQuery>("SQLQuery1", connection.get());
        provider = std::make_unique<db::TDataSetProvider>(db::kPostingProviderName, query.get());
        owner = std::make_unique<db::ComponentOwner>();
        client = std::make_unique<db::TClientDataSet>("CRepArticulos", owner.get());
        owner->Add(query.get());
        owner->Add(provider.get());
        owner->Add(client.get());
        client->ProviderName = db::kPostingProviderName;
        client->SetCommandText("select 1 from rdb$database");
    }
    // Destroys the client first, then the provider and query, and the owner last, before the base
    // releases the connection; tests also call TearDown and SetUp mid-test to start over.
    void TearDown() override {
        client.reset();
        provider.reset();
        query.reset();
        owner.reset();
        ScriptedConnection::TearDown();
    }

    // Counts log lines equal to call exactly, arguments included.
    long Calls(const std::string& call) const {
        return std::count(script->calls.begin(), script->calls.end(), call);
    }
    // Opens and closes the client dataset once; the connects that took.
    long RunOnce() {
        const long before = Calls(kConnect);
        client->Open();
        client->Close();
        return Calls(kConnect) - before;
    }

    // The exact log line of a connect with the base fixture's database, user and password; the
    // spaces inside the quotes belong to the values and must arrive unchanged.
    static constexpr const char* kConnect = "connection.connect(\"localhost:/srv/talvora "
                                            "/datos/01/talvora.fdb\", \" ana \", \" p=w \")";
    std::unique_ptr<db::ComponentOwner> owner;
    std::unique_ptr<db::TSQLQuery> query;
    std::unique_ptr<db::TDataSetProvider> provider;
    std::unique_ptr<db::TClientDataSet> client;
};

// After the implicit connect, the statement's calls must form exactly this tail of the log, ending
// with the cursor released before the command. Closing leaves only the three long-lived objects.
TEST_F(ScriptedResultPath, StatementRunsOnTheConnectionAndReleasesItsObjects) {
    client->Open();
    EXPECT_TRUE(connection->Connected());
    EXPECT_TRUE(client->IsEmpty());
    EXPECT_EQ(Calls(kConnect), 1);
    const std::vector<std::string> statementCalls = {
        "connection.getSQLCommand", "command.prepare(\"select 1 from rdb$database\", 0)",
        "command.execute",          "cursor.next",
        "cursor.release",           "command.close",
        "command.release"};
    const auto first = std::find(script->calls.begin(), script->calls.end(), statementCalls[0]);
    ASSERT_NE(first, script->calls.end());
    EXPECT_EQ(std::vector<std::string>(first, script->calls.end()), statementCalls);
    client->Close();
    EXPECT_EQ(script->liveObjects, 3); // driver, connection and metadata of Talvora
}

TEST_F(ScriptedResultPath, PastTheStatementLimitAStatementRunsOnAClone) {
    struct Case {
        std::int32_t limit;
        std::vector<long> connectsPerRun; // the first run also opens Talvora
    };
    // Each case rebuilds the fixture with a statement limit and lists the connects expected per
    // run, the first including Talvora's own. With limit 0 only that first connect happens. With
    // limit 1 the first run connects twice, Talvora and a clone, and every later run once.
    for (const Case& c : {Case{0, {1, 0, 0}}, Case{1, {2, 1, 1}}, Case{2, {1, 1, 0, 1}}}) {
        SCOPED_TRACE(c.limit);
        TearDown();
        SetUp();
        script->maxActiveComm = c.limit;
        for (long connects : c.connectsPerRun)
            EXPECT_EQ(RunOnce(), connects);
        // A clone lives only while its statement does.
        EXPECT_EQ(script->liveObjects, 3);
        // Every clone is disconnected, and only Talvora's own connection stays, hence one fewer
        // disconnect than connects.
        EXPECT_EQ(Calls("connection.disconnect"), Calls(kConnect) - 1);
    }
}

// The exception message drops the trailing period and CR/LF of the driver's text, while
// LastErrorText keeps it whole; afterwards nothing is active and only the three long-lived objects
// remain.
TEST_F(ScriptedResultPath, ProviderCutsTheEndOfADriverMessage) {
    script->answers["prepare"] = {db::DBXERR_SQLERROR, "Token unknown.\r\n"};
    try {
        client->Open();
        ADD_FAILURE() << "opened";
    } catch (const common::EDatabaseError& error) {
        EXPECT_EQ(error.Message(),
                  "dbExpress Error: [0x0065]: SQL Error\r\nSQL Server Error: Token unknown");
    }
    // The connection keeps the whole text.
    EXPECT_EQ(connection->LastErrorText(),
              "dbExpress Error: [0x0065]: SQL Error\r\nSQL Server Error: Token unknown.\r\n");
    EXPECT_FALSE(client->Active());
    EXPECT_FALSE(query->Active());
    EXPECT_EQ(script->liveObjects, 3);
}

} // namespace
