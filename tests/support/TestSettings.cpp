/*
 * Reads the test environment into connection settings. Each setting comes from its environment
 * variable when that variable is set and non-empty, and from a default otherwise. The DBA password
 * can also fall back to the SYSDBA.password file of an installed server. TestServerAddress splits
 * the server value into host and port, but under CI it first checks that the running test carries
 * the server label. TestClientCanCancel loads the client library named by TestClientLibrary and
 * looks for a cancel entry point.
 */
#include "tests/support/TestSettings.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testsupport {
namespace {

// An unset variable and one set to the empty string both give the fallback, so exporting an empty
// value cannot blank a setting.
std::string EnvOr(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

// Returns the value from the first line that starts with ISC_PASSWORD=, with one pair of
// surrounding double quotes removed: ISC_PASSWORD="abc" gives abc. A missing file, or a file with
// no such line, gives an empty string.
std::string PasswordFromFile(const std::string& path) {
    std::ifstream file(path);
    const std::string key = "ISC_PASSWORD=";
    for (std::string line; std::getline(file, line);) {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        // The size check keeps a value made of a single double quote as it is.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

// Debian installs one server; its version names the folder.
std::string InstalledServerPassword() {
    // 4.0 is tried before 3.0, so when both files hold a password the 4.0 one is used.
    for (const char* version : {"4.0", "3.0"}) {
        std::string password =
            PasswordFromFile(std::string("/etc/firebird/") + version + "/SYSDBA.password");
        if (!password.empty()) return password;
    }
    return {};
}

} // namespace

std::string TestServerHost() { return EnvOr("TALVORA_TEST_SERVER", "localhost"); }

namespace {

// Under CI=true a test that reaches the server must carry the CTest label
// server (cmake/TestLabels.cmake): the runs that pick tests by label would
// miss it otherwise. A program run by hand carries none and is not asked.
void RequireServerLabel() {
    if (!RunningUnderCi()) return;
    // Wrapping the list in commas makes the search match whole labels only: "gui,server" becomes
    // ",gui,server," and matches, while "servers" does not.
    const std::string labels = "," + EnvOr("TALVORA_TEST_LABELS", "") + ",";
    if (labels.find(",server,") == std::string::npos)
        throw std::runtime_error(
            "this test reaches the Firebird server without the CTest label server "
            "(talvora_test_labels in its CMakeLists.txt; TALVORA_TEST_LABELS=server when run by hand)");
}

} // namespace

ServerAddress TestServerAddress() {
    RequireServerLabel();
    const std::string server = TestServerHost();
    const auto slash = server.find('/');
    // With no slash the whole value is the host, and the port is 3050.
    if (slash == std::string::npos) return {server, 3050};
    const std::string port = server.substr(slash + 1);
    char* end = nullptr;
    const unsigned long number = std::strtoul(port.c_str(), &end, 10);
    // The number must use up the whole text after the slash: "db/3051" gives port 3051, while
    // "db/", "db/x", "db/0" and "db/70000" all throw.
    if (port.empty() || *end != '\0' || number == 0 || number > 65535)
        throw std::runtime_error("TALVORA_TEST_SERVER: no port number after '/': " + server);
    return {server.substr(0, slash), static_cast<std::uint16_t>(number)};
}

std::string TestDatabaseFolder() { return EnvOr("TALVORA_TEST_DATABASES", "/tmp"); }

Credentials DbaCredentials() {
    return {EnvOr("TALVORA_TEST_DBA_USER", "SYSDBA"),
            EnvOr("TALVORA_TEST_DBA_PASSWORD", InstalledServerPassword())};
}

std::string TestClientLibrary() {
    const char* client = std::getenv("TALVORA_TEST_CLIENT");
    return client && *client ? client : "libfbclient.so.2";
}

bool TestClientCanCancel() {
    void* client = dlopen(TestClientLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
    // True only when the library loads and also exports fb_cancel_operation; a library that fails
    // to load counts as unable to cancel.
    return client && dlsym(client, "fb_cancel_operation");
}

bool RunningUnderCi() {
    const char* ci = std::getenv("CI");
    // Only the exact text "true" counts, so "1" or "TRUE" does not.
    return ci && std::string(ci) == "true";
}

} // namespace testsupport
