// contabilizar-contado.exe as a Windows user runs it: under Wine, through the
// GDS32.DLL bridge to the real client, against throwaway company databases on
// the server the tests are given (Firebird 3 here, Firebird 4 in the Debian 13
// root through TALVORA_TEST_SERVER).
#include "contabilizar-contado/IsoDate.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/support/FixtureCompany.h"
#include "tests/support/RecordingProcedure.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TcpRelay.h"
#include "tests/wine/WindowsPrograms.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

using testprocess::Environment;
using testprocess::Result;
using Clock = std::chrono::steady_clock;

// A Wine start can take a few seconds on a busy machine: the ceilings are generous.
constexpr auto kRunCeiling = std::chrono::seconds(90);
constexpr auto kCancelCeiling = std::chrono::seconds(30);

// What a Windows console program wrote, its line ends as on Linux.
std::string Lines(std::string text) {
    std::erase(text, '\r');
    return text;
}

std::string Describe(const Result& r) {
    return "exit " + std::to_string(r.exitCode) + (r.timedOut ? " (timed out)" : "") +
           "\nstdout: " + r.out + "\nstderr: " + r.err;
}

std::string IsoDaysAgo(int days) {
    using namespace std::chrono;
    return cli::IsoText(year_month_day{sys_days(cli::Today()) - std::chrono::days(days)});
}

struct Company : testsupport::FixtureCompany {
    Company() : FixtureCompany(testsupport::Engine::Server, true) {}
    std::string Count(const std::string& table, const std::string& where = "") const {
        return testsupport::QueryRows(db.ConnectionString(),
                                      "select count(*) from " + table + (where.empty() ? "" : " where " + where))
            .at(0)
            .at(0);
    }
    std::vector<std::string> Arguments(const std::string& prefix, int fromDaysAgo,
                                       const std::string& serverEntry = "") const {
        return {"--servidor", serverEntry.empty() ? db.ServerEntry() : serverEntry, "--usuario", user.Name(),
                "--cia", db.Company(), "--desde", IsoDaysAgo(fromDaysAgo), "--hasta", IsoDaysAgo(0),
                "--prefijo", prefix};
    }
    Environment WithPassword(const std::string& password) const {
        Environment environment = winetest::WineEnvironment();
        environment["TALVORA_CLAVE"] = password;
        return environment;
    }
    Result Run(const std::vector<std::string>& arguments, const Environment& environment) const {
        return testprocess::Run(winetest::WindowsCommand("contabilizar-contado.exe", arguments), environment,
                                kRunCeiling);
    }
};

class WineCli : public testing::Test {
protected:
    void SetUp() override {
        TALVORA_REQUIRE_WINDOWS_PROGRAMS();
        TALVORA_REQUIRE_FIREBIRD();
    }
};

// The journal in the database, the dates in the regional settings' picture
// (Wine's es-CO: d/M/yyyy), then the message of a run that finds nothing.
TEST_F(WineCli, PostsThenFindsNothingLeft) {
    Company company;
    const Result first = company.Run(company.Arguments("FV", 3), company.WithPassword(company.user.Password()));
    ASSERT_EQ(first.exitCode, 0) << Describe(first);
    EXPECT_EQ(Lines(first.out), "Facturas contabilizadas: 5.\n");
    EXPECT_EQ(company.Count("facturas", "contabilizada = 'S' and prefijo = 'FV' and nit = '222222222'"), "5");
    EXPECT_EQ(company.Count("movimientos"), "10");

    const Result again = company.Run(company.Arguments("FV", 3), company.WithPassword(company.user.Password()));
    EXPECT_EQ(again.exitCode, 1) << Describe(again);
    EXPECT_EQ(Lines(again.out), "No se pudo contabilizar las facturas.\n");
    EXPECT_EQ(company.Count("movimientos"), "10");
}

TEST_F(WineCli, SendsTheDatesInTheRegionalPicture) {
    Company company;
    testsupport::RecordPostingArguments(company.db);
    auto arguments = company.Arguments("FV", 0);
    arguments.at(7) = "2024-03-01";
    arguments.at(9) = "2024-12-31";
    const Result r = company.Run(arguments, company.WithPassword(company.user.Password()));
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_EQ(testsupport::RecordedPostingArguments(company.db),
              (testsupport::Rows{{"1/3/2024", "31/12/2024", "FV"}}));
}

// Ctrl+C reaches a console program under Wine as SIGINT reaches Wine: the
// documented code and words, the posting cancelled.
TEST_F(WineCli, CtrlCDuringASlowPostingPostsNothing) {
    Company company;
    company.SlowDownPosting(120);
    testprocess::Background run(winetest::WindowsCommand("contabilizar-contado.exe", company.Arguments("FV", 3)),
                                company.WithPassword(company.user.Password()));
    // The client library under Wine is Linux's: the server sees the Unix pid.
    ASSERT_TRUE(company.WaitForRunningPosting(std::chrono::seconds(60), run.Pid())) << run.Output();
    kill(run.Pid(), SIGINT);
    const auto exitCode = run.Wait(kCancelCeiling);
    ASSERT_TRUE(exitCode.has_value()) << "Ctrl+C did not end it\n" << run.Output();
    EXPECT_EQ(*exitCode, 130) << run.Output();
    EXPECT_NE(run.Output().find("Ejecuci\xC3\xB3n interrumpida (SIGINT)"), std::string::npos) << run.Output();
    EXPECT_NE(run.Output().find("No se contabiliz\xC3\xB3 nada."), std::string::npos) << run.Output();
    EXPECT_EQ(company.Count("facturas", "contabilizada = 'S'"), "0");
    EXPECT_EQ(company.Count("comprobantes"), "0");
}

// The procedure's exception, accents and all, on the console in its code page
// (the program sets UTF-8), the server's words exactly as raised.
TEST_F(WineCli, AnExceptionWithAccentsIsShownAsRaised) {
    Company company;
    testsupport::RaiseFromPosting(company.db);
    const std::string text = "Per\xC3\xADodo cerrado: a\xC3\xB1o 2024 \xE2\x80\x94 compa\xC3\xB1\xC3\xAD" "a";
    testsupport::RaisedText(company.db, text);
    const Result r = company.Run(company.Arguments("FV", 3), company.WithPassword(company.user.Password()));
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(Lines(r.err).find("\n-" + text + "\n"), std::string::npos) << r.err;
}

TEST_F(WineCli, AWrongPasswordExitsTwoWithoutShowingIt) {
    Company company;
    const std::string wrong = "NoEsLaClave-7";
    const Result r = company.Run(company.Arguments("FV", 3), company.WithPassword(wrong));
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("SQL Server Error: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("user name and password are not defined"), std::string::npos) << r.err;
    EXPECT_EQ((r.out + r.err).find(wrong), std::string::npos);
    EXPECT_EQ(company.Count("facturas", "contabilizada = 'S'"), "0");
}

TEST_F(WineCli, PastTheTimeLimitTheRunIsCancelledAndNothingIsPosted) {
    Company company;
    company.SlowDownPosting(120);
    auto arguments = company.Arguments("FV", 3);
    arguments.insert(arguments.end(), {"--limite", "2"});
    const auto started = Clock::now();
    const Result r = company.Run(arguments, company.WithPassword(company.user.Password()));
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(2) + kCancelCeiling) << Describe(r);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("Se pas\xC3\xB3 el l\xC3\xADmite de 2 segundos (--limite): se cancel\xC3\xB3 la ejecuci\xC3\xB3n."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("No se contabiliz\xC3\xB3 nada."), std::string::npos) << r.err;
    EXPECT_EQ(company.Count("facturas", "contabilizada = 'S'"), "0");
    EXPECT_EQ(company.Count("comprobantes"), "0");
}

// The link goes while the server commits: the outcome is unknown, and the
// program must not say that nothing was posted.
TEST_F(WineCli, ALinkLostDuringTheCommitLeavesTheOutcomeUnknown) {
    Company company;
    company.SlowDownCommit(8);
    TcpRelay relay = TcpRelay::InFrontOfTestServer();
    relay.Start();
    testprocess::Background run(
        winetest::WindowsCommand("contabilizar-contado.exe",
                                 company.Arguments("FV", 3, relay.ServerEntry(company.db.RootDir()))),
        company.WithPassword(company.user.Password()));
    ASSERT_TRUE(company.WaitForSlowCommit(std::chrono::seconds(60))) << run.Output();
    relay.Stop();
    const auto exitCode = run.Wait(kCancelCeiling);
    ASSERT_TRUE(exitCode.has_value()) << "the lost link did not end it\n" << run.Output();
    EXPECT_EQ(*exitCode, 2) << run.Output();
    EXPECT_NE(run.Output().find("Se perdi\xC3\xB3 la conexi\xC3\xB3n despu\xC3\xA9s de pedir la confirmaci\xC3\xB3n: la "
                                "contabilizaci\xC3\xB3n puede haberse hecho o no. Compru\xC3\xA9" "belo antes de "
                                "repetirla."),
              std::string::npos)
        << run.Output();
    EXPECT_EQ(run.Output().find("No se contabiliz\xC3\xB3 nada."), std::string::npos) << run.Output();
}

// A password file given by its Windows path.
TEST_F(WineCli, ThePasswordFromAFile) {
    Company company;
    testsupport::TempFolder folder;
    const std::string path = folder.Write("clave.txt", company.user.Password() + "\r\n");
    std::filesystem::permissions(path, std::filesystem::perms(0600));
    auto arguments = company.Arguments("ZZ", 0);
    arguments.insert(arguments.end(), {"--clave-archivo", winetest::WindowsPath(path)});
    const Result r = company.Run(arguments, company.WithPassword("not-the-password"));
    EXPECT_EQ(r.exitCode, 1) << Describe(r);  // logged in; nothing of ZZ to post
    EXPECT_EQ(Lines(r.out), "No se pudo contabilizar las facturas.\n");
    EXPECT_EQ((r.out + r.err).find(company.user.Password()), std::string::npos);
}

// A server that accepts the link and never answers: given up at the connect
// time-out (20 s) with the client's words.
TEST(WineCliSlow, AServerThatNeverAnswersIsGivenUpAtTheConnectTimeout) {
    TALVORA_REQUIRE_WINDOWS_PROGRAMS();
    TcpRelay silent("127.0.0.1", 1);
    silent.Freeze();
    silent.Start();
    Environment environment = winetest::WineEnvironment();
    environment["TALVORA_CLAVE"] = "x";
    const auto started = Clock::now();
    const Result r = testprocess::Run(
        winetest::WindowsCommand("contabilizar-contado.exe",
                                 {"-s", silent.ServerEntry("/srv/talvora"), "-u", "ana",
                                  "-c", "01"}),
        environment, kRunCeiling);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(20) + kCancelCeiling) << Describe(r);
    EXPECT_GE(Clock::now() - started, std::chrono::seconds(19)) << Describe(r);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("connect time-out: the server did not answer within 20 seconds"), std::string::npos)
        << r.err;
}

} // namespace
