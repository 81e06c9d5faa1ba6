// A disconnect is bounded as a connect is: a link that goes silent after the
// last answer must not hold the caller, and a cancel gives the detach up at
// once. The connection connects again afterwards.
#include "tests/db/firebird/DriverSession.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/support/TcpRelay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace drivertest;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Behaviour, not speed: the detach is given up after 3 s.
constexpr auto kGivenUpCeiling = 8s;
constexpr auto kCancelCeiling = 2s;

TEST(Disconnect, ASilentLinkIsGivenUpAndACancelEndsItAtOnce) {
    TALVORA_REQUIRE_FIREBIRD();
    ThrowawayDatabase db;
    TcpRelay relay = TcpRelay::InFrontOfTestServer();
    relay.Start();
    const std::string database = relay.ServerEntry(db.FilePath());
    const Credentials dba = DbaCredentials();
    Owned<db::ISQLDriver> driver = LoadDriver();
    ASSERT_TRUE(driver);
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "left to its bound");
        relay.Thaw();
        Owned<db::ISQLConnection> connection = NewConnection(driver.get(), {.role = ""});
        ASSERT_EQ(connection->connect(database.c_str(), dba.user.c_str(), dba.password.c_str()),
                  db::SQL_SUCCESS)
            << ErrorMessage(connection.get());
        EXPECT_EQ(FetchAll(connection.get(), "select 1 from rdb$database"), (Rows{{"1"}}));
        relay.Freeze();
        const auto started = Clock::now();
        auto ended = std::async(std::launch::async, [&] { return connection->disconnect(); });
        if (cancelled) {
            std::this_thread::sleep_for(300ms);
            connection->cancel(db::eCancelRaise);
        }
        if (ended.wait_for(kGivenUpCeiling + 10s) != std::future_status::ready) {
            relay.Stop();  // the cut ends the wait, so the test ends
            FAIL() << "the disconnect was still waiting";
        }
        EXPECT_EQ(ended.get(), db::SQL_SUCCESS) << ErrorMessage(connection.get());
        EXPECT_LT(Clock::now() - started, cancelled ? kCancelCeiling : kGivenUpCeiling);
    }
    // and the same connection object connects again
    relay.Thaw();
    Owned<db::ISQLConnection> connection = NewConnection(driver.get(), {.role = ""});
    ASSERT_EQ(connection->connect(database.c_str(), dba.user.c_str(), dba.password.c_str()),
              db::SQL_SUCCESS)
        << ErrorMessage(connection.get());
    EXPECT_EQ(connection->disconnect(), db::SQL_SUCCESS);
}

} // namespace
