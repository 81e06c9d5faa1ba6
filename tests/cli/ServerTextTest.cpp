// The server's own texts on the command line's terminal, whole and readable,
// from databases of every default character set.
#include "tests/support/ChildProcess.h"
#include "tests/cli/ProgramUnderTest.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/support/FixtureCompany.h"
#include "tests/support/RecordingProcedure.h"

#include <gtest/gtest.h>

namespace {

// What the procedure raises, in UTF-8, as the UTF-8 terminal must show it.
const char* const kTexts[] = {
    "Per\xC3\xADodo cerrado: a\xC3\xB1o 2024 \xE2\x80\x94 compa\xC3\xB1\xC3\xAD" "a",
    "Saldo 5 \xE2\x82\xAC en \xE2\x80\x9C" "comillas\xE2\x80\x9D",
    "Cuenta \xC3\xA1rbol \xC3\xB1" "and\xC3\xBA",
    "Plain ASCII text",
};

class CliServerText : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { TALVORA_REQUIRE_FIREBIRD(); }
};

TEST_P(CliServerText, ExceptionTextsShowAsRaised) {
    testsupport::FixtureCompany company(testsupport::Engine::Server, false, GetParam());
    testsupport::RaiseFromPosting(company.db);
    const std::vector<std::string> arguments{
        testprocess::ProgramPath("TALVORA_CLI_PROGRAM", TALVORA_CLI_PROGRAM),
        "--servidor", company.db.ServerEntry(), "--usuario", company.user.Name(),
        "--cia", company.db.Company(), "--desde", "2026-03-01", "--hasta", "2026-03-31",
        "--prefijo", "FV"};
    const testprocess::Environment environment{
        {"LC_ALL", "C.UTF-8"},
        {"TALVORA_CLAVE", company.user.Password()},
        {"TALVORA_REGISTRY", "/nonexistent/registry.reg"}};
    for (const char* text : kTexts) {
        testsupport::RaisedText(company.db, text);
        const testprocess::Result r = testprocess::Run(arguments, environment);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // The exception's own line, exactly as raised.
        EXPECT_NE(r.err.find("\n-" + std::string(text) + "\n"), std::string::npos) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultCharsets, CliServerText,
                         testing::Values("NONE", "WIN1252", "ISO8859_1", "UTF8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
