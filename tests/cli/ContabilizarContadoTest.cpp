// The command-line front end as its users run it: a child process against
// throwaway company databases on the server and on the embedded engine.
#include "contabilizar-contado/IsoDate.h"
#include "tests/support/ChildProcess.h"
#include "tests/cli/ProgramUnderTest.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/support/FixtureCompany.h"
#include "tests/support/RecordingProcedure.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TcpRelay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>
#include <cstdlib>

namespace {

using testprocess::Environment;
using testprocess::Result;
using testsupport::Engine;

// Expected stdout when a run finds nothing to post; the tests pair it with exit code 1, which is
// how a login that worked but had no invoices shows.
const std::string kNothingPosted = "No se pudo contabilizar las facturas.\n";

// Resolves the binary under test from the TALVORA_CLI_PROGRAM variable, falling back to the path
// compiled in as the macro of the same name.
std::string Program() {
    return testprocess::ProgramPath("TALVORA_CLI_PROGRAM", TALVORA_CLI_PROGRAM);
}

// A short date read day, month, year (es_CO: d/MM/yy), as the fixture's
// procedure reads it; no password and no registry unless a test gives them.
Environment BaseEnvironment() {
    // A nullopt value keeps that variable out of the child's environment; the systemd credential
    // cases rely on this to run with no password variable at all. The registry path points at a
    // file that does not exist, so any test that needs a server list must replace it.
    return {{"LC_ALL", std::nullopt},      {"LC_TIME", "es_CO.UTF-8"},
            {"LANG", "C.UTF-8"},           {"TALVORA_CLAVE", std::nullopt},
            {"TALVORA_REGISTRY", "/nonexistent/registry.reg"}};
}

// Subtracts the days from today's sys_days and turns the result back into a calendar date before
// formatting it as ISO text, so crossing a month or year boundary is handled by the calendar. For
// example, three days before the 2nd of a month gives a date in the previous month.
std::string IsoDaysAgo(int days) {
    using namespace std::chrono;
    return cli::IsoText(year_month_day{sys_days(cli::Today()) - std::chrono::days(days)});
}

// Builds the failure message that the assertions print: the exit code, a marker if the child was
// killed for running too long, and both captured streams.
std::string Describe(const Result& r) {
    return "exit " + std::to_string(r.exitCode) + (r.timedOut ? " (timed out)" : "") +
           "\nstdout: " + r.out + "\nstderr: " + r.err;
}

// A company database with the sample invoices and a user granted the role.
struct Company : testsupport::FixtureCompany {
    // The true argument is passed on to the fixture base; the tests rely on the company coming
    // with its sample invoices and its granted user, as the struct's comment says.
    explicit Company(Engine engine) : FixtureCompany(engine, true) {}
    // Sends a count query through a separate connection string and returns the first cell of the
    // first row as text, so callers compare against strings such as "5". An empty where clause
    // drops the where keyword, and at() throws if the query returns no rows.
    std::string Count(const std::string& table, const std::string& where = "") const {
        return testsupport::QueryRows(db.ConnectionString(),
                                      "select count(*) from " + table + (where.empty() ? "" : " where " + where))
            .at(0)
            .at(0);
    }
    // The positions are fixed and tests edit them by index: 0 is the program, 1 and 2 are
    // --servidor and its entry, 4 is the user, and 6 is the company code. Dates run from
    // fromDaysAgo up to today, so 0 covers today only.
    std::vector<std::string> Arguments(const std::string& prefix, int fromDaysAgo) const {
        return {Program(), "--servidor", db.ServerEntry(), "--usuario", user.Name(),
                "--cia", db.Company(), "--desde", IsoDaysAgo(fromDaysAgo), "--hasta", IsoDaysAgo(0),
                "--prefijo", prefix};
    }
    // Starts from the base environment, so the locale and the missing registry still apply, and
    // sets only the password variable.
    Environment WithPassword(const std::string& password) const {
        Environment environment = BaseEnvironment();
        environment["TALVORA_CLAVE"] = password;
        return environment;
    }
};

// Parameterised on the engine so that every posting test runs once against the server and once
// against the embedded engine.
class CliPosting : public testing::TestWithParam<Engine> {
protected:
    // Runs before every case in the fixture; the same macro opens each free-standing test that
    // needs the database engine.
    void SetUp() override { TALVORA_REQUIRE_FIREBIRD(); }
};

TEST_P(CliPosting, PostsOnceThenFindsNothingLeft) {
    Company company(GetParam());
    // A window of three days back up to today takes in the FV sample invoices of the last few
    // days, which are the five the expected output counts.
    const Result first = testprocess::Run(company.Arguments("FV", 3), company.WithPassword(company.user.Password()));
    ASSERT_EQ(first.exitCode, 0) << Describe(first);
    EXPECT_EQ(first.out, "Facturas contabilizadas: 5.\n");
    // Committed: a separate attachment sees the five cash invoices of FV posted.
    EXPECT_EQ(company.Count("facturas", "contabilizada = 'S'"), "5");
    // Narrowing the count by prefix and nit shows that the five posted invoices are exactly the FV
    // cash ones, and that no other invoice was posted along with them.
    EXPECT_EQ(company.Count("facturas", "contabilizada = 'S' and prefijo = 'FV' and nit = '222222222'"), "5");
    EXPECT_EQ(company.Count("movimientos"), "10");

    // The same arguments as the first run: with everything already posted, the program must exit 1
    // with the nothing-posted text and must not fail.
    const Result again = testprocess::Run(company.Arguments("FV", 3), company.WithPassword(company.user.Password()));
    EXPECT_EQ(again.exitCode, 1) << Describe(again);
    EXPECT_EQ(again.out, kNothingPosted);

    // Today's PV invoices only: the date range reached the procedure as sent.
    const Result today = testprocess::Run(company.Arguments("PV", 0), company.WithPassword(company.user.Password()));
    // A window of zero days, today only, with prefix PV gives two invoices. That count only comes
    // out right if both dates reached the procedure unchanged.
    EXPECT_EQ(today.exitCode, 0) << Describe(today);
    EXPECT_EQ(today.out, "Facturas contabilizadas: 2.\n");
    // None of the three runs may echo the password on either stream, whether it posted, found
    // nothing, or filtered by date.
    for (const Result* r : {&first, &again, &today}) {
        EXPECT_EQ(r->out.find(company.user.Password()), std::string::npos);
        EXPECT_EQ(r->err.find(company.user.Password()), std::string::npos);
    }
}

TEST_P(CliPosting, MissingDatabaseExitsTwoWithTheServerText) {
    Company company(GetParam());
    // Index 6 is the value after --cia, so only the company code changes, and the database path
    // the server reports ends in that name.
    auto arguments = company.Arguments("FV", 3);
    arguments[6] = "NOEXISTE";  // the company code
    const Result r = testprocess::Run(arguments, company.WithPassword(company.user.Password()));
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("SQL Server Error: "), std::string::npos) << r.err;
    // The error has to name the full database path built from the root dir, the datos folder, the
    // company code and talvora.fdb, as the server reported it.
    EXPECT_NE(r.err.find(company.db.RootDir() + "/datos/NOEXISTE/talvora.fdb"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_P(CliPosting, ProcedureErrorExitsTwoAndLeavesNothingPosted) {
    Company company(GetParam());
    // Turns on the fixture's failure switch through a separate connection before the run, so the
    // procedure fails after it has begun writing.
    testsupport::ExecuteSql(company.db.ConnectionString(),
                            {"update configuracion set valor = 'S' where clave = 'FALLAR_CONTABILIZACION'"});
    const Result r = testprocess::Run(company.Arguments("FV", 3), company.WithPassword(company.user.Password()));
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("La contabilizacion fallo despues de registrar movimientos"), std::string::npos) << r.err;
    // Both counts at zero show that the invoice flags and the movements were rolled back together,
    // and that no partial posting was committed.
    EXPECT_EQ(company.Count("facturas", "contabilizada = 'S'"), "0");
    EXPECT_EQ(company.Count("movimientos"), "0");
}

TEST_P(CliPosting, DefaultServerIsTheFirstEntryOfTheInstallationsList) {
    Company company(GetParam());
    testsupport::TempFolder folder;
    Environment environment = company.WithPassword(company.user.Password());
    // The list uses CR LF line ends. A good first entry followed by an unreachable second one
    // means success proves that the first entry was used.
    environment["TALVORA_REGISTRY"] =
        folder.WriteInstallation(company.db.ServerEntry() + "\r\nlocalhost:/no/such/server\r\n");
    auto arguments = company.Arguments("FV", 0);
    // Erases positions 1 and 2, the option and its value, so the program has to take its server
    // from the list.
    arguments.erase(arguments.begin() + 1, arguments.begin() + 3);  // no --servidor
    const Result r = testprocess::Run(arguments, environment);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_EQ(r.out, "Facturas contabilizadas: 2.\n");
}

// isql-fb from a UTF-8 terminal, its connection in UTF8: how an administrator
// makes a user whose name or password holds an ñ.
void RunIsqlUtf8(const std::string& database, const std::string& statements) {
    // The script goes through a temporary file that is removed when the folder goes out of scope
    // at the end of the call.
    testsupport::TempFolder folder;
    const std::string script = folder.Write("script.sql", statements);
    const testsupport::Credentials dba = testsupport::DbaCredentials();
    // Looks the client up on PATH and throws if it is missing, so a test that needs it fails with
    // a clear reason instead of running without it.
    const auto isql = testprocess::FindOnPath("isql-fb");
    if (!isql) throw std::runtime_error("isql-fb is not installed");
    // -ch UTF8 sets the connection's character set and LC_ALL=C.UTF-8 makes the client read the
    // script as UTF-8. Together they let non-ASCII names reach the server intact.
    const Result r = testprocess::Run({*isql, "-b", "-q", "-ch", "UTF8", "-user", dba.user,
                                       "-password", dba.password, "-i", script, database},
                                      {{"LC_ALL", "C.UTF-8"}});
    // A failed statement can leave the exit code at zero, so the text is also searched for in both
    // streams before the call is treated as a success.
    if (r.exitCode != 0 || r.out.find("Statement failed") != std::string::npos ||
        r.err.find("Statement failed") != std::string::npos)
        throw std::runtime_error("isql-fb: " + statements + "\n" + Describe(r));
}

// The company's folder renamed for one test, and back.
struct RenamedFolder {
    // The throwing overload of rename is used, so a failure to rename stops the test before it
    // runs against the wrong folder.
    RenamedFolder(std::string from, std::string to) : from_(std::move(from)), to_(std::move(to)) {
        std::filesystem::rename(from_, to_);
    }
    // The error_code overload keeps the destructor from throwing while the stack unwinds. A
    // failure to rename back is ignored.
    ~RenamedFolder() {
        std::error_code ignored;
        std::filesystem::rename(to_, from_, ignored);
    }
    std::string from_, to_;
};

// A company folder, a user name and a password with ñ and accents: typed on a
// UTF-8 terminal, carried as 8-bit text, handed to the client in UTF-8.
TEST_P(CliPosting, NamesAndPasswordWithAccentsConnect) {
    testsupport::ThrowawayDatabase db(GetParam());
    testsupport::LoadCompanyFixture(db, true);
    // The process id makes the name different for each test process, so test processes running at
    // the same time on one server do not collide on the user name.
    const std::string user = "PEÑA_" + std::to_string(getpid());
    const std::string password = "Contraseña-ñandú";
    const bool onServer = GetParam() == Engine::Server;
    // The user is created only on the server; on the embedded engine no create statement is run.
    if (onServer)
        RunIsqlUtf8(db.ConnectionString(), "create user \"" + user + "\" password '" + password +
                                               "' using plugin Srp;\ncommit;\n");
    // Declared right after the user is created, so the user is dropped even when a later step
    // throws. The destructor catches and only prints a warning, because a destructor that throws
    // during unwinding would end the program.
    struct Dropped {
        bool onServer;
        std::string database, user;
        ~Dropped() {
            try {
                if (onServer) RunIsqlUtf8(database, "drop user \"" + user + "\" using plugin Srp;\n");
            } catch (const std::exception& error) {
                std::fprintf(stderr, "warning: %s\n", error.what());
            }
        }
    } dropped{onServer, db.ConnectionString(), user};
    // Grants the role to the new user by its quoted name, so the name's case and characters are
    // kept as typed; this grant is run on both engines.
    RunIsqlUtf8(db.ConnectionString(), "grant UgolXmwg to \"" + user + "\";\ncommit;\n");

    const std::string company = "Compañía";
    // Declared after db, so the folder is renamed back before the throwaway database is torn down.
    const RenamedFolder folder(db.RootDir() + "/datos/" + db.Company(),
                               db.RootDir() + "/datos/" + company);
    Environment environment = BaseEnvironment();
    environment["TALVORA_CLAVE"] = password;
    // No --desde or --hasta are given. The expected two invoices match what a today-only FV window
    // posts in the other tests.
    const Result r = testprocess::Run({Program(), "--servidor", db.ServerEntry(), "--usuario", user,
                                       "--cia", company, "--prefijo", "FV"},
                                      environment);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_EQ(r.out, "Facturas contabilizadas: 2.\n");

    // A missing database: its name comes back in the error as it was typed.
    const Result missing = testprocess::Run({Program(), "--servidor", db.ServerEntry(), "--usuario",
                                             user, "--cia", "Añil", "--prefijo", "FV"},
                                            environment);
    EXPECT_EQ(missing.exitCode, 2) << Describe(missing);
    EXPECT_NE(missing.err.find(db.RootDir() + "/datos/Añil/talvora.fdb"), std::string::npos)
        << missing.err;
}

// A server list with an ñ in its entry, as Linux editors write it (UTF-8,
// with or without a byte-order mark) and as Windows does (Windows-1252).
TEST(CliServerList, EntryWithAccentsPostsInEitherEncoding) {
    TALVORA_REQUIRE_FIREBIRD();
    // Each case keeps the list's bytes for the folder name apart from the folder itself, which is
    // always renamed with the UTF-8 name; the list's encoding is the only thing that varies
    // between cases.
    const struct {
        const char* name;
        std::string mark, folder;  // the folder's name as the list writes it
    } cases[] = {{"UTF-8", "", "Compa\xC3\xB1\xC3\xAD" "a"},
                 {"UTF-8 with a mark", "\xEF\xBB\xBF", "Compa\xC3\xB1\xC3\xAD" "a"},
                 {"Windows-1252", "", "Compa\xF1\xED" "a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh company for each case, so that each case posts its own two invoices.
        Company company(Engine::Server);
        const std::string root = company.db.RootDir();
        // Renames the whole root directory, not just the company folder. The new folder is
        // declared after company, so it is renamed back before the company is destroyed.
        const RenamedFolder folder(root, root + "-Compa\xC3\xB1\xC3\xAD" "a");
        testsupport::TempFolder installation;
        Environment environment = company.WithPassword(company.user.Password());
        environment["TALVORA_REGISTRY"] = installation.WriteInstallation(
            c.mark + testsupport::TestServerHost() + ":" + root + "-" + c.folder + "\r\n");
        auto arguments = company.Arguments("FV", 0);
        arguments.erase(arguments.begin() + 1, arguments.begin() + 3);  // no --servidor
        const Result r = testprocess::Run(arguments, environment);
        EXPECT_EQ(r.exitCode, 0) << Describe(r);
        EXPECT_EQ(r.out, "Facturas contabilizadas: 2.\n");
    }
}

// An installation directory with an ñ, in each encoding a hive comes in:
// the name reaches the file system as its own (UTF-8), the list is read and
// the posting goes through.
TEST(CliServerList, InstallationDirectoryWithAccentsInEveryHiveEncoding) {
    TALVORA_REQUIRE_FIREBIRD();
    // Copies the text one byte at a time and turns only the two-byte sequence it looks for into
    // one byte, skipping the second byte of the pair. Any other non-ASCII byte would pass through
    // unchanged.
    const auto latin1 = [](const std::string& utf8) {  // ñ only, the rest ASCII
        std::string out;
        for (std::size_t i = 0; i < utf8.size(); ++i)
            if (utf8.compare(i, 2, "\xC3\xB1") == 0) {
                out += '\xF1';
                ++i;
            } else {
                out += utf8[i];
            }
        return out;
    };
    // Writes a little-endian byte-order mark, then each byte of the Latin-1 text followed by a
    // zero byte. That is valid UTF-16LE only because every character of the hive fits in one byte
    // after the latin1 step.
    const auto utf16 = [&](const std::string& utf8) {
        std::string out = "\xFF\xFE";
        for (const char c : latin1(utf8)) {
            out += c;
            out += '\0';
        }
        return out;
    };
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> encode;
    } cases[] = {{"UTF-8", [](const std::string& text) { return text; }},
                 {"UTF-8 with a mark", [](const std::string& text) { return "\xEF\xBB\xBF" + text; }},
                 {"Windows-1252", latin1},
                 {"UTF-16", utf16}};
    // A single company serves all four cases. None of them posts anything, so its invoices are
    // still there for the final run.
    Company company(Engine::Server);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder installation;
        const std::string directory = installation.Path() + "/Directorio-\xC3\xB1";
        // The list is written under the UTF-8 name of the directory, so the program finds it only
        // if it turns the hive's encoding back into those bytes.
        installation.Write("Directorio-\xC3\xB1/SERVIDORES.cfg", company.db.ServerEntry() + "\r\n");
        const std::string hive = "Windows Registry Editor Version 5.00\r\n\r\n"
                                 "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018]\r\n"
                                 "\"Directorio\"=\"" + directory + "\"\r\n";
        Environment environment = company.WithPassword(company.user.Password());
        environment["TALVORA_REGISTRY"] = installation.Write("registry.reg", c.encode(hive));
        // Exit 1 together with the nothing-posted text shows that the registry, the list and the
        // login all worked.
        auto arguments = company.Arguments("NADA", 0);  // nothing to post: the login is the point
        arguments.erase(arguments.begin() + 1, arguments.begin() + 3);  // no --servidor
        const Result r = testprocess::Run(arguments, environment);
        EXPECT_EQ(r.exitCode, 1) << Describe(r);
        EXPECT_EQ(r.out, kNothingPosted) << Describe(r);
    }
    // Through the list's server, the posting itself goes through.
    testsupport::TempFolder installation;
    const std::string directory = installation.Path() + "/Directorio-\xC3\xB1";
    installation.Write("Directorio-\xC3\xB1/SERVIDORES.cfg", company.db.ServerEntry() + "\r\n");
    Environment environment = company.WithPassword(company.user.Password());
    // The hive is written in Windows-1252 by running the whole directory path through latin1, so
    // only the special character changes bytes.
    environment["TALVORA_REGISTRY"] = installation.Write(
        "registry.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                        "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018]\r\n"
                        "\"Directorio\"=\"" + latin1(directory) + "\"\r\n");
    auto arguments = company.Arguments("FV", 0);
    arguments.erase(arguments.begin() + 1, arguments.begin() + 3);
    const Result r = testprocess::Run(arguments, environment);
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_EQ(r.out, "Facturas contabilizadas: 2.\n");
}

// A very long installation directory is named, cut in the middle.
TEST(CliStandalone, AnUnreadableListIsNamedShortened) {
    testsupport::TempFolder folder;
    // A directory of about a hundred thousand characters. The checks below need the start and the
    // end of the path in the message, with the middle cut out, while the whole message stays under
    // a thousand bytes.
    const std::string directory = "/nonexistent/" + std::string(100000, 'x') + "/fin";
    Environment environment = BaseEnvironment();
    environment["TALVORA_CLAVE"] = "x";
    environment["TALVORA_REGISTRY"] = folder.Write(
        "registry.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                        "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018]\r\n"
                        "\"Directorio\"=\"" + directory + "\"\r\n");
    const Result r = testprocess::Run({Program(), "-u", "ana", "-c", "01"}, environment);
    // Failure output is cut to 500 characters so that a message that was not shortened does not
    // flood the test log.
    EXPECT_EQ(r.exitCode, 2) << r.err.substr(0, 500);
    EXPECT_LT(r.err.size(), 1000u) << r.err.substr(0, 500);
    EXPECT_NE(r.err.find("No se puede leer el archivo /nonexistent/xxx"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("xxx...xxx"), std::string::npos) << r.err;
    // The end of the path, the list file's name and the reason that opens in parentheses all have
    // to survive the cut.
    EXPECT_NE(r.err.find("xxx/fin/SERVIDORES.cfg (no existe"), std::string::npos) << r.err;
}

// A nightly job's password in a file that only its owner can reach, as ssh
// and libpq want theirs; the file beats the variable. A prefix without
// invoices: exit 1 means the login went through, 2 that it did not.
TEST(CliPasswordFile, TakenOnlyFromAFileOfItsOwner) {
    TALVORA_REQUIRE_FIREBIRD();
    Company company(Engine::Server);
    testsupport::TempFolder folder;
    const std::string secret = company.user.Password();
    const struct {
        const char* name;
        std::optional<std::string> content;  // nothing: no such file
        std::filesystem::perms mode;
        int exitCode;
        const char* message;
    } cases[] = {
        {"owner only", secret + "\n", std::filesystem::perms(0600), 1, ""},
        {"read-only, CR LF, more lines", secret + "\r\nnot this\n", std::filesystem::perms(0400), 1, ""},
        {"no line end", secret, std::filesystem::perms(0600), 1, ""},
        {"group reads", secret + "\n", std::filesystem::perms(0640), 2, "(permisos 0640)"},
        {"others read", secret + "\n", std::filesystem::perms(0604), 2, "(permisos 0604)"},
        {"group writes", secret + "\n", std::filesystem::perms(0620), 2, "(permisos 0620)"},
        {"missing", std::nullopt, std::filesystem::perms(0600), 2, "no existe."},
        {"empty", "", std::filesystem::perms(0600), 2, "vac\xC3\xAD" "o: la clave va en su primera"},
        {"empty first line", "\n" + secret + "\n", std::filesystem::perms(0600), 2, "vac\xC3\xAD" "o"},
    };
    // The variable holds a wrong password. A case that exits 1 therefore shows that the file's
    // first line was used and won over the variable.
    Environment environment = company.WithPassword("not-the-password");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file name takes the case name, spaces included, so each case has its own file and
        // the missing case points at a path that was never written.
        const std::string path = folder.Path() + "/clave " + c.name;
        if (c.content) {
            folder.Write("clave " + std::string(c.name), *c.content);
            // The mode is set after writing, so the read-only 0400 case does not stop the file
            // from being written.
            std::filesystem::permissions(path, c.mode);
        }
        auto arguments = company.Arguments("ZZ", 0);
        arguments.insert(arguments.end(), {"--clave-archivo", path});
        const Result r = testprocess::Run(arguments, environment);
        EXPECT_EQ(r.exitCode, c.exitCode) << Describe(r);
        // Only refusals are checked for text. Every refusal has to name the file's path and then
        // the case's reason, such as the mode in octal.
        if (c.exitCode == 2) {
            EXPECT_NE(r.err.find("El archivo de clave " + path), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
        // The secret must stay out of both streams even when the file is refused or an extra line
        // follows it.
        EXPECT_EQ(r.err.find(secret), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find(secret), std::string::npos) << r.out;
    }
    const Result directory =
        testprocess::Run({Program(), "-s", "x", "-u", "ana", "-c", "01", "--clave-archivo", folder.Path()},
                         environment);
    EXPECT_EQ(directory.exitCode, 2) << Describe(directory);
    EXPECT_NE(directory.err.find(folder.Path() + " no es un archivo."), std::string::npos) << directory.err;
}

// Under systemd the credential stands in when neither the option nor the
// variable gives a password; systemd keeps it private, whatever its mode.
TEST(CliPasswordFile, SystemdCredentialWhenNothingElseGivesOne) {
    TALVORA_REQUIRE_FIREBIRD();
    Company company(Engine::Server);
    testsupport::TempFolder credentials;
    const std::string credential = credentials.Write("talvora-clave", company.user.Password() + "\n");
    // Mode 0440 lets the group read the file, which the password-file test refuses as 0640 is
    // refused, yet here a run that exits 1 shows that the credential is used anyway.
    std::filesystem::permissions(credential, std::filesystem::perms(0440));
    testsupport::TempFolder empty;
    const struct {
        const char* name;
        std::string directory;
        std::optional<std::string> variable;
        int exitCode;
        const char* message;
    } cases[] = {
        {"credential", credentials.Path(), std::nullopt, 1, ""},
        {"the variable first", credentials.Path(), "not-the-password", 2, ""},
        {"no credential of that name", empty.Path(), std::nullopt, 2,
         "Falta la clave: d\xC3\xA9la con --clave-archivo, en la variable TALVORA_CLAVE, en la credencial "
         "talvora-clave de systemd (LoadCredential=) o ejecute el programa en una terminal."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Environment environment = BaseEnvironment();
        // Each case points the credentials directory at either the folder that holds the
        // credential or an empty one.
        environment["CREDENTIALS_DIRECTORY"] = c.directory;
        // A nullopt value leaves the variable unset. A wrong password in it wins over the
        // credential and gives exit 2.
        environment["TALVORA_CLAVE"] = c.variable;
        const Result r = testprocess::Run(company.Arguments("ZZ", 0), environment);
        EXPECT_EQ(r.exitCode, c.exitCode) << Describe(r);
        // The first two cases have an empty message, which every stderr contains, so only the last
        // case checks its text.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Names the generated cases Server and Embedded instead of using their indexes.
INSTANTIATE_TEST_SUITE_P(Engines, CliPosting, testing::Values(Engine::Server, Engine::Embedded),
                         [](const auto& info) { return info.param == Engine::Server ? "Server" : "Embedded"; });

// With no locale at all (env -i, as cron starts a job) or the C locale the
// dates go out in the default picture m/d/yy.
class CliWithoutLocale : public testing::TestWithParam<std::vector<std::string>> {
protected:
    void SetUp() override { TALVORA_REQUIRE_FIREBIRD(); }
};

// The names must follow the order of the values given to the suite; a fifth value would index past
// the four names.
std::string LocaleCaseName(std::size_t index) {
    const char* names[] = {"NoVariable", "LangCUtf8", "LcAllC", "LcAllPosix"};
    return names[index];
}

TEST_P(CliWithoutLocale, SendsTheDatesInTheDefaultPicture) {
    Company company(Engine::Server);
    // Makes the fixture keep the arguments the posting procedure receives, so the test can read
    // back the date text the program sent.
    testsupport::RecordPostingArguments(company.db);
    // The child starts with an empty environment. The two variables here and the case's own
    // settings are put in front of the program's arguments.
    std::vector<std::string> argv = testprocess::WithEmptyEnvironment(
        {"TALVORA_CLAVE=" + company.user.Password(), "TALVORA_REGISTRY=/nonexistent/registry.reg"});
    argv.insert(argv.end(), GetParam().begin(), GetParam().end());
    for (const std::string& argument :
         {Program(), std::string("--servidor"), company.db.ServerEntry(), std::string("--usuario"),
          company.user.Name(), std::string("--cia"), company.db.Company(),
          std::string("--desde"), std::string("2024-03-01"), std::string("--hasta"),
          std::string("2024-12-31"), std::string("--prefijo"), std::string("FV")})
        argv.push_back(argument);
    // The environment is empty because argv already carries everything the child sees.
    const Result r = testprocess::Run(argv, {});
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    // --desde 2024-03-01 goes out as 3/1/24 and --hasta as 12/31/24: month, day, then a two-digit
    // year, even when a case sets es_CO in LANG.
    EXPECT_EQ(testsupport::RecordedPostingArguments(company.db),
              (testsupport::Rows{{"3/1/24", "12/31/24", "FV"}}));
}

INSTANTIATE_TEST_SUITE_P(Locales, CliWithoutLocale,
                         testing::Values(std::vector<std::string>{},
                                         std::vector<std::string>{"LANG=C.UTF-8"},
                                         std::vector<std::string>{"LC_ALL=C"},
                                         std::vector<std::string>{"LANG=es_CO.UTF-8", "LC_ALL=POSIX"}),
                         [](const auto& info) { return LocaleCaseName(info.index); });

TEST(CliServer, WrongPasswordExitsTwoWithoutShowingIt) {
    TALVORA_REQUIRE_FIREBIRD();
    Company company(Engine::Server);
    const std::string wrong = "NoEsLaClave-7";
    const Result r = testprocess::Run(company.Arguments("FV", 3), company.WithPassword(wrong));
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("SQL Server Error: "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(wrong), std::string::npos);
    EXPECT_EQ(r.out.find(wrong), std::string::npos);
    EXPECT_EQ(company.Count("facturas", "contabilizada = 'S'"), "0");
}

TEST(CliServer, AsksForThePasswordOnTheTerminalWithoutEcho) {
    TALVORA_REQUIRE_FIREBIRD();
    Company company(Engine::Server);  // the server checks it: a wrong reading cannot pass
    const Result r = testprocess::RunOnTerminal(company.Arguments("FV", 0), BaseEnvironment(), "Clave: ",
                                                company.user.Password());
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_NE(r.out.find("Clave: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Facturas contabilizadas: 2."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(company.user.Password()), std::string::npos) << "echoed: " << r.out;
    EXPECT_EQ(r.out.find('*'), std::string::npos) << "no mask either: " << r.out;
}

// Bounds are behaviours, not speeds: each ceiling is generous.
using Clock = std::chrono::steady_clock;
// The limit allowed for a cancelled or cut-off run to end after its trigger. It is kept generous
// so that slow machines do not fail.
constexpr auto kCancelCeiling = std::chrono::seconds(20);

// What a stopped posting tells: nothing was posted, or, with a client that
// cannot stop the server's work (the call is given up), that nobody knows.
// How long the slowed-down posting keeps the server busy: a client that
// cannot stop it leaves the server at it after the test.
int StoppableDelay() { return testsupport::TestClientCanCancel() ? 120 : 8; }

// Which text is expected depends on whether the test client can cancel work on the server,
// matching the delay chosen above.
std::string StoppedOutcome() {
    return testsupport::TestClientCanCancel() ? "No se contabilizó nada."
                                              : "puede haberse hecho o no";
}

TEST(CliServer, PastTheTimeLimitTheRunIsCancelledAndNothingIsPosted) {
    TALVORA_REQUIRE_FIREBIRD();
    Company company(Engine::Server);
    // Makes the posting run for the chosen delay, so the two-second limit runs out while the
    // procedure is still busy.
    company.SlowDownPosting(StoppableDelay());
    auto arguments = company.Arguments("FV", 3);
    arguments.insert(arguments.end(), {"--limite", "2"});
    const auto started = Clock::now();
    // A 90-second wait lets a run that ignores the limit be seen as too slow instead of hanging
    // the test.
    const Result r = testprocess::Run(arguments, company.WithPassword(company.user.Password()),
                                      std::chrono::seconds(90));
    // With a two-second limit and the ceiling, the run must end within 22 seconds of starting.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(2) + kCancelCeiling) << Describe(r);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("Se pasó el límite de 2 segundos (--limite): se canceló la ejecución."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(StoppedOutcome()), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(company.Count("facturas", "contabilizada = 'S'"), "0");
    // No comprobantes rows either, so the cancelled transaction left nothing behind at any level.
    EXPECT_EQ(company.Count("comprobantes"), "0");
}

TEST(CliServer, ASignalCancelsTheRunningPostingAndEndsWithItsCode) {
    TALVORA_REQUIRE_FIREBIRD();
    Company company(Engine::Server);
    company.SlowDownPosting(StoppableDelay());
    struct Case {
        int signal;
        int exitCode;
        const char* name;
    };
    // 130 and 143 are 128 plus the numbers of SIGINT and SIGTERM. SIGHUP is expected to end with
    // 143 as well, the same code as SIGTERM.
    for (const Case c : {Case{SIGINT, 130, "SIGINT"}, Case{SIGTERM, 143, "SIGTERM"},
                         Case{SIGHUP, 143, "SIGHUP"}}) {
        // Started in the background so that the test can send a signal while the posting is
        // running.
        testprocess::Background run(company.Arguments("FV", 3),
                                    company.WithPassword(company.user.Password()));
        // Waits until the server shows this process's posting under way. A signal sent earlier
        // would stop the program before the posting and would not test cancelling it.
        ASSERT_TRUE(company.WaitForRunningPosting(std::chrono::seconds(30), run.Pid())) << run.Output();
        kill(run.Pid(), c.signal);
        const auto exitCode = run.Wait(kCancelCeiling);
        ASSERT_TRUE(exitCode.has_value()) << c.name << " did not end it\n" << run.Output();
        EXPECT_EQ(*exitCode, c.exitCode) << c.name << "\n" << run.Output();
        EXPECT_NE(run.Output().find(std::string("Ejecución interrumpida (") + c.name + ")"),
                  std::string::npos)
            << run.Output();
        EXPECT_NE(run.Output().find(StoppedOutcome()), std::string::npos) << run.Output();
        // Checked after each signal, so a later case cannot hide a posting that an earlier one
        // left behind.
        EXPECT_EQ(company.Count("facturas", "contabilizada = 'S'"), "0");
    }
    EXPECT_EQ(company.Count("comprobantes"), "0");
}

// The link goes while the server commits the posting: the program cannot know
// whether it was made, and must not say that nothing was posted.
TEST(CliServer, ALinkLostDuringTheCommitLeavesTheOutcomeUnknown) {
    TALVORA_REQUIRE_FIREBIRD();
    Company company(Engine::Server);
    // Holds the commit for eight seconds, which gives the test time to cut the link while the
    // server is still committing.
    company.SlowDownCommit(8);
    TcpRelay relay = TcpRelay::InFrontOfTestServer();
    relay.Start();
    auto arguments = company.Arguments("FV", 3);
    // Position 2 is the value after --servidor. Pointing it at the relay sends all traffic through
    // a link the test can cut.
    arguments.at(2) = relay.ServerEntry(company.db.RootDir());
    testprocess::Background run(arguments, company.WithPassword(company.user.Password()));
    // Waits until the commit has started. Cutting the link before that point would test a
    // different failure.
    ASSERT_TRUE(company.WaitForSlowCommit(std::chrono::seconds(30))) << run.Output();
    // Stopping the relay cuts the client's connection while the server may still finish the
    // commit.
    relay.Stop();
    const auto exitCode = run.Wait(kCancelCeiling);
    ASSERT_TRUE(exitCode.has_value()) << "the lost link did not end it\n" << run.Output();
    EXPECT_EQ(*exitCode, 2) << run.Output();
    EXPECT_NE(run.Output().find("Se perdió la conexión después de pedir la confirmación: la "
                                "contabilización puede haberse hecho o no. Compruébelo antes de "
                                "repetirla."),
              std::string::npos)
        << run.Output();
    // That sentence would claim a result the program cannot know, so it must not appear.
    EXPECT_EQ(run.Output().find("No se contabilizó nada."), std::string::npos) << run.Output();
}

TEST(CliStandalone, AServerThatNeverAnswersIsGivenUpAtTheConnectTimeout) {
    // The relay stays frozen, so it accepts the connection and never passes anything on; its
    // target is never contacted.
    TcpRelay silent("127.0.0.1", 1); // frozen from the start: never forwards
    silent.Freeze();
    silent.Start();
    Environment environment = BaseEnvironment();
    environment["TALVORA_CLAVE"] = "x";
    const auto started = Clock::now();
    const Result r = testprocess::Run({Program(), "-s", silent.ServerEntry("/srv/talvora"),
                                       "-u", "ana", "-c", "01"},
                                      environment, std::chrono::seconds(90));
    // The message states a 20-second connect time-out, and 15 more seconds are allowed for
    // starting up and the time-out firing late.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(20 + 15)) << Describe(r);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("connect time-out: the server did not answer within 20 seconds"),
              std::string::npos)
        << r.err;
}

// A blank --servidor is refused as a blank first list entry is: it would
// open "/datos/..." on this machine's embedded engine.
TEST(CliStandalone, BlankServerOptionIsRefused) {
    Environment environment = BaseEnvironment();
    environment["TALVORA_CLAVE"] = "x";
    // An empty value and two values of spaces only: a value that is blank after trimming has to be
    // refused the same way.
    for (const std::string server : {"", " ", "   "}) {
        const Result r = testprocess::Run({Program(), "-s", server, "-u", "ana", "-c", "01"}, environment);
        EXPECT_EQ(r.exitCode, 2) << "'" << server << "'\n" << Describe(r);
        // The whole of stderr is compared, so the refusal must print nothing before or after this
        // line.
        EXPECT_EQ(r.err, "El servidor (--servidor) está vacío: indique uno.\n") << "'" << server << "'";
    }
}

// One second is said in the singular.
TEST(CliStandalone, ALimitOfOneSecondSaysSo) {
    TcpRelay silent("127.0.0.1", 1);
    silent.Freeze();
    silent.Start();
    Environment environment = BaseEnvironment();
    environment["TALVORA_CLAVE"] = "x";
    // A one-second limit runs out long before the 20-second connect time-out would, so the limit's
    // message is the one that appears.
    const Result r = testprocess::Run({Program(), "-s", silent.ServerEntry("/srv/talvora"),
                                       "-u", "ana", "-c", "01", "--limite", "1"},
                                      environment, std::chrono::seconds(30));
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("Se pasó el límite de 1 segundo (--limite): se canceló la ejecución."),
              std::string::npos)
        << r.err;
}

TEST(CliStandalone, WithoutPasswordOrTerminalExitsTwo) {
    // No password variable, and no terminal for the child to ask on, so the program has to fail
    // and name the variable to set.
    const Result r = testprocess::Run({Program(), "-s", "localhost:/x", "-u", "ana", "-c", "01"}, BaseEnvironment());
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("TALVORA_CLAVE"), std::string::npos) << r.err;
}

TEST(CliStandalone, MissingRegistryKeyExitsTwoWithItsMessage) {
    Environment environment = BaseEnvironment();
    environment["TALVORA_CLAVE"] = "x";
    // The registry points at a missing file, so the directory key cannot be found and the program
    // stops before it needs a password.
    const Result r = testprocess::Run({Program(), "-u", "ana", "-c", "01"}, environment);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_EQ(r.err, "No se encontró la Clave HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018\\Directorio\n");
}

TEST(CliStandalone, EmptyServerListExitsTwo) {
    testsupport::TempFolder folder;
    Environment environment = BaseEnvironment();
    environment["TALVORA_CLAVE"] = "x";
    // WriteInstallation writes registry.reg and SERVIDORES.cfg into the folder, as the cases below
    // rely on; here the list is empty.
    environment["TALVORA_REGISTRY"] = folder.WriteInstallation("");
    const Result r = testprocess::Run({Program(), "-u", "ana", "-c", "01"}, environment);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find(folder.Path() + "/SERVIDORES.cfg"), std::string::npos) << r.err;
}

// When no --servidor is given the first entry of the list is the server: a
// list that cannot be read, or an empty first entry, is said so.
TEST(CliStandalone, ServerListProblemsExitTwoWithWhatIsWrong) {
    struct Case {
        const char* name;
        std::function<void(const testsupport::TempFolder&)> prepare;
        const char* message;
    };
    const Case cases[] = {
        {"empty first line",
         [](const testsupport::TempFolder& f) { f.WriteInstallation("\r\nlocalhost:/srv/t\r\n"); },
         "La primera entrada de {list} está vacía: indique el servidor con --servidor."},
        {"blank first line",
         [](const testsupport::TempFolder& f) { f.WriteInstallation("   \nlocalhost:/srv/t\n"); },
         "La primera entrada de {list} está vacía: indique el servidor con --servidor."},
        {"missing",
         [](const testsupport::TempFolder& f) {
             // Writes the whole installation and then removes the list, so the registry still
             // points at a directory that lacks the file.
             f.WriteInstallation("");
             std::filesystem::remove(f.Path() + "/SERVIDORES.cfg");
         },
         "No se puede leer el archivo {list} ("},
        {"a folder",
         [](const testsupport::TempFolder& f) {
             f.WriteInstallation("");
             std::filesystem::remove(f.Path() + "/SERVIDORES.cfg");
             // A directory with the list's name, so opening it as a file fails.
             std::filesystem::create_directory(f.Path() + "/SERVIDORES.cfg");
         },
         "No se puede leer el archivo {list} ("},
        {"empty file", [](const testsupport::TempFolder& f) { f.WriteInstallation(""); },
         "No hay servidores en {list}: indique uno con --servidor."},
    };
    for (const Case& c : cases) {
        testsupport::TempFolder folder;
        c.prepare(folder);
        Environment environment = BaseEnvironment();
        environment["TALVORA_CLAVE"] = "x";
        // Set by hand instead of taken from WriteInstallation's return value, because every case
        // writes the registry at this same path.
        environment["TALVORA_REGISTRY"] = folder.Path() + "/registry.reg";
        const Result r = testprocess::Run({Program(), "-u", "ana", "-c", "01"}, environment);
        std::string message = c.message;
        // Six is the length of "{list}", so the placeholder is swapped for the list's full path.
        message.replace(message.find("{list}"), 6, folder.Path() + "/SERVIDORES.cfg");
        EXPECT_EQ(r.exitCode, 2) << c.name << "\n" << Describe(r);
        // starts_with is used because each message has to come first; the case texts that end in
        // "(" leave the system's reason unchecked.
        EXPECT_TRUE(r.err.starts_with(message)) << c.name << "\n" << r.err;
    }
}

// Held with a lock by another program (an editor saving it, a copy under way).
TEST(CliStandalone, ALockedServerListCannotBeRead) {
    testsupport::TempFolder folder;
    Environment environment = BaseEnvironment();
    environment["TALVORA_CLAVE"] = "x";
    environment["TALVORA_REGISTRY"] = folder.WriteInstallation("localhost:/srv/t\r\n");
    const std::string list = folder.Path() + "/SERVIDORES.cfg";
    // O_CLOEXEC keeps the locked descriptor out of the child, so the lock belongs only to the
    // test.
    const int fd = ::open(list.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // An exclusive lock held for the whole of the child's run. Such locks are advisory, so the
    // program only sees the lock if it asks for one itself.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const Result r = testprocess::Run({Program(), "-u", "ana", "-c", "01"}, environment);
    ::close(fd);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_TRUE(r.err.starts_with("No se puede leer el archivo " + list + " (")) << r.err;
}

TEST(CliStandalone, UsageErrorsAndHelp) {
    const Result help = testprocess::Run({Program(), "--help"}, BaseEnvironment());
    EXPECT_EQ(help.exitCode, 0);
    // The usage text has to start with this line and must exit 0, unlike every error case below.
    EXPECT_TRUE(help.out.starts_with(
        "Modo de empleo: contabilizar-contado --usuario USUARIO --cia COMPAÑÍA"))
        << help.out;
    EXPECT_NE(help.out.find("código de la compañía"), std::string::npos);  // UTF-8 on the terminal

    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Each case must end with exit 2 and its message. Some give -s x, so their check happens
    // before any connection is tried.
    const Case cases[] = {
        {{"-u", "ana"}, "Falta la compañía (--cia)."},
        {{"-s", "x", "-u", "ana", "-c", "01", "--limite", "0"},
         "El límite (--limite) debe ser un número entero de segundos, de 1 en adelante."},
        {{"-u", "ana", "-c", "01", "--clave", "s3creta"}, "La clave no se da en la línea de órdenes"},
        {{"-s", "x", "-u", "ana", "-c", "01", "--desde", "2024-02-30"},
         "La fecha '2024-02-30' no es válida: escríbala como AAAA-MM-DD."},
        {{"-s", "x", "-u", "ana", "-c", "01", "--desde", "2024-03-05", "--hasta", "2024-03-01"},
         "La fecha inicial 2024-03-05 es posterior a la final 2024-03-01."},
        // es_CO writes d/MM/yy: 1926 would go out as "26" and post 2026's invoices.
        {{"-s", "x", "-u", "ana", "-c", "01", "--desde", "1926-12-09", "--hasta", "1926-12-31"},
         "La fecha 1926-12-09 no cabe en el formato de fecha corta d/mm/yy: con el año en dos "
         "cifras se leería como otra fecha."},
        {{"-s", "x", "-u", "ana", "-c", "01", "--hasta", "2199-01-01"},
         "La fecha 2199-01-01 no cabe en el formato de fecha corta d/mm/yy"},
        {{"-u", "SYSDBA", "-p", "s3creta", "-c", "01"},
         "La opción -p no existe: la clave se toma de --clave-archivo, de la variable TALVORA_CLAVE o se "
         "pide en la terminal. El prefijo se da con --prefijo."},
        {{"-u", "ana", "-c", "01", "--pass=s3creta"}, "Opción desconocida: --pass.\n"},
    };
    Environment environment = BaseEnvironment();
    environment["TALVORA_CLAVE"] = "x";
    // Every case also has TALVORA_CLAVE set, so a missing password is never the reason a case
    // fails.
    for (const Case& c : cases) {
        std::vector<std::string> argv{Program()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const Result r = testprocess::Run(argv, environment);
        EXPECT_EQ(r.exitCode, 2) << Describe(r);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Even a refused --clave, -p or --pass must not echo the value that came with it.
        EXPECT_EQ(r.err.find("s3creta"), std::string::npos);
    }
}

} // namespace
