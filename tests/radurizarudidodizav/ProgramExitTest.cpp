// The built program as a process on a display of its own: however the user
// closes the main window, the process ends with exit code 0.
#include "tests/support/ChildProcess.h"
#include "tests/cli/ProgramUnderTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

// The main window's title, which xdotool searches for by name.
const std::string mainCaption = "Contabilizar ventas de contado";

struct Closing {
    const char* name;
    // When true, the test points TALVORA_REGISTRY at a file that is never written.
    bool registryMissing; // the start-up box comes first and is answered with Enter
    std::vector<std::vector<std::string>> steps; // xdotool commands; "{id}" is the main window
    // When true, the program must still be running 300 ms after the first step.
    bool firstStepKeepsItOpen = false;
};

// Makes gtest print a parameter by its name instead of its bytes.
void PrintTo(const Closing& closing, std::ostream* out) {
    *out << closing.name;
}

class ProgramExit : public testing::TestWithParam<Closing> {
protected:
    void SetUp() override {
        xvfb_ = testprocess::FindOnPath("Xvfb");
        xdotool_ = testprocess::FindOnPath("xdotool");
        // FAIL() returns from SetUp, so under CI the skip is never reached and the missing tool
        // counts as a failure.
        if (!xvfb_ || !xdotool_) {
            const char* why = "Xvfb or xdotool is not installed";
            if (testsupport::RunningUnderCi())
                FAIL() << why;
            GTEST_SKIP() << why << " (a failure when CI=true)";
        }
    }

    std::optional<std::string> xvfb_;
    std::optional<std::string> xdotool_;
};

TEST_P(ProgramExit, EndsWithCodeZero) {
    const Closing& closing = GetParam();
    testsupport::TempFolder installation;
    const std::string hive = closing.registryMissing
                                 ? installation.Path() + "/missing.reg"
                                 : installation.WriteInstallation("localhost\r\n");
    e2e::VirtualDisplay display(*xvfb_, *xdotool_);
    testprocess::Background program(
        {testprocess::ProgramPath("TALVORA_SHELL_PROGRAM", TALVORA_WINDOW_PROGRAM)},
        {{"DISPLAY", display.Name()},
         {"TALVORA_REGISTRY", hive},
         {"QT_QPA_PLATFORM", std::nullopt}});

    if (closing.registryMissing) {
        // The only window expected for the program's pid at this point is the start-up box.
        const auto box = display.WaitForWindow({"--pid", std::to_string(program.Pid())}, 30);
        ASSERT_TRUE(box.has_value()) << "no box appeared\n" << program.Output();
        // The box comes before the main window.
        EXPECT_FALSE(display.WaitForWindow({"--name", mainCaption}, 1).has_value());
        ASSERT_EQ(display.Xdotool({"windowfocus", "--sync", *box}).exitCode, 0);
        ASSERT_EQ(display.Xdotool({"key", "Return"}).exitCode, 0);
    }
    const auto id = display.WaitForWindow({"--name", mainCaption}, 30);
    ASSERT_TRUE(id.has_value()) << "no main window appeared\n" << program.Output();
    ASSERT_EQ(display.Xdotool({"windowfocus", "--sync", *id}).exitCode, 0);

    for (std::size_t i = 0; i < closing.steps.size(); ++i) {
        // A copy, because "{id}" is replaced per run. With "{id}" in place, mousemove --window
        // makes 269, 229 relative to the main window: the band's top is 255 - 52 = 203, so the
        // pointer lands 26 below it and 32 right of the button's left edge at 237.
        std::vector<std::string> step = closing.steps[i];
        for (std::string& argument : step)
            if (argument == "{id}")
                argument = *id;
        const auto r = display.Xdotool(step);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Gives the program time to react before the next step or the running check.
        std::this_thread::sleep_for(300ms);
        if (i == 0 && closing.firstStepKeepsItOpen) {
            EXPECT_TRUE(program.Running()) << "the first step closed the window";
        }
    }

    // Only a normal exit gives a code; a signal yields -1 and fails the comparison with 0.
    const auto exitCode = program.Wait(20s);
    ASSERT_TRUE(exitCode.has_value()) << "the program is still running\n" << program.Output();
    EXPECT_EQ(*exitCode, 0) << program.Output();
}

// SpeedButton2 lies at 237, 1 in Panel1, the bottom band 52 high of a 255 high client area.
INSTANTIATE_TEST_SUITE_P(
    Closings, ProgramExit,
    testing::Values(Closing{"Esc", false, {{"key", "Escape"}}},
                    Closing{"ShiftEscIgnoredThenEsc",
                            false,
                            {{"key", "shift+Escape"}, {"key", "Escape"}},
                            true},
                    Closing{"CancelButton",
                            false,
                            {{"mousemove", "--window", "{id}", "269", "229"}, {"click", "1"}}},
                    Closing{"EscAfterTheStartUpBox", true, {{"key", "Escape"}}}),
    [](const testing::TestParamInfo<Closing>& info) { return std::string(info.param.name); });

} // namespace
