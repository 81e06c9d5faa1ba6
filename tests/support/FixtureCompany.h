// A throwaway company database with the fixture loaded and a test user that
// holds the company role: where the posting, window and command-line tests
// start from. The user is dropped before the database.
#pragma once

#include "tests/support/FirebirdTestSupport.h"

#include <chrono>
#include <thread>

namespace testsupport {

struct FixtureCompany {
    explicit FixtureCompany(Engine engine = Engine::Server, bool withSampleData = false,
                            const std::string& charset = "WIN1252")
        : db(engine, "EMPRESA", charset), user(db) {
        LoadCompanyFixture(db, withSampleData);
        user.GrantRole(db);
    }

    ThrowawayDatabase db;
    TestUser user;

    // The posting keeps the server busy this long after its inserts (0: not at all).
    void SlowDownPosting(int seconds) const {
        ExecuteSql(db.ConnectionString(),
                   {"update configuracion set valor = '" + std::to_string(seconds) +
                    "' where clave = 'DEMORA_CONTABILIZACION'"});
    }
    // The commit of a transaction that posted keeps the server busy this long.
    void SlowDownCommit(int seconds) const {
        ExecuteSql(db.ConnectionString(),
                   {"update configuracion set valor = '" + std::to_string(seconds) +
                    "' where clave = 'DEMORA_CONFIRMACION'"});
    }
    // True once a slowed-down commit has begun to wait, false when none did
    // within `timeout`.
    bool WaitForSlowCommit(std::chrono::seconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (QueryRows(db.ConnectionString(), "select gen_id(gen_confirmando, 0) from rdb$database")
                    .at(0)
                    .at(0) != "0")
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    // True once a posting statement runs on the server (of the process
    // `clientPid` when given: an earlier run's may still be ending), false when
    // none did within `timeout` (0: looks once).
    bool WaitForRunningPosting(std::chrono::seconds timeout, int clientPid = 0) const {
        const std::string select =
            "select count(*) from mon$statements s join mon$attachments a "
            "on a.mon$attachment_id = s.mon$attachment_id where s.mon$state = 1 "
            "and s.mon$sql_text containing 'contado_tarsil_nit'" +
            (clientPid != 0 ? " and a.mon$remote_pid = " + std::to_string(clientPid) : "");
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (QueryRows(db.ConnectionString(), select).at(0).at(0) != "0")
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
};

} // namespace testsupport
