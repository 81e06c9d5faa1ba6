// contabilizar-contado.exe under Wine: its help, its usage errors, and how far
// a run gets without the Firebird client, with the exit codes a script sees.
#include "ChildProcess.h"
#include "InstallKey.h"

#include "common/AnsiText.h"
#include "config/InstallDirectory.h"
#include "contabilizar-contado/CommandLine.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

const Arguments kServerGiven = {
    "--servidor", "localhost:C:\\datos\\01\\talvora.fdb", "--usuario", "SYSDBA", "--cia", "01"};
const std::vector<std::pair<std::string, std::string>> kPassword = {{"TALVORA_CLAVE", "clave"}};

std::string Program() {
    return wintest::ProgramFolder() + "\\contabilizar-contado.exe";
}

TEST(Program, HelpOnStandardOutput) {
    for (const char* option : {"--ayuda", "--help", "-h"}) {
        SCOPED_TRACE(option);
        const auto run = wintest::Run(Program(), {option});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(wintest::Lf(run.out), cli::HelpText());
        EXPECT_EQ(run.err, "");
    }
    // The Windows help names the registry key, not a hive file.
    EXPECT_NE(cli::HelpText().find("HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018"),
              std::string::npos);
}

TEST(Program, UsageErrorsExitWithTwo) {
    const struct {
        Arguments arguments;
        std::string named; // what the message names
    } cases[] = {
        {{"--nada"}, "--nada"},
        {{"--usuario", "SYSDBA"}, "--cia"},
        {{"--usuario", "SYSDBA", "--cia"}, "--cia"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const auto run = wintest::Run(Program(), c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(Program, WithoutTheClientLibraryTheRunReportsGds32) {
    const auto run = wintest::Run(Program(), kServerGiven, kPassword);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(wintest::Lf(run.err), "Unable to Load GDS32.DLL\n");
    EXPECT_EQ(run.out, "");
}

TEST(Program, WithoutTheDriverModuleTheRunReportsIt) {
    testsupport::TempFolder dir;
    const std::string alone = dir.Path() + "\\contabilizar-contado.exe";
    std::filesystem::copy_file(Program(), alone);
    const auto run = wintest::Run(alone, kServerGiven, kPassword);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(wintest::Lf(run.err), "Unable to Load dbexpint.dll\n");
}

TEST(Program, WithoutPasswordNorAConsoleToAskOnTheRunStops) {
    // No console at all, or one without a window: nobody could type, so it
    // does not ask; it says where to put the password.
    for (const unsigned long flags : {DETACHED_PROCESS, CREATE_NO_WINDOW}) {
        SCOPED_TRACE(flags);
        const auto run =
            wintest::Run(Program(), kServerGiven, {{"TALVORA_CLAVE", ""}}, 30000, flags);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("TALVORA_CLAVE"), std::string::npos) << run.err;
    }
}

std::string Hex(const std::string& bytes) {
    std::string hex;
    char digits[3];
    for (const unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", c);
        hex += digits;
    }
    return hex;
}

// Windows hands argv and getenv over in the ANSI code page; the program takes
// both as UTF-8, as the option parser expects them.
TEST(Program, ArgumentsAndPasswordArriveAsUtf8) {
    const std::string company = "Compa\xF1\xED"
                                "a"; // in the ANSI code page, 1252
    const auto run = wintest::Run(wintest::ProgramFolder() + "\\arguments_echo.exe",
                                  {"--cia", company, "a b"}, {{"TALVORA_CLAVE", "\x80uro"}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(wintest::Lf(run.out), Hex("--cia") + "\n" +
                                        Hex("Compa\xC3\xB1\xC3\xAD"
                                            "a") +
                                        "\n" + Hex("a b") + "\n=" +
                                        Hex("\xE2\x82\xAC"
                                            "uro") +
                                        "\n");
}

class DefaultServer : public ::testing::Test {
protected:
    const Arguments arguments_ = {"--usuario", "SYSDBA", "--cia", "01"};
    wintest::InstallKey key_;
    testsupport::TempFolder dir_;
};

TEST_F(DefaultServer, MissingInstallationKeyIsReported) {
    const auto run = wintest::Run(Program(), arguments_, kPassword);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(wintest::Lf(run.err), common::ansiToUtf8(config::kInstallKeyMissingMessage) + "\n");
}

TEST_F(DefaultServer, FirstEntryOfTheServerListIsUsed) {
    key_.SetText("Directorio", dir_.Path());
    dir_.Write("SERVIDORES.cfg", "localhost:C:\\datos\\01\\talvora.fdb\r\notro\r\n");
    const auto run = wintest::Run(Program(), arguments_, kPassword);
    EXPECT_EQ(run.exitCode, 2);
    // It got as far as the connection.
    EXPECT_EQ(wintest::Lf(run.err), "Unable to Load GDS32.DLL\n");
}

TEST_F(DefaultServer, ListHeldOpenElsewhereHasNoEntry) {
    key_.SetText("Directorio", dir_.Path());
    const std::string list = dir_.Write("SERVIDORES.cfg", "localhost:C:\\datos\\talvora.fdb\r\n");
    HANDLE holder = CreateFileA(list.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const auto run = wintest::Run(Program(), arguments_, kPassword);
    CloseHandle(holder);
    EXPECT_EQ(run.exitCode, 2);
    // The path as joined from the registry's directory.
    EXPECT_NE(run.err.find(dir_.Path() + "\\SERVIDORES.cfg"), std::string::npos) << run.err;
}

} // namespace
