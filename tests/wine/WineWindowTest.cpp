// radurizarudidodizav.exe as a Windows user runs it: under Wine on a display
// of the test's own, through the GDS32.DLL bridge to the real client, its
// installation key in Wine's registry naming a server list that points at a
// throwaway company database. Keys come from xdotool. Screenshots go to
// TALVORA_WINE_SHOTS (the build folder) for a person to look at.
#include "tests/support/ChildProcess.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/support/FixtureCompany.h"
#include "tests/support/RecordingProcedure.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TcpRelay.h"
#include "tests/wine/WindowsPrograms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kBox{"--name", "ventas contado por NIT"};
const std::vector<std::string> kWindow{"--name", "Contabilizar ventas de contado"};

std::string ShotPath(const std::string& name) {
    const char* folder = std::getenv("TALVORA_WINE_SHOTS");
    return std::string(folder && *folder ? folder : testing::TempDir().c_str()) + "/" + name;
}

class WineWindow : public testing::Test {
protected:
    void SetUp() override {
        TALVORA_REQUIRE_WINDOWS_PROGRAMS();
        TALVORA_REQUIRE_FIREBIRD();
        const auto xvfb = testprocess::FindOnPath("Xvfb");
        const auto xdotool = testprocess::FindOnPath("xdotool");
        if (!xvfb || !xdotool) {
            const char* why = "Xvfb or xdotool is not installed";
            if (testsupport::RunningUnderCi()) FAIL() << why;
            GTEST_SKIP() << why << " (a failure when CI=true)";
        }
        display_ = std::make_unique<e2e::VirtualDisplay>(*xvfb, *xdotool);
        // The prefix's desktop runs on the display of whoever started its
        // server: started again on this one, and stopped at the end.
        Wine({"--stop"});
    }
    // The key is left as the build's other tests expect it: absent.
    void TearDown() override {
        if (!display_) return;
        testprocess::Run(winetest::WineCommand({"reg", "delete", "HKLM\\Software\\KVT\\Talvora2018", "/f"}),
                         WindowEnvironment(), 120s);
        Wine({"--stop"});
    }

    void Wine(const std::vector<std::string>& arguments) const {
        const auto r = testprocess::Run(winetest::WineCommand(arguments), WindowEnvironment(), 120s);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    }
    testprocess::Environment WindowEnvironment() const {
        testprocess::Environment environment = winetest::WineEnvironment();
        environment["TALVORA_WINE_DISPLAY"] = display_->Name();
        return environment;
    }

    // The window with the server list `serverEntry` (the company's server
    // when empty), once it is up and has the keyboard.
    std::unique_ptr<testprocess::Background> Start(const testsupport::FixtureCompany& company,
                                                   const std::string& serverEntry = "") {
        installation_.Write("SERVIDORES.cfg", (serverEntry.empty() ? company.db.ServerEntry() : serverEntry) + "\r\n");
        Wine({"reg", "add", "HKLM\\Software\\KVT\\Talvora2018", "/v", "Directorio", "/t", "REG_SZ", "/d",
              winetest::WindowsPath(installation_.Path()), "/f"});
        auto window = std::make_unique<testprocess::Background>(
            winetest::WindowsCommand("radurizarudidodizav.exe", {}), WindowEnvironment());
        const auto id = display_->WaitForWindow(kWindow, 120);
        EXPECT_TRUE(id.has_value()) << "no window appeared\n" << window->Output();
        if (id) Activate(*id);
        return window;
    }

    // Without a window manager nothing activates a window for Wine: a click
    // on a spot of it that holds no field does, as the user's would.
    void Activate(const std::string& id) const {
        display_->Xdotool({"windowfocus", "--sync", id});
        display_->Xdotool({"mousemove", "--window", id, "12", "8", "click", "1"});
        std::this_thread::sleep_for(500ms);
    }

    void Keys(const std::vector<std::string>& keys, const char* delay = "150") const {
        std::vector<std::string> arguments{"key", "--delay", delay};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        const auto r = display_->Xdotool(arguments);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    void Type(const std::string& text) const {
        const auto r = display_->Xdotool({"type", "--delay", "60", text});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // Tab to the prefix, FV, on to the user name, the credentials and the
    // company, then out of the company field, which connects.
    void TypeCredentials(const testsupport::FixtureCompany& company, bool withPrefix = true) const {
        if (withPrefix) {
            Keys({"Tab"});
            Type("FV");
            Keys({"Tab", "Tab", "Tab"});
        } else {
            Keys({"Tab", "Tab", "Tab", "Tab"});
        }
        Type(company.user.Name());
        Keys({"Tab"});
        Type(company.user.Password());
        Keys({"Tab"});
        Type(company.db.Company());
    }

    // True once the window holds an attachment to the company database (the
    // client under Wine is Linux's: the server sees the Unix pid).
    static bool WaitForAttachment(const testsupport::FixtureCompany& company, int pid) {
        for (int i = 0; i < 300; ++i) {
            const auto rows = testsupport::QueryRows(
                company.db.ConnectionString(),
                "select count(*) from mon$attachments where mon$remote_pid = " + std::to_string(pid));
            if (rows.at(0).at(0) != "0") return true;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }

    static std::string Posted(const testsupport::FixtureCompany& company) {
        return testsupport::QueryRows(company.db.ConnectionString(), "select count(*) from comprobantes")
            .at(0)
            .at(0);
    }

    void ExpectTodaysCashInvoicesPosted(testprocess::Background& window,
                                        const testsupport::FixtureCompany& company) const {
        const auto exitCode = window.Wait(60s);
        if (exitCode != 0) {
            display_->Screenshot(ShotPath("wine-window-failure.png"));
            ADD_FAILURE() << "the window did not end with code 0\n" << window.Output();
            return;
        }
        EXPECT_EQ(testsupport::QueryRows(company.db.ConnectionString(),
                                         "select prefijo, numero from facturas where contabilizada = 'S' "
                                         "order by numero"),
                  (testsupport::Rows{{"FV", "1006"}, {"FV", "1007"}}));
        EXPECT_EQ(Posted(company), "2");
    }

    std::unique_ptr<e2e::VirtualDisplay> display_;
    testsupport::TempFolder installation_;
};

TEST_F(WineWindow, CredentialsTabAndF2PostAndTheWindowCloses) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    const auto window = Start(company);
    TypeCredentials(company);
    Keys({"Tab"});
    ASSERT_TRUE(WaitForAttachment(company, window->Pid())) << window->Output();
    Keys({"F2"});
    ExpectTodaysCashInvoicesPosted(*window, company);
}

// The procedure's exception, accents and all, in the error box: the
// screenshot is for a person to read; the window stays and Esc ends it.
TEST_F(WineWindow, AnExceptionWithAccentsInTheErrorBox) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    testsupport::RaiseFromPosting(company.db);
    testsupport::RaisedText(company.db,
                            "Per\xC3\xADodo cerrado: a\xC3\xB1o 2024 \xE2\x80\x94 compa\xC3\xB1\xC3\xAD" "a");
    const auto window = Start(company);
    TypeCredentials(company);
    Keys({"Tab"});
    ASSERT_TRUE(WaitForAttachment(company, window->Pid())) << window->Output();
    Keys({"F2"});
    const auto box = display_->WaitForWindow(kBox, 60);
    ASSERT_TRUE(box.has_value()) << "no error box\n" << window->Output();
    std::this_thread::sleep_for(1s);
    display_->Screenshot(ShotPath("wine-window-exception.png"));
    EXPECT_EQ(Posted(company), "0");
    Activate(*box);
    Keys({"Return"});
    const auto main = display_->WaitForWindow(kWindow, 30);
    ASSERT_TRUE(main.has_value());
    Activate(*main);
    Keys({"Escape"});
    EXPECT_EQ(window->Wait(60s), 0) << window->Output();
}

// Esc during a slow posting: the box, the window still up, nothing posted.
TEST_F(WineWindow, EscDuringASlowPostingShowsTheBoxAndPostsNothing) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    company.SlowDownPosting(120);
    const auto window = Start(company);
    TypeCredentials(company);
    Keys({"Tab"});
    ASSERT_TRUE(WaitForAttachment(company, window->Pid())) << window->Output();
    Keys({"F2"});
    ASSERT_TRUE(company.WaitForRunningPosting(60s, window->Pid())) << window->Output();
    const auto pressed = Clock::now();
    Keys({"Escape"});
    const auto box = display_->WaitForWindow(kBox, 60);
    ASSERT_TRUE(box.has_value()) << "no error box after Esc\n" << window->Output();
    EXPECT_LT(Clock::now() - pressed, 20s);
    EXPECT_TRUE(window->Running());
    EXPECT_EQ(Posted(company), "0");
    display_->Screenshot(ShotPath("wine-window-cancelled.png"));
}

// A slow network: Tab out of the company field, then Tab, FV and F2 at once
// while the server's first answer is held back; the keys act after the
// connect.
TEST_F(WineWindow, KeysTypedDuringASlowConnectAreHandledAfterIt) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    TcpRelay relay = TcpRelay::InFrontOfTestServer();
    relay.DelayFirstAnswer(3000ms);
    relay.Start();
    const auto window = Start(company, relay.ServerEntry(company.db.RootDir()));
    TypeCredentials(company, false);
    Keys({"Tab", "Tab", "F", "V", "F2"}, "30");
    ExpectTodaysCashInvoicesPosted(*window, company);
    EXPECT_EQ(relay.LinksAccepted(), 1);
}

// A link that stalls in the middle of the login: Esc gives the connect up,
// and closing the window then ends the process at once, although the
// bridge's thread is still blocked inside the Linux client.
TEST_F(WineWindow, ClosingAfterAnAbandonedConnectEndsTheProcess) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, true);
    TcpRelay relay = TcpRelay::InFrontOfTestServer();
    relay.StallAfterAnswers(1);
    relay.Start();
    const auto window = Start(company, relay.ServerEntry(company.db.RootDir()));
    TypeCredentials(company);
    Keys({"Tab"});
    std::this_thread::sleep_for(2s);
    Keys({"Escape"});
    const auto box = display_->WaitForWindow(kBox, 30);
    ASSERT_TRUE(box.has_value()) << "no box after Esc\n" << window->Output();
    Activate(*box);
    Keys({"Return"});
    const auto main = display_->WaitForWindow(kWindow, 30);
    ASSERT_TRUE(main.has_value());
    Activate(*main);
    ASSERT_TRUE(window->Running()) << window->Output();
    const auto closed = Clock::now();
    Keys({"Escape"});
    const auto exitCode = window->Wait(30s);
    const auto took = Clock::now() - closed;
    ASSERT_TRUE(exitCode.has_value()) << "the process did not end\n" << window->Output();
    // Behaviour, not speed: against for ever or the 20 s time-out. Any close
    // takes Wine about 2 s here.
    EXPECT_EQ(*exitCode, 0) << window->Output();
    EXPECT_LT(took, 10s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    std::printf("closed after the abandoned connect: ended in %lld ms, exit code %d\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                *exitCode);
}

} // namespace
