/*
 * Checks, against the scripted driver, the exact driver calls that Open and Close make on the
 * company connection. It also checks which Params entries become SetOption calls and how their
 * values are read, and that Close closes the queries on the connection first. Recorded call
 * strings are compared with literal lists. Looping cases rerun SetUp and Close at the end, so each
 * case starts with no live objects.
 */
#include "ScriptedConnection.h"

#include "db/components/TSQLQuery.h"

#include <algorithm>

namespace {

using Calls = std::vector<std::string>;

// The options the stored company parameters give when nothing is changed. Cases whose changes must
// not alter the options expect this list.
const Calls kOptionsOfTheCompanyList = {
    "connection.SetOption(eConnRoleName, \"UgolXmwg\")",
    "connection.SetOption(eConnWaitOnLocks, 1)",
    "connection.SetOption(eConnCommitRetain, 0)",
    "connection.SetOption(eConnTxnIsoLevel, xilREADCOMMITTED)",
    "connection.SetOption(eConnSqlDialect, 3)",
};

// The calls between getSQLConnection and connect.
Calls OptionCalls(const Calls& calls) {
    // Keeps only connection.SetOption calls and stops at the first connect. This leaves out the
    // driver calls and the eConnBlobSize option that is set after connecting.
    Calls options;
    for (const std::string& call : calls)
        if (call.starts_with("connection.SetOption")) options.push_back(call);
        else if (call.starts_with("connection.connect")) break;
    return options;
}

TEST_F(ScriptedConnection, OpensWithTheCallsInOrder) {
    // This is the value GetOption(eConnMaxActiveComm) returns. It is read after connect and shows
    // up as MaxStmtsPerConn 3.
    script->maxActiveComm = 3;
    connection->Open();

    // The metadata object gets the user name, blanks included, as the schema name. Blob size -1 is
    // set only after the quote character has been read.
    const Calls expected = {
        "getSQLDriverINTERBASE(\"" SCRIPTED_VENDOR_LIB "\", \"\")",
        "driver.getSQLConnection",
        "connection.SetOption(eConnRoleName, \"UgolXmwg\")",
        "connection.SetOption(eConnWaitOnLocks, 1)",
        "connection.SetOption(eConnCommitRetain, 0)",
        "connection.SetOption(eConnTxnIsoLevel, xilREADCOMMITTED)",
        "connection.SetOption(eConnSqlDialect, 3)",
        // database trimmed; user name and password as typed
        "connection.connect(\"localhost:/srv/talvora /datos/01/talvora.fdb\", \" ana \", \" p=w \")",
        "connection.GetOption(eConnMaxActiveComm)",
        "connection.getSQLMetaData",
        "metadata.SetOption(eMetaSchemaName, \" ana \")",
        "metadata.GetOption(eMetaObjectQuoteChar)",
        "connection.SetOption(eConnBlobSize, -1)",
        "metadata.GetOption(eMetaSupportsTransaction)",
        "metadata.GetOption(eMetaSupportsTransactions)",
    };
    EXPECT_EQ(script->calls, expected);
    EXPECT_TRUE(connection->Connected());
    EXPECT_EQ(connection->State(), db::csStateOpen);
    EXPECT_EQ(connection->MaxStmtsPerConn(), 3);
    EXPECT_NE(connection->ConnectionObject(), nullptr);
    EXPECT_EQ(hourGlass, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(connection->Params.Count(), 13u);

    script->calls.clear();
    connection->Open();  // already open: nothing
    EXPECT_TRUE(script->calls.empty());
}

// The changes are applied with Params.SetValue before Open. options is what OptionCalls should
// return afterwards.
struct OptionCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> changes;  // name, value ("" removes)
    Calls options;
};

TEST_F(ScriptedConnection, HandsOverOnlyTheOptionsWithValues) {
    // Entry names match in any case. Values are trimmed, so " Boss\t" becomes Boss and " 1 "
    // becomes 1. Only TRUE in any case counts as 1, while "yes" and "1" give 0. The isolation
    // value is not trimmed, so " dirtyread" leaves READCOMMITTED. AutoCommit and ServerCharSet are
    // handed over only when they have a value, and an emptied entry hands nothing over.
    const OptionCase cases[] = {
        {"stored list", {}, kOptionsOfTheCompanyList},
        {"entries in other case and order, blanks around",
         {{"ugolxmwg", " Boss\t"}, {"WAITONLOCKS", " true "}, {"commitretain", "TRUE"},
          {"interbase transisolation", "RepeatableREAD"}, {"sqldialect", " 1 "}},
         {"connection.SetOption(eConnRoleName, \"Boss\")",
          "connection.SetOption(eConnWaitOnLocks, 1)",
          "connection.SetOption(eConnCommitRetain, 1)",
          "connection.SetOption(eConnTxnIsoLevel, xilREPEATABLEREAD)",
          "connection.SetOption(eConnSqlDialect, 1)"}},
        {"auto commit and character set when present; switches other than TRUE are false",
         {{"AutoCommit", "yes"}, {"ServerCharSet", " WIN1252 "}, {"WaitOnLocks", "1"}},
         {"connection.SetOption(eConnRoleName, \"UgolXmwg\")",
          "connection.SetOption(eConnWaitOnLocks, 0)",
          "connection.SetOption(eConnCommitRetain, 0)",
          "connection.SetOption(eConnAutoCommit, 0)",
          "connection.SetOption(eConnServerCharSet, \"WIN1252\")",
          "connection.SetOption(eConnTxnIsoLevel, xilREADCOMMITTED)",
          "connection.SetOption(eConnSqlDialect, 3)"}},
        {"blank character set is not handed over; isolation is not trimmed",
         {{"ServerCharSet", "  "}, {"Interbase TransIsolation", " dirtyread"}},
         kOptionsOfTheCompanyList},
        {"dirty read", {{"Interbase TransIsolation", "DirtyRead"}},
         {"connection.SetOption(eConnRoleName, \"UgolXmwg\")",
          "connection.SetOption(eConnWaitOnLocks, 1)",
          "connection.SetOption(eConnCommitRetain, 0)",
          "connection.SetOption(eConnTxnIsoLevel, xilDIRTYREAD)",
          "connection.SetOption(eConnSqlDialect, 3)"}},
        {"removed entries are not handed over",
         {{"UgolXmwg", ""}, {"WaitOnLocks", ""}, {"CommitRetain", ""},
          {"Interbase TransIsolation", ""}, {"SQLDialect", ""}},
         {}},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const auto& [name, value] : c.changes) connection->Params.SetValue(name, value);
        connection->Open();
        EXPECT_EQ(OptionCalls(script->calls), c.options);
        connection->Close();
    }
}

// The isolation entry is looked up as "<DriverName> TransIsolation", so with DriverName Other the
// Interbase entry is ignored.
TEST_F(ScriptedConnection, IsolationEntryFollowsTheDriverName) {
    connection->DriverName = "Other";
    connection->Params.SetValue("Other TransIsolation", "repeatableread");
    connection->Open();
    // Index 3 is the isolation level, after the role, wait-on-locks and commit-retain options.
    EXPECT_EQ(OptionCalls(script->calls)[3], "connection.SetOption(eConnTxnIsoLevel, xilREPEATABLEREAD)");
}

TEST_F(ScriptedConnection, SchemaNameOnlyForAUserNameWithText) {
    // A user name of only blanks skips the schema-name option but still reaches connect unchanged.
    // BlobSize " 200 " is trimmed to 200.
    connection->Params.SetValue("User_Name", " \t ");
    connection->Params.SetValue("BlobSize", " 200 ");
    connection->Open();
    // The last six calls run from the max-statements query to the transaction-support queries.
    const Calls tail(script->calls.end() - 6, script->calls.end());
    const Calls expected = {
        "connection.GetOption(eConnMaxActiveComm)",
        "connection.getSQLMetaData",
        "metadata.GetOption(eMetaObjectQuoteChar)",
        "connection.SetOption(eConnBlobSize, 200)",
        "metadata.GetOption(eMetaSupportsTransaction)",
        "metadata.GetOption(eMetaSupportsTransactions)",
    };
    EXPECT_EQ(tail, expected);
    EXPECT_NE(std::find(script->calls.begin(), script->calls.end(),
                        "connection.connect(\"localhost:/srv/talvora /datos/01/talvora.fdb\", \" \t \", \" p=w \")"),
              script->calls.end());
}

TEST_F(ScriptedConnection, CloseRunsTheDisconnectSequenceAndKeepsParams) {
    connection->Open();
    const auto params = connection->Params.Strings();
    script->calls.clear();
    connection->Close();
    // Objects are released in reverse order of creation: metadata, then the link is disconnected
    // before the connection object is released, and the driver comes last.
    const Calls expected = {"metadata.release", "connection.disconnect", "connection.release",
                            "driver.release"};
    EXPECT_EQ(script->calls, expected);
    EXPECT_EQ(script->liveObjects, 0);
    EXPECT_FALSE(connection->Connected());
    EXPECT_EQ(connection->State(), db::csStateClosed);
    EXPECT_EQ(connection->ConnectionObject(), nullptr);
    EXPECT_EQ(connection->Params.Strings(), params);

    script->calls.clear();
    connection->Close();  // not connected: nothing
    EXPECT_TRUE(script->calls.empty());

    connection->Open();  // reconnect from the start
    EXPECT_EQ(script->calls.front(), "getSQLDriverINTERBASE(\"" SCRIPTED_VENDOR_LIB "\", \"\")");
    EXPECT_TRUE(connection->Connected());
}

TEST_F(ScriptedConnection, CloseClosesTheQueriesOnItFirst) {
    // closedQuery is never opened, so it adds no calls when the connection closes.
    db::TSQLQuery query("SQLQuery1", connection.get());
    db::TSQLQuery closedQuery("Other", connection.get());
    query.SetSQLText("select * from t");
    query.Open();  // opens the connection by itself
    ASSERT_TRUE(query.Active());
    script->calls.clear();
    connection->Close();
    // The open query's cursor and command are closed and released before any connection teardown.
    const Calls expected = {"cursor.release",   "command.close",         "command.release",
                            "metadata.release", "connection.disconnect", "connection.release",
                            "driver.release"};
    EXPECT_EQ(script->calls, expected);
    EXPECT_FALSE(query.Active());
}

TEST_F(ScriptedConnection, DestructionDisconnects) {
    {
        // A second connection that is not the fixture's. Its three live objects are the driver,
        // the connection and the metadata object, and all are released when it goes out of scope.
        db::TSQLConnection other("Other");
        db::ConfigureCompanyConnection(other);
        other.Params.SetValue("Database", "x");
        other.Open();
        EXPECT_EQ(script->liveObjects, 3);
    }
    EXPECT_EQ(script->liveObjects, 0);
    EXPECT_EQ(script->calls.back(), "driver.release");
}

TEST_F(ScriptedConnection, NoHourGlassWhenSwitchedOff) {
    // With SQLHourGlass off, Open records no cursor switches.
    connection->SQLHourGlass = false;
    connection->Open();
    EXPECT_TRUE(hourGlass.empty());
}

} // namespace
