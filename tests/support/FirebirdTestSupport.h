// Test support for every database test: one include for all of it.
//
//   TALVORA_REQUIRE_FIREBIRD();                       // first line of a test or SetUp():
//       server or client library missing -> FAIL under CI=true, else GTEST_SKIP
//
//   testsupport::ThrowawayDatabase db;                // server database, company "EMPRESA"
//   testsupport::ThrowawayDatabase emb(testsupport::Engine::Embedded, "0001");
//       db.ConnectionString()  "localhost:/tmp/talvora-test-ab12Cd/datos/EMPRESA/talvora.fdb"
//       db.ServerEntry()       "localhost:/tmp/talvora-test-ab12Cd"  (a SERVIDORES.cfg line)
//       db.Company()           "EMPRESA"
//       db.FilePath()          "/tmp/talvora-test-ab12Cd/datos/EMPRESA/talvora.fdb"
//       created in dialect 3, character set WIN1252, owner SYSDBA; dropped, folder removed
//       at the end of the scope. Embedded: a plain path, opened in-process.
//
//   testsupport::LoadCompanyFixture(db);              // tests/fixtures/company.sql
//   testsupport::LoadCompanyFixture(db, true);        // ... and company-sample.sql
//       facturas (prefijo, numero, fecha, nit, total, contabilizada 'N'|'S'),
//       configuracion (clave, valor): NIT_CONTADO '222222222', FALLAR_CONTABILIZACION 'N'
//       ('S' makes the posting raise E_CONTABILIZACION after inserting its rows),
//       comprobantes + movimientos (two journal lines per posted invoice), role UgolXmwg,
//       contado_tarsil_nit(fecha_inicial, fecha_final, pref) -> prefijo, numero, fecha, total
//       (dates day/month/year, 2- or 4-digit year, separators / - .)
//   testsupport::RunSqlScript(db.ConnectionString(), testsupport::FixturePath("x.sql"));
//   testsupport::ExecuteSql(db.ConnectionString(), {"update ...", "insert ..."});
//   auto rows = testsupport::QueryRows(db.ConnectionString(), "select a, b from t");
//       every value as text (NULL as "<null>"), read on an attachment of its own
//
//   testsupport::TestUser user(db);                   // unique user, dropped at the end
//   user.GrantRole(db);                               // grants "UgolXmwg" to it
//       user.Name(), user.Password(), user.Credentials()
//
//   testsupport::DbaCredentials()   SYSDBA and /etc/firebird/{4.0,3.0}/SYSDBA.password
//                                   (env TALVORA_TEST_DBA_USER, TALVORA_TEST_DBA_PASSWORD)
//   testsupport::TestServerHost()   "localhost" (env TALVORA_TEST_SERVER, e.g. "db1/3051")
//   testsupport::TestServerAddress() {"db1", 3051}: where a relay in front of it points
//   testsupport::TestDatabaseFolder() "/tmp" (env TALVORA_TEST_DATABASES): the server
//                                   must see the folder at the same path
//   testsupport::CompanyRole()      "UgolXmwg"
//
// Every helper throws std::runtime_error with the server's whole message on failure.
#pragma once

#include "tests/support/FirebirdRequirement.h"
#include "tests/support/SqlRunner.h"
#include "tests/support/TestSettings.h"
#include "tests/support/TestUser.h"
#include "tests/support/ThrowawayDatabase.h"
