// A database call on its worker, cancelled from the waiting thread: the
// statement is cancelled first, the link closed only when that went
// unanswered, and a closed link leaves the connection closed.
#include "ScriptedConnection.h"

#include "db/components/DatabaseCall.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Calls = std::vector<std::string>;
using namespace std::chrono_literals;

// Stands for a statement stalled in the client library until `released`.
auto StalledStatement(std::atomic<bool>& released) {
    return [&released] {
        while (!released) std::this_thread::sleep_for(10ms);
        throw common::EDatabaseError("Error reading data from the connection.", 335544726);
    };
}

Calls CancelCalls(const Calls& calls) {
    Calls cancels;
    for (const std::string& call : calls)
        if (call.starts_with("connection.cancel") || call == "connection.disconnect")
            cancels.push_back(call);
    return cancels;
}

TEST_F(ScriptedConnection, ACancelUnansweredForFiveSecondsClosesTheLink) {
    connection->Open();
    std::atomic<bool> released{false};
    db::DatabaseCall call(*connection, StalledStatement(released));

    call.Cancel();
    call.Cancel();      // once is enough
    call.AbortIfDue();  // too soon
    EXPECT_EQ(CancelCalls(script->calls), (Calls{"connection.cancel(0)"}));

    std::this_thread::sleep_for(db::DatabaseCall::kAbortAfter + 100ms);
    call.AbortIfDue();
    call.AbortIfDue();
    EXPECT_EQ(CancelCalls(script->calls), (Calls{"connection.cancel(0)", "connection.cancel(1)"}));

    released = true;
    try {
        call.Finish();
        ADD_FAILURE() << "the call's error was lost";
    } catch (const common::EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "Error reading data from the connection.");
    }
    // The link is gone: closed, so the next try connects again.
    EXPECT_FALSE(connection->Connected());
    EXPECT_EQ(CancelCalls(script->calls),
              (Calls{"connection.cancel(0)", "connection.cancel(1)", "connection.disconnect"}));
}

TEST_F(ScriptedConnection, ACallThatEndsByItselfKeepsTheConnectionAndCancelsNothing) {
    connection->Open();
    bool ran = false;
    db::DatabaseCall call(*connection, [&ran] { ran = true; });
    EXPECT_TRUE(call.WaitFor(10s));
    call.Cancel();  // too late: nothing to cancel
    call.Finish();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(connection->Connected());
    EXPECT_EQ(CancelCalls(script->calls), Calls{});
}

TEST_F(ScriptedConnection, ACancelWithoutAConnectionObjectAsksNobody) {
    EXPECT_FALSE(connection->Cancel(db::eCancelRaise));
    connection->Open();
    EXPECT_TRUE(connection->Cancel(db::eCancelAbort));
    connection->Close();
    EXPECT_FALSE(connection->Cancel(db::eCancelAbort));
    EXPECT_EQ(CancelCalls(script->calls), (Calls{"connection.cancel(1)", "connection.disconnect"}));
}

} // namespace
