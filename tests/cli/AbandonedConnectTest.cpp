// A connect given up (its time-out, --limite, a signal) ends the program at
// once, whatever state the half-made link is in: the client library's attach
// thread may still be blocked on the link, and the library's own shutdown at
// exit would wait for it for ever, or crash under it.
#include "tests/support/ChildProcess.h"
#include "tests/cli/ProgramUnderTest.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/support/FixtureCompany.h"
#include "tests/support/TcpRelay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using testprocess::Environment;
using namespace std::chrono_literals;

// Behaviour, not speed: "at once", well below the 20 s (or for ever) that the
// client library's shutdown waits for a thread blocked on a stalled link.
constexpr auto kEndCeiling = 3s;
constexpr int kSilent = -1;

std::string Program() {
    return testprocess::ProgramPath("TALVORA_CLI_PROGRAM", TALVORA_CLI_PROGRAM);
}

enum class Ending { ConnectTimeout, Limit, Signal };

struct Stall {
    int answers;  // kSilent: the relay accepts and never forwards
    std::unique_ptr<TcpRelay> relay;
};

// One run of the program through a stalling relay, watched until it ends.
struct Watched {
    std::string name;
    Ending ending;
    std::unique_ptr<testprocess::Background> process;
    Clock::time_point started;
    std::optional<Clock::time_point> messageAt, endedAt;
    std::optional<int> exitCode;
    bool killed = false;  // by the test, still there long after its message
};

class AbandonedConnect : public testing::Test {
protected:
    void SetUp() override {
        TALVORA_REQUIRE_FIREBIRD();
        company_ = std::make_unique<testsupport::FixtureCompany>(testsupport::Engine::Server, true);
    }

    TcpRelay& RelayStalling(int answers) {
        const testsupport::ServerAddress server = testsupport::TestServerAddress();
        auto relay = std::make_unique<TcpRelay>(server.host, server.port);
        if (answers == kSilent)
            relay->Freeze();
        else
            relay->StallAfterAnswers(answers);
        relay->Start();
        relays_.push_back(std::move(relay));
        return *relays_.back();
    }

    void Start(std::string name, int answers, Ending ending, int limitSeconds = 5) {
        const TcpRelay& relay = RelayStalling(answers);
        std::vector<std::string> argv{Program(), "-s",
                                      relay.ServerEntry(company_->db.RootDir()),
                                      "-u", company_->user.Name(), "-c", company_->db.Company(),
                                      "--prefijo", "FV"};
        if (ending == Ending::Limit) argv.insert(argv.end(), {"--limite", std::to_string(limitSeconds)});
        const Environment environment{{"LC_ALL", std::nullopt},
                                      {"LC_TIME", "es_CO.UTF-8"},
                                      {"TALVORA_CLAVE", company_->user.Password()},
                                      {"TALVORA_REGISTRY", "/nonexistent/registry.reg"}};
        Watched run{std::move(name), ending, nullptr, Clock::now(), {}, {}, {}, false};
        run.process = std::make_unique<testprocess::Background>(argv, environment);
        runs_.push_back(std::move(run));
    }

    // Sends SIGTERM to the signal runs after two seconds and follows every
    // run to its end; a run still there long after its message is killed.
    void WatchAll() {
        const auto start = Clock::now();
        bool signalsSent = false;
        for (;;) {
            bool anyRunning = false;
            const auto now = Clock::now();
            for (Watched& run : runs_) {
                if (run.endedAt) continue;
                if (!signalsSent && run.ending == Ending::Signal && now - start >= 2s)
                    kill(run.process->Pid(), SIGTERM);
                if (!run.messageAt && !run.process->Output().empty()) run.messageAt = now;
                if (!run.process->Running()) {
                    run.endedAt = now;
                    run.exitCode = run.process->Wait(0ms);
                    continue;
                }
                if (now - run.started > 60s || (run.messageAt && now - *run.messageAt > 10s)) {
                    kill(run.process->Pid(), SIGKILL);
                    run.process->Wait(5s);
                    run.endedAt = now;
                    run.killed = true;
                    continue;
                }
                anyRunning = true;
            }
            if (!signalsSent && Clock::now() - start >= 2s) signalsSent = true;
            if (!anyRunning) return;
            std::this_thread::sleep_for(20ms);
        }
    }

    void ExpectEachEndedAtOnce() {
        for (const Watched& run : runs_) {
            SCOPED_TRACE(run.name);
            const std::string output = run.process->Output();
            ASSERT_TRUE(run.messageAt.has_value()) << "no message";
            EXPECT_FALSE(run.killed) << "still running 10 s after its message\n" << output;
            const auto afterMessage = *run.endedAt - *run.messageAt;
            EXPECT_LT(afterMessage, kEndCeiling)
                << std::chrono::duration_cast<std::chrono::milliseconds>(afterMessage).count()
                << " ms after its message\n"
                << output;
            // No crash: a death by a signal reads as -1.
            const int expected = run.ending == Ending::Signal ? 128 + SIGTERM : 2;
            EXPECT_EQ(run.exitCode, std::optional<int>(expected)) << output;
            const char* message = run.ending == Ending::ConnectTimeout
                                      ? "connect time-out: the server did not answer within 20 seconds"
                                  : run.ending == Ending::Limit ? "(--limite): se cancel\xC3\xB3 la ejecuci\xC3\xB3n."
                                                                : "Ejecuci\xC3\xB3n interrumpida (SIGTERM)";
            EXPECT_NE(output.find(message), std::string::npos) << output;
        }
    }

    std::unique_ptr<testsupport::FixtureCompany> company_;
    std::vector<std::unique_ptr<TcpRelay>> relays_;
    std::vector<Watched> runs_;
};

std::string StallName(int answers) {
    return answers == kSilent ? "silent" : "stalled after " + std::to_string(answers) + " answers";
}

// Every stall point of the login against every way a connect is given up,
// all side by side.
TEST_F(AbandonedConnect, EndsWithinMomentsOfItsMessage) {
    for (const int answers : {kSilent, 0, 1, 2, 3}) {
        Start(StallName(answers) + ", connect time-out", answers, Ending::ConnectTimeout);
        Start(StallName(answers) + ", --limite 5", answers, Ending::Limit);
        Start(StallName(answers) + ", SIGTERM", answers, Ending::Signal);
    }
    WatchAll();
    ExpectEachEndedAtOnce();
}

// The crash at exit came one run in three: many runs, several side by side.
TEST_F(AbandonedConnect, NeverCrashesAtExit) {
    for (int round = 0; round < 3; ++round) {
        for (const int answers : {kSilent, 1, 3})
            for (int copy = 0; copy < 2; ++copy)
                Start(StallName(answers) + ", round " + std::to_string(round) + ", copy " +
                          std::to_string(copy),
                      answers, Ending::Limit, 1);
        WatchAll();
        ExpectEachEndedAtOnce();
        runs_.clear();
    }
}

} // namespace
