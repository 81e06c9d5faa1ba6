// A database user for one test, with a name no parallel test shares.
// On a server database it is created in the server's security database and
// dropped at the end (declare it after the ThrowawayDatabase it uses). The
// embedded engine checks no password, so there it is only a name.
#pragma once

#include "tests/support/TestSettings.h"

#include <string>

namespace testsupport {

class ThrowawayDatabase;

class TestUser {
public:
    explicit TestUser(const ThrowawayDatabase& db, std::string password = "Cl4ve=Pr0eba");
    ~TestUser();
    TestUser(const TestUser&) = delete;
    TestUser& operator=(const TestUser&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Password() const { return password_; }
    testsupport::Credentials Credentials() const { return {name_, password_}; }

    // GRANT <role> TO <user> in `db` (the role must exist there).
    void GrantRole(const ThrowawayDatabase& db, const std::string& role = CompanyRole()) const;

private:
    const ThrowawayDatabase& db_;
    std::string name_;
    std::string password_;
    bool created_ = false;
};

} // namespace testsupport
