/*
 * Drives failed opens through the scripted driver and checks what each failure leaves behind. Each
 * case makes one named driver call answer with a code and text, then checks the composed message,
 * the closed state, which objects are still alive and whether LastErrorText changed. It then
 * checks that the next Open starts again at the entry point. `script` records calls and counts
 * live objects, `answers` injects results per call, and `hourGlass` logs each switch of the wait
 * cursor.
 */
#include "ScriptedConnection.h"

#include <algorithm>

namespace {

// Fed back as the server text of the refused connect; the expected message shows it passed on
// unchanged after "SQL Server Error: ".
const std::string kFirebirdMessage =
    "Your user name and password are not defined. Ask your database administrator to set up a "
    "Firebird login.";

// failingCall is the key into script->answers, answer is the code and text that call returns, and
// setsLastErrorText says whether the composed message replaces LastErrorText.
struct FailureCase {
    const char* name;
    const char* failingCall;
    scripted::Answer answer;
    const char* expected;
    bool setsLastErrorText;
};

// After any failure: not connected, closed, the client objects of the attempt
// released (the driver object waits for the next attempt), Params as written.
TEST_F(ScriptedConnection, FailuresLeaveTheConnectionClosed) {
    // Codes 22 and 21 have rows in the code table, shown as [0x0016] and [0x0015]. 335544375 has
    // neither a row nor an object text, so it reads "Unknown Error Code". Code 21 with a server
    // text gives both parts joined by CR LF.
    const FailureCase cases[] = {
        {"entry point gives no driver", "getSQLDriverINTERBASE", {1, ""},
         "Unable to Load " SCRIPTED_VENDOR_LIB, false},
        {"no connection object, code with a text", "getSQLConnection", {22, ""},
         "dbExpress Error: [0x0016]: Driver initialization failed", true},
        {"no connection object, vendor code", "getSQLConnection", {335544375, ""},
         "dbExpress Error: Unknown Error Code '335544375'", true},
        {"connect refused with a vendor code", "connect", {335544472, kFirebirdMessage},
         "SQL Server Error: Your user name and password are not defined. Ask your database "
         "administrator to set up a Firebird login.", true},
        {"connect refused with a code of the table", "connect", {21, "unavailable database"},
         "dbExpress Error: [0x0015]: Connection failed\r\nSQL Server Error: unavailable database",
         true},
        {"no metadata object", "getSQLMetaData", {335544726, "Error reading data"},
         "SQL Server Error: Error reading data", true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp is run again for every case, so each case starts from the fixture's state rather
        // than the previous case's leftovers.
        SetUp();
        const std::string before = connection->LastErrorText();
        const auto params = connection->Params.Strings();
        // Only the named call fails. The calls before it succeed, so any objects they created must
        // be released on the failure path.
        script->answers[c.failingCall] = c.answer;

        EXPECT_EQ(OpenError(), c.expected);
        EXPECT_FALSE(connection->Connected());
        EXPECT_EQ(connection->State(), db::csStateClosed);
        EXPECT_EQ(connection->ConnectionObject(), nullptr);
        EXPECT_EQ(connection->Params.Strings(), params);
        EXPECT_EQ(connection->LastErrorText(), c.setsLastErrorText ? c.expected : before);
        // When the entry point fails, no driver object exists, so 0 are alive. Any later failure
        // keeps just the driver alive, which is 1.
        const bool driverLeft = c.failingCall != std::string("getSQLDriverINTERBASE");
        EXPECT_EQ(script->liveObjects, driverLeft ? 1 : 0);
        // Even when Open throws, the last cursor switch must be off.
        EXPECT_EQ(hourGlass.back(), false);

        // The next attempt starts from the entry point and releases the old driver.
        script->answers.clear();
        script->calls.clear();
        connection->Open();
        EXPECT_TRUE(connection->Connected());
        std::vector<std::string> start = {"getSQLDriverINTERBASE(\"" SCRIPTED_VENDOR_LIB "\", \"\")"};
        if (driverLeft) start.insert(start.begin(), "driver.release");
        // Compares only the first one or two recorded calls: driver.release when a driver was
        // left, then the entry-point call.
        EXPECT_TRUE(std::equal(start.begin(), start.end(), script->calls.begin()));
        connection->Close();
        EXPECT_EQ(script->liveObjects, 0);
    }
}

// After a refused connect, the connection object is asked for its message length and then its
// text, and only after that is it released.
TEST_F(ScriptedConnection, RefusedConnectAsksTheConnectionForItsMessage) {
    script->answers["connect"] = {335544472, "M"};
    EXPECT_EQ(OpenError(), "SQL Server Error: M");
    const auto connect = std::find(script->calls.begin(), script->calls.end(),
                                   "connection.connect(\"localhost:/srv/talvora /datos/01/talvora.fdb\", \" ana \", \" p=w \")");
    ASSERT_NE(connect, script->calls.end());
    const std::vector<std::string> after(connect + 1, script->calls.end());
    const std::vector<std::string> expected = {"connection.getErrorMessageLen",
                                               "connection.getErrorMessage", "connection.release"};
    EXPECT_EQ(after, expected);
}

// When getErrorMessageLen answers 4, the object gives no text and the earlier LastErrorText is
// used. Code 500 has no table row and no object, so it falls back the same way.
TEST_F(ScriptedConnection, FallsBackToTheLastErrorText) {
    script->answers["connect"] = {335544472, "first"};
    EXPECT_EQ(OpenError(), "SQL Server Error: first");

    // The object cannot tell its message: the text of the last error stands in.
    script->answers["connect"] = {335544344, "second"};
    script->answers["getErrorMessageLen"] = {4, ""};
    EXPECT_EQ(OpenError(), "SQL Server Error: first");

    // No connection object to ask and a code without a text.
    script->answers.clear();
    script->answers["getSQLConnection"] = {500, ""};
    EXPECT_EQ(OpenError(), "SQL Server Error: first");
}

TEST_F(ScriptedConnection, LoadErrorsDoNotTouchTheLastErrorText) {
    script->answers["connect"] = {335544472, "refused"};
    EXPECT_EQ(OpenError(), "SQL Server Error: refused");
    script->answers.clear();
    // A failure at the entry point sets no LastErrorText, so the text from the refused connect
    // survives.
    script->answers["getSQLDriverINTERBASE"] = {1, ""};
    EXPECT_EQ(OpenError(), "Unable to Load " SCRIPTED_VENDOR_LIB);
    EXPECT_EQ(connection->LastErrorText(), "SQL Server Error: refused");
}

TEST_F(ScriptedConnection, FailedAttemptReturnsThePointer) {
    script->answers["connect"] = {335544472, "refused"};
    EXPECT_NE(OpenError(), "no error");
    // One failed Open still records two on/off pairs, each on matched by an off.
    EXPECT_EQ(hourGlass, (std::vector<bool>{true, false, true, false}));
}

} // namespace
