// A cancel from another thread while a statement runs: the call returns at
// once with the server's "cancelled", or, with a client that cannot stop the
// server (no fb_cancel_operation), is given up with the outcome unknown;
// either way the connection can be closed at once.
#include "tests/db/firebird/DriverSession.h"
#include "tests/support/FirebirdTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace drivertest;
using namespace testsupport;

namespace {

using Clock = std::chrono::steady_clock;
constexpr db::SQLResult isc_cancelled = 335544794;
constexpr auto kCeiling = std::chrono::seconds(3);

// Busy on the server for `seconds`, then one row.
std::string SlowSelect(int seconds) {
    return "execute block returns (n integer) as declare t timestamp; begin "
           "t = cast('NOW' as timestamp); n = 0; "
           "while (datediff(millisecond from t to cast('NOW' as timestamp)) < " +
           std::to_string(seconds * 1000) + ") do n = n + 1; suspend; end";
}

TEST(Cancel, EndsTheRunningCallAndTheConnectionClosesAtOnce) {
    TALVORA_REQUIRE_FIREBIRD();
    ThrowawayDatabase db;
    Owned<db::ISQLDriver> driver = LoadDriver();
    ASSERT_TRUE(driver);
    Owned<db::ISQLConnection> connection = NewConnection(driver.get(), {.role = ""});
    const Credentials dba = DbaCredentials();
    ASSERT_EQ(connection->connect(db.ConnectionString().c_str(), dba.user.c_str(),
                                  dba.password.c_str()),
              db::SQL_SUCCESS)
        << ErrorMessage(connection.get());
    db::ISQLCommand* raw = nullptr;
    ASSERT_EQ(connection->getSQLCommand(&raw), db::SQL_SUCCESS);
    Owned<db::ISQLCommand> command(raw);
    ASSERT_EQ(command->prepare(SlowSelect(6).c_str(), 0), db::SQL_SUCCESS);
    db::ISQLCursor* cursor = nullptr;
    ASSERT_EQ(command->execute(&cursor), db::SQL_SUCCESS) << ErrorMessage(command.get());
    Owned<db::ISQLCursor> rows(cursor);

    auto fetched = std::async(std::launch::async, [&] { return rows->next(); });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto cancelled = Clock::now();
    EXPECT_EQ(connection->cancel(db::eCancelRaise), db::SQL_SUCCESS);
    ASSERT_EQ(fetched.wait_for(kCeiling), std::future_status::ready) << "the cancel did not end it";
    const db::SQLResult code = fetched.get();
    EXPECT_EQ(code, TestClientCanCancel() ? isc_cancelled : db::DBXERR_COMMITUNKNOWN)
        << ErrorMessage(rows.get());
    EXPECT_NE(ErrorMessage(rows.get()).find("cancelled"), std::string::npos)
        << ErrorMessage(rows.get());

    rows.reset();
    command.reset();
    const auto closing = Clock::now();
    EXPECT_EQ(connection->disconnect(), db::SQL_SUCCESS) << ErrorMessage(connection.get());
    EXPECT_LT(Clock::now() - closing, kCeiling);
    EXPECT_LT(Clock::now() - cancelled, 2 * kCeiling);
}

} // namespace
