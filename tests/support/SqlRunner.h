// Running SQL against a test database: scripts through isql-fb (SET TERM and
// all), single statements and small queries through the OO API.
#pragma once

#include "tests/support/TestSettings.h"

#include <string>
#include <vector>

namespace testsupport {

class ThrowawayDatabase;

// tests/fixtures/<name> in the source tree.
std::string FixturePath(const std::string& name);

// isql-fb -b -q -m -i <script>; throws with isql's output when a statement fails.
void RunSqlScript(const std::string& database, const std::string& scriptPath,
                  const Credentials& who = DbaCredentials());

// Each statement in a transaction of its own, committed.
void ExecuteSql(const std::string& database, const std::vector<std::string>& statements,
                const Credentials& who = DbaCredentials());

// Every row of `select`, each value as text ("<null>" for NULL), read on an
// attachment of its own (so it sees only committed work).
using Rows = std::vector<std::vector<std::string>>;
Rows QueryRows(const std::string& database, const std::string& select,
               const Credentials& who = DbaCredentials());

// company.sql, and company-sample.sql after it when asked.
void LoadCompanyFixture(const ThrowawayDatabase& db, bool withSampleData = false);

} // namespace testsupport
