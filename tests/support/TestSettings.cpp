#include "tests/support/TestSettings.h"

#include <cstdlib>
#include <fstream>

namespace testsupport {
namespace {

std::string EnvOr(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

std::string PasswordFromFile() {
    std::ifstream file("/etc/firebird/3.0/SYSDBA.password");
    const std::string key = "ISC_PASSWORD=";
    for (std::string line; std::getline(file, line);) {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

std::string TestServerHost() { return EnvOr("TALVORA_TEST_SERVER", "localhost"); }

Credentials DbaCredentials() {
    return {EnvOr("TALVORA_TEST_DBA_USER", "SYSDBA"),
            EnvOr("TALVORA_TEST_DBA_PASSWORD", PasswordFromFile())};
}

bool RunningUnderCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

} // namespace testsupport
