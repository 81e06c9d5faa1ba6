// Where the test databases live and who creates them.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

struct Credentials {
    std::string user;
    std::string password;
};

// "localhost", or the value of TALVORA_TEST_SERVER (a host, optionally "/port").
std::string TestServerHost();

struct ServerAddress {
    std::string host;
    std::uint16_t port;
};

// TestServerHost() as a host and a TCP port (3050 when it names none).
ServerAddress TestServerAddress();

// The folder under which the server databases are made: TALVORA_TEST_DATABASES,
// else /tmp. A server in another root must see it at the same path.
std::string TestDatabaseFolder();

// SYSDBA with the password of the installed server's SYSDBA.password
// (/etc/firebird/4.0, else /etc/firebird/3.0; ISC_PASSWORD=...);
// TALVORA_TEST_DBA_USER and TALVORA_TEST_DBA_PASSWORD take precedence.
Credentials DbaCredentials();

// The role the company database grants to its users.
inline const char* CompanyRole() { return "UgolXmwg"; }

// The client library the driver module is given: TALVORA_TEST_CLIENT (the
// path of a stand-in client), else libfbclient.so.2.
std::string TestClientLibrary();
// False for a test client without fb_cancel_operation (an InterBase 6
// surface): a cancel then gives the call up, with an unknown outcome.
bool TestClientCanCancel();

// True when the environment variable CI is "true".
bool RunningUnderCi();

} // namespace testsupport
