// Where the test databases live and who creates them.
#pragma once

#include <string>

namespace testsupport {

struct Credentials {
    std::string user;
    std::string password;
};

// "localhost", or the value of TALVORA_TEST_SERVER (a host, optionally "/port").
std::string TestServerHost();

// SYSDBA with the password of /etc/firebird/3.0/SYSDBA.password (ISC_PASSWORD=...);
// TALVORA_TEST_DBA_USER and TALVORA_TEST_DBA_PASSWORD take precedence.
Credentials DbaCredentials();

// The role the company database grants to its users.
inline const char* CompanyRole() { return "UgolXmwg"; }

// True when the environment variable CI is "true".
bool RunningUnderCi();

} // namespace testsupport
