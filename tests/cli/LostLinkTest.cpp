// A link that goes silent part-way through a posting: after the server's
// N-th answer nothing more passes either way. Whatever N, the run ends at its
// bound (--limite, a signal) or soon after its message, says what the
// database holds, and exits with the posting's code. A silence after the
// commit's answer (the disconnect unanswered) used to hold it for good; a
// silence before it, on Firebird 4, is asked about on a new link.
//
// TALVORA_LOST_LINK_TABLE=1 runs every N from 0 to 12 with each bound and
// prints the table (a measurement, not part of the suite's time).
#include "contabilizar-contado/IsoDate.h"
#include "tests/support/ChildProcess.h"
#include "tests/cli/ProgramUnderTest.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/support/FixtureCompany.h"
#include "tests/support/TcpRelay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Behaviour, not speed: the disconnect is given up after 3 s; a lost commit
// is asked about for at least 5 s.
constexpr auto kEndCeiling = 8s;
constexpr auto kRunCeiling = 40s;

const std::string kPosted = "Facturas contabilizadas: 5.";
const std::string kUnknown = "puede haberse hecho o no";
const std::string kConfirmedByTheServer = "el servidor confirma que la contabilizaci\xC3\xB3n se hizo.";
const std::string kNothing = "No se contabiliz\xC3\xB3 nada.";

std::string Program() {
    return testprocess::ProgramPath("TALVORA_CLI_PROGRAM", TALVORA_CLI_PROGRAM);
}

std::string ThreeDaysAgo() {
    using namespace std::chrono;
    return cli::IsoText(year_month_day{sys_days(cli::Today()) - days(3)});
}

enum class Bound { Limit, Signal, None };

const char* BoundName(Bound bound) {
    return bound == Bound::Limit ? "--limite 5" : bound == Bound::Signal ? "SIGTERM at 2 s" : "no option";
}

bool ServerIsFirebird4OrLater(const testsupport::FixtureCompany& company) {
    const std::string version =
        testsupport::QueryRows(company.db.ConnectionString(),
                               "select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database")
            .at(0)
            .at(0);
    return std::atoi(version.c_str()) >= 4;
}

struct StalledRun {
    int answers;
    bool requestsPass;  // only the answers stop
    Bound bound;
    std::optional<bool> expectPosted;
    std::unique_ptr<testsupport::FixtureCompany> company;
    std::unique_ptr<TcpRelay> relay;
    std::vector<std::string> argv;
    testprocess::Environment environment;
    std::unique_ptr<testprocess::Background> process;
    Clock::time_point started;
    std::optional<Clock::time_point> messageAt, endedAt;
    std::optional<int> exitCode;
    bool killed = false;
    bool signalled = false;

    std::string Name() const {
        return (requestsPass ? "answers withheld after " : "silent after ") + std::to_string(answers) +
               " answers, " + BoundName(bound);
    }
    bool Posted() const {
        return testsupport::QueryRows(company->db.ConnectionString(),
                                      "select count(*) from facturas where contabilizada = 'S'")
                   .at(0)
                   .at(0) != "0";
    }
};

class LostLink : public testing::Test {
protected:
    void SetUp() override { TALVORA_REQUIRE_FIREBIRD(); }

    // Only the run's own link goes silent: a new one made afterwards works.
    void Start(int answers, Bound bound, bool requestsPass = false,
               std::optional<bool> expectPosted = std::nullopt) {
        StalledRun run{answers, requestsPass, bound, expectPosted,
                       std::make_unique<testsupport::FixtureCompany>(testsupport::Engine::Server, true),
                       nullptr, {}, {}, nullptr, {}, {}, {}, {}, false, false};
        const testsupport::ServerAddress server = testsupport::TestServerAddress();
        run.relay = std::make_unique<TcpRelay>(server.host, server.port);
        if (requestsPass)
            run.relay->WithholdAnswersAfter(answers, 1);
        else
            run.relay->StallAfterAnswers(answers, 1);
        run.relay->Start();
        std::vector<std::string> argv{Program(), "-s",
                                      run.relay->ServerEntry(run.company->db.RootDir()),
                                      "-u", run.company->user.Name(), "-c", run.company->db.Company(),
                                      "--prefijo", "FV", "--desde", ThreeDaysAgo()};
        if (bound == Bound::Limit) argv.insert(argv.end(), {"--limite", "5"});
        const testprocess::Environment environment{{"LC_ALL", std::nullopt},
                                                   {"LC_TIME", "es_CO.UTF-8"},
                                                   {"TALVORA_CLAVE", run.company->user.Password()},
                                                   {"TALVORA_REGISTRY", "/nonexistent/registry.reg"}};
        run.argv = std::move(argv);
        run.environment = environment;
        runs_.push_back(std::move(run));
    }

    // Every run starts at once (their databases made first), so that each
    // is watched from its start.
    void WatchAll() {
        for (StalledRun& run : runs_) {
            run.started = Clock::now();
            run.process = std::make_unique<testprocess::Background>(run.argv, run.environment);
        }
        for (;;) {
            bool anyRunning = false;
            const auto now = Clock::now();
            for (StalledRun& run : runs_) {
                if (run.endedAt) continue;
                if (run.bound == Bound::Signal && !run.signalled && now - run.started >= 2s) {
                    kill(run.process->Pid(), SIGTERM);
                    run.signalled = true;
                }
                if (!run.messageAt && !run.process->Output().empty()) run.messageAt = now;
                if (!run.process->Running()) {
                    run.endedAt = now;
                    run.exitCode = run.process->Wait(0ms);
                    continue;
                }
                if (now - run.started > kRunCeiling || (run.messageAt && now - *run.messageAt > 20s)) {
                    kill(run.process->Pid(), SIGKILL);
                    run.process->Wait(5s);
                    run.endedAt = now;
                    run.killed = true;
                    continue;
                }
                anyRunning = true;
            }
            if (!anyRunning) return;
            std::this_thread::sleep_for(20ms);
        }
    }

    // The words agree with what the database holds, and so does the exit code.
    void Check(const StalledRun& run, bool firebird4) {
        SCOPED_TRACE(run.Name());
        const std::string output = run.process->Output();
        ASSERT_FALSE(run.killed) << "never ended\n" << output;
        ASSERT_TRUE(run.messageAt.has_value()) << "no message";
        const auto afterMessage = *run.endedAt - *run.messageAt;
        EXPECT_LT(afterMessage, kEndCeiling)
            << std::chrono::duration_cast<std::chrono::milliseconds>(afterMessage).count()
            << " ms after its message\n"
            << output;
        const bool unknown = output.find(kUnknown) != std::string::npos;
        if (run.expectPosted) {
            EXPECT_EQ(run.Posted(), *run.expectPosted) << output;
        }
        // The commit made, its answer lost: Firebird 4 says so when asked.
        if (run.requestsPass) {
            EXPECT_TRUE(run.Posted()) << output;
            if (firebird4) {
                EXPECT_NE(output.find(kConfirmedByTheServer), std::string::npos) << output;
            } else {
                EXPECT_TRUE(unknown) << output;
            }
        }
        if (firebird4) {
            EXPECT_FALSE(unknown) << "the server could have told\n" << output;
        }
        if (run.Posted()) {
            if (!unknown) {
                EXPECT_EQ(run.exitCode, std::optional<int>(0)) << output;
                EXPECT_NE(output.find(kPosted), std::string::npos) << output;
            }
        } else {
            EXPECT_NE(run.exitCode, std::optional<int>(0)) << output;
            EXPECT_EQ(output.find(kPosted), std::string::npos) << output;
            if (!unknown && run.bound != Bound::None && run.exitCode != std::optional<int>(2)) {
                EXPECT_NE(output.find(kNothing), std::string::npos) << output;
            }
        }
    }

    static std::string Row(const StalledRun& run) {
        const auto ms = [](auto d) {
            return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
        };
        std::string words = run.process->Output();
        for (char& c : words)
            if (c == '\n') c = '|';
        return std::to_string(run.answers) + (run.requestsPass ? " (answers only)" : "") + "\t" +
               BoundName(run.bound) + "\t" +
               (run.messageAt ? ms(*run.messageAt - run.started) : "-") + "\t" +
               (run.killed ? "killed" : run.messageAt ? ms(*run.endedAt - *run.messageAt) : "-") + "\t" +
               (run.exitCode ? std::to_string(*run.exitCode) : "-") + "\t" +
               (run.Posted() ? "posted" : "not posted") + "\t" + words;
    }

    std::vector<StalledRun> runs_;
};

// The answers a whole posting takes on its link, counted on a clean run: the
// login's number depends on both the client's and the server's version.
int AnswersOfACleanPosting() {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    const testsupport::ServerAddress server = testsupport::TestServerAddress();
    TcpRelay relay(server.host, server.port);
    relay.Start();
    const testprocess::Result r = testprocess::Run(
        {Program(), "-s", relay.ServerEntry(company.db.RootDir()), "-u", company.user.Name(), "-c",
         company.db.Company(), "--prefijo", "FV", "--desde", ThreeDaysAgo(), "--limite", "30"},
        {{"LC_ALL", std::nullopt},
         {"LC_TIME", "es_CO.UTF-8"},
         {"TALVORA_CLAVE", company.user.Password()},
         {"TALVORA_REGISTRY", "/nonexistent/registry.reg"}},
        kRunCeiling);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(relay.LinksAccepted(), 1);
    return relay.AnswersRelayed();
}

// The points that matter: the posting's call under way, the commit made and
// its answer lost, and the disconnect unanswered (the posting made). How many
// answers the login takes, and how many come after the commit's, depend on
// both the client's and the server's version; so the commit's answer is
// found: the first N for which a link silent after N answers still posts
// (the commit's request went through before the silence).
TEST_F(LostLink, EachRunEndsAtItsBoundAndSaysWhatTheDatabaseHolds) {
    bool firebird4 = false;
    {
        testsupport::FixtureCompany probe(testsupport::Engine::Server, false);
        firebird4 = ServerIsFirebird4OrLater(probe);
    }
    const int total = AnswersOfACleanPosting();
    ASSERT_GE(total, 8);
    const int firstProbe = total - 3;
    for (int answers = firstProbe; answers < total; ++answers) Start(answers, Bound::Limit);
    WatchAll();
    int commitAnswer = 0;
    for (const StalledRun& run : runs_) {
        ASSERT_FALSE(run.killed) << run.Name() << " never ended\n" << run.process->Output();
        if (!commitAnswer && run.Posted()) commitAnswer = run.answers;
    }
    ASSERT_GT(commitAnswer, firstProbe) << "no run of the last answers posted, or the first did";
    runs_.clear();
    const int login = commitAnswer - 5;
    if (std::getenv("TALVORA_LOST_LINK_TABLE") != nullptr) {
        for (const Bound bound : {Bound::Limit, Bound::Signal, Bound::None}) {
            for (int answers = 0; answers <= 12; ++answers) Start(answers, bound);
            Start(commitAnswer - 1, bound, true);
        }
    } else {
        for (const Bound bound : {Bound::Limit, Bound::Signal}) {
            Start(login + 1, bound, false, false);
            Start(commitAnswer - 1, bound, true, true);
            Start(commitAnswer, bound, false, true);
        }
    }
    WatchAll();
    for (const StalledRun& run : runs_) {
        Check(run, firebird4);
        if (std::getenv("TALVORA_LOST_LINK_TABLE") != nullptr) std::printf("%s\n", Row(run).c_str());
    }
}

} // namespace
