// A throwaway company database with the fixture loaded and a test user that
// holds the company role: where the posting, window and command-line tests
// start from. The user is dropped before the database.
#pragma once

#include "tests/support/FirebirdTestSupport.h"

namespace testsupport {

struct FixtureCompany {
    explicit FixtureCompany(Engine engine = Engine::Server, bool withSampleData = false)
        : db(engine), user(db) {
        LoadCompanyFixture(db, withSampleData);
        user.GrantRole(db);
    }

    ThrowawayDatabase db;
    TestUser user;
};

} // namespace testsupport
