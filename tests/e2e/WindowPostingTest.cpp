// The program as a user runs it: its window on a display of its own, its own
// registry hive and server list pointing at a throwaway database on the
// server, credentials typed with xdotool, Tab out of the company field, F2.
#include "tests/support/ChildProcess.h"
#include "tests/cli/ProgramUnderTest.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/support/FixtureCompany.h"
#include "tests/support/RecordingProcedure.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TcpRelay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string Program() {
    return testprocess::ProgramPath("TALVORA_E2E_PROGRAM", TALVORA_WINDOW_PROGRAM);
}

// A box after a failed call ignores keys for its first half second: a user
// reads it before answering.
constexpr auto kReadingTheBox = 700ms;

class WindowEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        TALVORA_REQUIRE_FIREBIRD();
        xvfb_ = testprocess::FindOnPath("Xvfb");
        xdotool_ = testprocess::FindOnPath("xdotool");
        if (!xvfb_ || !xdotool_) {
            const char* why = "Xvfb or xdotool is not installed";
            if (testsupport::RunningUnderCi()) FAIL() << why;
            GTEST_SKIP() << why << " (a failure when CI=true)";
        }
    }

    void Keys(const e2e::VirtualDisplay& display, const std::vector<std::string>& keys) {
        std::vector<std::string> arguments{"key", "--delay", "150"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        const auto r = display.Xdotool(arguments);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    void Type(const e2e::VirtualDisplay& display, const std::string& text) {
        const auto r = display.Xdotool({"type", "--delay", "60", text});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // The program on `display`, with a hive and server list of its own naming
    // the company's server entry, under a day-first locale.
    std::unique_ptr<testprocess::Background> Start(const e2e::VirtualDisplay& display,
                                  const testsupport::FixtureCompany& company,
                                  const std::string& serverEntry = "") {
        const std::string hive = installation_.WriteInstallation(
            (serverEntry.empty() ? company.db.ServerEntry() : serverEntry) + "\r\n");
        auto window = std::make_unique<testprocess::Background>(
            std::vector<std::string>{Program()}, testprocess::Environment{{"DISPLAY", display.Name()},
                                                      {"TALVORA_REGISTRY", hive},
                                                      {"QT_QPA_PLATFORM", std::nullopt},
                                                      {"LC_ALL", std::nullopt},
                                                      {"LC_TIME", "es_CO.UTF-8"},
                                                      {"LANG", "C.UTF-8"}});
        const auto id = display.WaitForWindow(window->Pid(), 30);
        EXPECT_TRUE(id.has_value()) << "no window appeared\n" << window->Output();
        if (id) {
            EXPECT_EQ(display.Xdotool({"windowfocus", "--sync", *id}).exitCode, 0);
        }
        return window;
    }

    // The window ended with code 0 and today's two cash invoices of FV are
    // posted and committed.
    void ExpectTodaysCashInvoicesPosted(const e2e::VirtualDisplay& display,
                                        testprocess::Background& window,
                                        const testsupport::FixtureCompany& company) {
        const auto exitCode = window.Wait(60s);
        if (exitCode != 0) {
            const std::string shot = ::testing::TempDir() + "talvora-e2e-failure.png";
            display.Screenshot(shot);
            ADD_FAILURE() << "the window did not end with code 0 (screenshot " << shot << ")\n"
                          << window.Output();
            return;
        }
        const std::string database = company.db.ConnectionString();
        const auto posted = testsupport::QueryRows(
            database, "select f.prefijo, f.numero from facturas f where f.contabilizada = 'S' "
                      "order by f.numero");
        EXPECT_EQ(posted, (testsupport::Rows{{"FV", "1006"}, {"FV", "1007"}}));
        // Firebird 4 sums NUMERIC(15,2) as NUMERIC(38,2), which a Firebird 3
        // client cannot read: the casts keep this check readable by both.
        const auto entries = testsupport::QueryRows(
            database, "select c.numero, cast(sum(m.debito) as numeric(18,2)), "
                      "cast(sum(m.credito) as numeric(18,2)) from comprobantes c "
                      "join movimientos m on m.comprobante = c.id group by c.numero order by c.numero");
        EXPECT_EQ(entries, (testsupport::Rows{{"1006", "72800.00", "72800.00"},
                                              {"1007", "5400.00", "5400.00"}}));
    }

    // Prefix FV and the credentials typed, then out of the company field,
    // which connects. The focus starts in the start date; Tab follows the
    // stored tab order: prefix, end date, server list, user name, password,
    // company.
    void TypeCredentials(const e2e::VirtualDisplay& display,
                         const testsupport::FixtureCompany& company) {
        Keys(display, {"Tab"});
        Type(display, "FV");
        Keys(display, {"Tab", "Tab", "Tab"});
        Type(display, company.user.Name());
        Keys(display, {"Tab"});
        Type(display, company.user.Password());
        Keys(display, {"Tab"});
        Type(display, company.db.Company());
        Keys(display, {"Tab"});
    }

    // True once the program holds an attachment to the company database.
    static bool WaitForAttachment(const testsupport::FixtureCompany& company) {
        for (int i = 0; i < 150; ++i) {
            const auto rows = testsupport::QueryRows(
                company.db.ConnectionString(),
                "select count(*) from mon$attachments where mon$remote_process "
                "containing 'radurizarudidodizav'");
            if (rows.at(0).at(0) != "0")
                return true;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }

    // F2 pressed until the posting runs, has posted or the window ended.
    void PressF2UntilTaken(const e2e::VirtualDisplay& display, testprocess::Background& window,
                           const testsupport::FixtureCompany& company) {
        for (int press = 0; press < 30; ++press) {
            Keys(display, {"F2"});
            for (int look = 0; look < 5; ++look) {
                if (!window.Running() || company.WaitForRunningPosting(0s, window.Pid()) ||
                    Posted(company) != "0")
                    return;
                std::this_thread::sleep_for(200ms);
            }
        }
        ADD_FAILURE() << "F2 never started the posting\n" << window.Output();
    }

    static std::string Posted(const testsupport::FixtureCompany& company) {
        return testsupport::QueryRows(company.db.ConnectionString(),
                                      "select count(*) from comprobantes")
            .at(0)
            .at(0);
    }

    std::optional<std::string> xvfb_;
    std::optional<std::string> xdotool_;
    testsupport::TempFolder installation_;
};

TEST_F(WindowEndToEnd, CredentialsTabAndF2PostAndEndWithCodeZero) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);
    const auto window = Start(display, company);

    TypeCredentials(display, company);
    // F2 once connected (one typed during the connect would be kept for after it).
    ASSERT_TRUE(WaitForAttachment(company)) << window->Output();
    PressF2UntilTaken(display, *window, company);

    ExpectTodaysCashInvoicesPosted(display, *window, company);
}

// A fast typist on a slow network: Tab out of the company field, then Tab, FV
// and F2 within a fraction of a second, while the server's first answer is
// held back. The keys act after the connect, which takes one link.
TEST_F(WindowEndToEnd, KeysTypedDuringTheConnectPostThePrefixTyped) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    TcpRelay relay = TcpRelay::InFrontOfTestServer();
    relay.DelayFirstAnswer(1500ms);
    relay.Start();
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);
    const auto window = Start(display, company,
                              relay.ServerEntry(company.db.RootDir()));
    Keys(display, {"Tab", "Tab", "Tab", "Tab"}); // to the user name, the prefix left empty
    Type(display, company.user.Name());
    Keys(display, {"Tab"});
    Type(display, company.user.Password());
    Keys(display, {"Tab"});
    Type(display, company.db.Company());
    const auto r = display.Xdotool({"key", "--delay", "30", "Tab", "Tab", "F", "V", "F2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    ExpectTodaysCashInvoicesPosted(display, *window, company);
    EXPECT_EQ(relay.LinksAccepted(), 1);
}

// After the error box the main window is active again: the keyboard alone
// corrects the password, and leaving the company field connects.
TEST_F(WindowEndToEnd, AWrongPasswordIsCorrectedWithTheKeyboardAfterItsErrorBox) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);
    const auto window = Start(display, company);

    Keys(display, {"Tab"});
    Type(display, "FV");
    Keys(display, {"Tab", "Tab", "Tab"});
    Type(display, company.user.Name());
    Keys(display, {"Tab"});
    Type(display, "not-" + company.user.Password());
    Keys(display, {"Tab"});
    Type(display, company.db.Company());
    Keys(display, {"Tab"});
    const auto box = display.WaitForWindow({"--name", "ventas contado por NIT"}, 30);
    ASSERT_TRUE(box.has_value()) << "no error box appeared\n" << window->Output();
    std::this_thread::sleep_for(kReadingTheBox);
    Keys(display, {"Return"});

    // The focus is back in the start date: on to the password, then out of
    // the company field again.
    Keys(display, {"Tab", "Tab", "Tab", "Tab", "Tab", "ctrl+a"});
    Type(display, company.user.Password());
    Keys(display, {"Tab", "Tab"});
    ASSERT_TRUE(WaitForAttachment(company)) << window->Output();
    PressF2UntilTaken(display, *window, company);

    ExpectTodaysCashInvoicesPosted(display, *window, company);
}

// With no locale at all (env -i) or the C locale, the dates the window sends
// are in the default picture m/d/yy: today, as leaving the company field set them.
class WindowWithoutLocale : public WindowEndToEnd,
                            public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(WindowWithoutLocale, SendsTheDatesInTheDefaultPicture) {
    testsupport::FixtureCompany company(testsupport::Engine::Server);
    testsupport::RecordPostingArguments(company.db);
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);
    const std::string hive = installation_.WriteInstallation(company.db.ServerEntry() + "\r\n");
    std::vector<std::string> argv =
        testprocess::WithEmptyEnvironment({"DISPLAY=" + display.Name(), "TALVORA_REGISTRY=" + hive});
    argv.insert(argv.end(), GetParam().begin(), GetParam().end());
    argv.push_back(Program());
    testprocess::Background window(argv, {});
    const auto id = display.WaitForWindow(window.Pid(), 30);
    ASSERT_TRUE(id.has_value()) << "no window appeared\n" << window.Output();
    ASSERT_EQ(display.Xdotool({"windowfocus", "--sync", *id}).exitCode, 0);

    TypeCredentials(display, company);
    ASSERT_TRUE(WaitForAttachment(company)) << window.Output();
    PressF2UntilTaken(display, window, company);
    EXPECT_EQ(window.Wait(60s), 0) << window.Output();

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string today = std::to_string(local.tm_mon + 1) + "/" +
                              std::to_string(local.tm_mday) + "/" +
                              std::to_string(100 + local.tm_year % 100).substr(1);
    EXPECT_EQ(testsupport::RecordedPostingArguments(company.db),
              (testsupport::Rows{{today, today, "FV"}}));
}

INSTANTIATE_TEST_SUITE_P(Locales, WindowWithoutLocale,
                         testing::Values(std::vector<std::string>{},
                                         std::vector<std::string>{"LANG=C.UTF-8"}),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "NoVariable" : "LangCUtf8");
                         });

// Bounds are behaviours: a cancel is back within 10 s; the ceilings are generous.
constexpr auto kCancelCeiling = 15s;

TEST_F(WindowEndToEnd, EscDuringASlowPostingShowsTheErrorBoxAndARetryPostsOnce) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    company.SlowDownPosting(120);
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);
    const auto window = Start(display, company);
    TypeCredentials(display, company);
    ASSERT_TRUE(WaitForAttachment(company)) << window->Output();
    PressF2UntilTaken(display, *window, company);
    ASSERT_TRUE(company.WaitForRunningPosting(30s, window->Pid())) << window->Output();

    const auto pressed = std::chrono::steady_clock::now();
    Keys(display, {"Escape"});
    const auto box = display.WaitForWindow({"--name", "ventas contado por NIT"}, 30);
    ASSERT_TRUE(box.has_value()) << "no error box appeared\n" << window->Output();
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, kCancelCeiling);
    EXPECT_TRUE(window->Running()); // the Esc did not also close the window
    EXPECT_EQ(Posted(company), "0");

    company.SlowDownPosting(0);
    std::this_thread::sleep_for(kReadingTheBox);
    Keys(display, {"Return", "F2"});
    ExpectTodaysCashInvoicesPosted(display, *window, company);
}

// Esc held down or hit again and again: the first cancels, the rest neither
// answer the error box nor close the window.
TEST_F(WindowEndToEnd, ABurstOfEscsCancelsOnceAndLeavesTheErrorBoxUp) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    company.SlowDownPosting(120);
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);
    const auto window = Start(display, company);
    TypeCredentials(display, company);
    ASSERT_TRUE(WaitForAttachment(company)) << window->Output();
    PressF2UntilTaken(display, *window, company);
    ASSERT_TRUE(company.WaitForRunningPosting(30s, window->Pid())) << window->Output();

    std::vector<std::string> escs{"key", "--delay", "12"};
    escs.insert(escs.end(), 30, "Escape");
    ASSERT_EQ(display.Xdotool(escs).exitCode, 0);
    ASSERT_TRUE(display.WaitForWindow({"--name", "ventas contado por NIT"}, 30).has_value())
        << "no error box appeared\n" << window->Output();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(display.WaitForWindow({"--name", "ventas contado por NIT"}, 1).has_value())
        << "the error box went unseen";
    EXPECT_TRUE(window->Running());
    EXPECT_EQ(Posted(company), "0");

    company.SlowDownPosting(0);
    std::this_thread::sleep_for(kReadingTheBox);
    Keys(display, {"Return", "F2"});
    ExpectTodaysCashInvoicesPosted(display, *window, company);
}

// Esc at a human pace, or held down, during a slow posting: the first
// cancels; the box that says so stays up and the window stays, until a key
// pressed once the box has been seen answers it.
class WindowEscAtHumanPace : public WindowEndToEnd,
                             public testing::WithParamInterface<const char*> {};

TEST_P(WindowEscAtHumanPace, TheCancelsBoxIsSeenAndTheWindowStays) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    company.SlowDownPosting(120);
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);
    const auto window = Start(display, company);
    TypeCredentials(display, company);
    ASSERT_TRUE(WaitForAttachment(company)) << window->Output();
    PressF2UntilTaken(display, *window, company);
    ASSERT_TRUE(company.WaitForRunningPosting(30s, window->Pid())) << window->Output();

    if (std::string(GetParam()) == "held") {
        ASSERT_EQ(display.Xdotool({"keydown", "Escape"}).exitCode, 0);
        std::this_thread::sleep_for(1500ms);
        ASSERT_EQ(display.Xdotool({"keyup", "Escape"}).exitCode, 0);
    } else {
        // Until well after the box is up, however long the cancel takes.
        std::vector<std::string> escs{"key", "--delay", "300"};
        escs.insert(escs.end(), 10, "Escape");
        ASSERT_EQ(display.Xdotool(escs).exitCode, 0);
    }
    ASSERT_TRUE(display.WaitForWindow({"--name", "ventas contado por NIT"}, 30).has_value())
        << "no error box appeared\n" << window->Output();
    std::this_thread::sleep_for(1s);
    const std::string shot = ::testing::TempDir() + "talvora-e2e-esc.png";
    display.Screenshot(shot);
    EXPECT_TRUE(display.WaitForWindow({"--name", "ventas contado por NIT"}, 1).has_value())
        << "the error box went unseen (screenshot " << shot << ")";
    ASSERT_TRUE(window->Running()) << "the window closed (screenshot " << shot << ")";
    EXPECT_EQ(Posted(company), "0");

    company.SlowDownPosting(0);
    Keys(display, {"Return"});
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(window->Running()) << "Enter closed the window too, exit "
                                   << window->Wait(5s).value_or(-99) << "\n" << window->Output();
    Keys(display, {"F2"});
    ExpectTodaysCashInvoicesPosted(display, *window, company);
}

INSTANTIATE_TEST_SUITE_P(Escs, WindowEscAtHumanPace, testing::Values("every300ms", "held"));

TEST_F(WindowEndToEnd, SigtermEndsAConnectedIdleWindow) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);
    const auto window = Start(display, company);
    TypeCredentials(display, company);
    ASSERT_TRUE(WaitForAttachment(company)) << window->Output();

    kill(window->Pid(), SIGTERM);
    const auto exitCode = window->Wait(kCancelCeiling);
    ASSERT_TRUE(exitCode.has_value()) << "SIGTERM did not end the window\n" << window->Output();
    EXPECT_EQ(*exitCode, 0);
}

TEST_F(WindowEndToEnd, SigtermEndsAWindowInTheMiddleOfAFrozenPosting) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    company.SlowDownPosting(8);
    TcpRelay relay = TcpRelay::InFrontOfTestServer();
    relay.Start();
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);
    const auto window = Start(display, company,
                              relay.ServerEntry(company.db.RootDir()));
    TypeCredentials(display, company);
    ASSERT_TRUE(WaitForAttachment(company)) << window->Output();
    PressF2UntilTaken(display, *window, company);
    ASSERT_TRUE(company.WaitForRunningPosting(30s, window->Pid())) << window->Output();
    relay.Freeze();

    kill(window->Pid(), SIGTERM);
    const auto exitCode = window->Wait(kCancelCeiling);
    ASSERT_TRUE(exitCode.has_value()) << "SIGTERM did not end the window\n" << window->Output();
    EXPECT_EQ(*exitCode, 0);
    EXPECT_EQ(Posted(company), "0");
}

// A connected, idle window whose link freezes: Esc closes it and the
// process ends, its disconnect given up after a few seconds (a signal ends
// the window the same way).
TEST_F(WindowEndToEnd, AnIdleWindowOnAFrozenLinkEndsByEsc) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    TcpRelay relay = TcpRelay::InFrontOfTestServer();
    relay.Start();
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);
    const auto window = Start(display, company,
                              relay.ServerEntry(company.db.RootDir()));
    TypeCredentials(display, company);
    ASSERT_TRUE(WaitForAttachment(company)) << window->Output();
    relay.Freeze();
    Keys(display, {"Escape"});
    const auto exitCode = window->Wait(kCancelCeiling);
    ASSERT_TRUE(exitCode.has_value()) << "the window's process did not end\n" << window->Output();
    EXPECT_EQ(*exitCode, 0);
}

// A connect through a link that stalls: the relay accepts and forwards
// nothing (silent) or stops after some of the server's answers, in the
// middle of the login. The client library's attach stays blocked on it.
class WindowStalledConnect : public WindowEndToEnd {
protected:
    static constexpr int kSilent = -1;
    // Behaviour, not speed: at once, against for ever or the 20 s time-out.
    static constexpr auto kEndCeiling = 3s;

    std::string Stalled(int answers) {
        const testsupport::ServerAddress server = testsupport::TestServerAddress();
        auto relay = std::make_unique<TcpRelay>(server.host, server.port);
        if (answers == kSilent)
            relay->Freeze();
        else
            relay->StallAfterAnswers(answers);
        relay->Start();
        relays_.push_back(std::move(relay));
        return relays_.back()->ServerEntry(company_->db.RootDir());
    }

    // The window's connect has reached the last relay (a slow start, under a
    // sanitizer say, must not turn Esc into closing the window).
    bool ConnectReachedTheRelay() const {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (relays_.back()->LinksAccepted() == 0) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    // The window ended with code 0 within the ceiling after `from`.
    void ExpectEndedAtOnce(testprocess::Background& window, std::chrono::steady_clock::time_point from) {
        const auto exitCode = window.Wait(30s);
        const auto took = std::chrono::steady_clock::now() - from;
        ASSERT_TRUE(exitCode.has_value()) << "the process did not end\n" << window.Output();
        EXPECT_EQ(*exitCode, 0) << window.Output();
        EXPECT_LT(took, kEndCeiling)
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n"
            << window.Output();
    }

    void SetUp() override {
        WindowEndToEnd::SetUp();
        if (!IsSkipped() && !HasFailure())
            company_ = std::make_unique<testsupport::FixtureCompany>(testsupport::Engine::Server, true);
    }

    std::unique_ptr<testsupport::FixtureCompany> company_;
    std::vector<std::unique_ptr<TcpRelay>> relays_;
};

// SIGTERM, SIGINT and SIGHUP during a connect cancel it and close the window,
// as they do during a posting.
TEST_F(WindowStalledConnect, ASignalDuringTheConnectClosesTheWindow) {
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);  // one window after the other
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const auto window = Start(display, *company_, Stalled(kSilent));
        TypeCredentials(display, *company_);
        ASSERT_TRUE(ConnectReachedTheRelay()) << window->Output();
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(window->Running()) << window->Output();
        const auto sent = std::chrono::steady_clock::now();
        kill(window->Pid(), signal);
        ExpectEndedAtOnce(*window, sent);
    }
}

// Esc gives the connect up; closing the window afterwards ends the process,
// whatever state the abandoned attach is in.
TEST_F(WindowStalledConnect, ClosingAfterAnAbandonedConnectEndsTheProcess) {
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);  // one window after the other
    for (const int answers : {kSilent, 1, 3}) {
        SCOPED_TRACE(answers == kSilent ? "silent" : "after " + std::to_string(answers) + " answers");
        const auto window = Start(display, *company_, Stalled(answers));
        TypeCredentials(display, *company_);
        ASSERT_TRUE(ConnectReachedTheRelay()) << window->Output();
        std::this_thread::sleep_for(1s);
        Keys(display, {"Escape"});
        const auto box = display.WaitForWindow({"--name", "ventas contado por NIT"}, 30);
        ASSERT_TRUE(box.has_value()) << "no box after Esc\n" << window->Output();
        std::this_thread::sleep_for(kReadingTheBox);
        Keys(display, {"Return"});
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(window->Running()) << window->Output();
        const auto closed = std::chrono::steady_clock::now();
        Keys(display, {"Escape"});
        ExpectEndedAtOnce(*window, closed);
    }
}

TEST_F(WindowStalledConnect, ClosingAfterTheTimeOutBoxEndsTheProcess) {
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);
    const auto window = Start(display, *company_, Stalled(1));
    TypeCredentials(display, *company_);
    const auto box = display.WaitForWindow({"--name", "ventas contado por NIT"}, 45);
    ASSERT_TRUE(box.has_value()) << "no time-out box\n" << window->Output();
    std::this_thread::sleep_for(kReadingTheBox);
    Keys(display, {"Return"});
    std::this_thread::sleep_for(500ms);
    const auto closed = std::chrono::steady_clock::now();
    Keys(display, {"Escape"});
    ExpectEndedAtOnce(*window, closed);
}

// While the abandoned attach is still blocked, the window connects to the
// list's other server and posts; it then ends as after any posting.
TEST_F(WindowStalledConnect, AnotherConnectPostsWhileTheAbandonedOneIsStillBlocked) {
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);
    const auto window =
        Start(display, *company_, Stalled(1) + "\r\n" + company_->db.ServerEntry());
    TypeCredentials(display, *company_);
    std::this_thread::sleep_for(2s);
    Keys(display, {"Escape"});
    const auto box = display.WaitForWindow({"--name", "ventas contado por NIT"}, 30);
    ASSERT_TRUE(box.has_value()) << "no box after Esc\n" << window->Output();
    std::this_thread::sleep_for(kReadingTheBox);
    Keys(display, {"Return"});
    // From the start date to the server list, the second entry, on to the
    // company field and out of it.
    Keys(display, {"Tab", "Tab", "Tab", "Down", "Tab", "Tab", "Tab", "Tab"});
    ASSERT_TRUE(WaitForAttachment(*company_)) << window->Output();
    PressF2UntilTaken(display, *window, *company_);
    ExpectTodaysCashInvoicesPosted(display, *window, *company_);
}

} // namespace
