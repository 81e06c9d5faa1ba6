// The rule for tests that need Firebird: a missing server (or client library)
// fails the test under CI=true and skips it elsewhere, saying why.
#pragma once

#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Empty when the client library loads, the server answers on its port and a
// DBA password is known; otherwise what is missing.
std::string FirebirdUnavailableReason();

} // namespace testsupport

#define TALVORA_REQUIRE_FIREBIRD()                                                      \
    do {                                                                                \
        const std::string talvoraWhy = ::testsupport::FirebirdUnavailableReason();      \
        if (!talvoraWhy.empty()) {                                                      \
            if (::testsupport::RunningUnderCi()) FAIL() << talvoraWhy;                  \
            GTEST_SKIP() << talvoraWhy << " (a failure when CI=true)";                  \
        }                                                                               \
    } while (false)
