// TALVORA_REQUIRE_FIREBIRD for the Qt Test suites: in a slot, a missing
// server (or client library) fails under CI=true and skips elsewhere.
#pragma once

#include "tests/support/FirebirdRequirement.h"

#include <QTest>

#define TALVORA_QT_REQUIRE_FIREBIRD()                                                   \
    do {                                                                                \
        const std::string talvoraWhy = ::testsupport::FirebirdUnavailableReason();      \
        if (!talvoraWhy.empty()) {                                                      \
            if (::testsupport::RunningUnderCi()) QFAIL(talvoraWhy.c_str());             \
            QSKIP(talvoraWhy.c_str());                                                  \
        }                                                                               \
    } while (false)
