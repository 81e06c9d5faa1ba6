// The built program asked for its help: it prints the usage and ends with 0
// without a display, before Qt would look for one.
#include "tests/support/ChildProcess.h"
#include "tests/cli/ProgramUnderTest.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class ProgramUsage : public testing::TestWithParam<const char*> {};

TEST_P(ProgramUsage, PrintsItWithoutADisplay) {
    const testprocess::Result r = testprocess::Run(
        {testprocess::ProgramPath("TALVORA_SHELL_PROGRAM", TALVORA_WINDOW_PROGRAM), GetParam()},
        {{"DISPLAY", std::nullopt},
         {"WAYLAND_DISPLAY", std::nullopt},
         {"QT_QPA_PLATFORM", std::nullopt},
         {"TALVORA_REGISTRY", "/nonexistent/registry.reg"}},
        30s);
    ASSERT_FALSE(r.timedOut) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with("Modo de empleo: radurizarudidodizav [--maximized | --minimized]\n"))
        << r.out;
    for (const char* expected :
         {"      --maximized ", "      --minimized ", "TALVORA_REGISTRY", "/etc/talvora/registry.reg",
          "SERVIDORES.cfg", "HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018",
          "contabilizaci\xC3\xB3n"}) // UTF-8 on the terminal
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(Spellings, ProgramUsage, testing::Values("--help", "--ayuda", "-h"));

} // namespace
