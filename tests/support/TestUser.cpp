/*
 * Creates a Firebird user with a unique name by running SQL against a throwaway database, and
 * drops that user in the destructor. For the embedded engine nothing is created: created_ stays
 * false and the destructor does nothing. GrantRole runs its GRANT in whichever database it is
 * given.
 */
#include "tests/support/TestUser.h"

#include "tests/support/SqlRunner.h"
#include "tests/support/ThrowawayDatabase.h"

#include <unistd.h>

#include <atomic>
#include <iostream>
#include <random>

namespace testsupport {
namespace {

std::string UniqueUserName() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    // The process id and a per-process counter keep names apart within a run and across parallel
    // processes, for example TLV_4242_1_73015.
    return "TLV_" + std::to_string(getpid()) + "_" + std::to_string(++counter) + "_" +
           std::to_string(random() % 100000);
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // Doubles each single quote so the password stays one SQL string literal: it's becomes
    // 'it''s'.
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

TestUser::TestUser(const ThrowawayDatabase& db, std::string password)
    : db_(db), name_(UniqueUserName()), password_(std::move(password)) {
    if (db.engine() != Engine::Server) return;
    ExecuteSql(db.ConnectionString(),
               {"create user " + name_ + " password " + Quoted(password_) + " using plugin Srp"});
    created_ = true;
}

TestUser::~TestUser() {
    if (!created_) return;
    try {
        ExecuteSql(db_.ConnectionString(), {"drop user " + name_ + " using plugin Srp"});
    } catch (const std::exception& error) {
        std::cerr << "warning: " << error.what() << "\n";
    }
}

void TestUser::GrantRole(const ThrowawayDatabase& db, const std::string& role) const {
    ExecuteSql(db.ConnectionString(), {"grant " + role + " to " + name_});
}

} // namespace testsupport
