/*
 * Checks the name=value list that a connection keeps its settings in, and the list the company
 * configuration fills. Lookup and SetValue both take an entry's name as the text before its first
 * equals sign and compare it without regard to case. Each case table names its own rule through
 * SCOPED_TRACE, so a failing row shows which rule broke.
 */
#include "db/components/ParamList.h"
#include "db/components/TSQLConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;

struct LookupCase {
    const char* name;
    Entries entries;
    const char* asked;
    const char* value;
};

// An entry with no equals sign has no name, so in the fifth case the lookup skips "Database" and
// finds "Database=y". In the last case the entry's name is "a", not "a=b".
TEST(ParamList, LooksUpTheFirstEntryByNameWithoutRegardToCase) {
    const LookupCase cases[] = {
        {"any case", {"SQLDialect=3"}, "sqldialect", "3"},
        {"value keeps later equals signs", {"password=a=b="}, "PASSWORD", "a=b="},
        {"first of two wins", {"Role=A", "role=B"}, "ROLE", "A"},
        {"absent name gives empty", {"Database=x"}, "User_Name", ""},
        {"entry without equals has no name", {"Database", "Database=y"}, "Database", "y"},
        {"blanks belong to the name", {"Database =x"}, "Database", ""},
        {"empty value", {"ServerCharSet="}, "ServerCharSet", ""},
        {"accented letters fold", {"COMPA\xD1\xCD" "A=1"}, "compa\xF1\xED" "a", "1"},
        {"name is the text before the first equals", {"a=b=c"}, "a=b", ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(db::ParamList(c.entries).Values(c.asked), c.value);
    }
}

struct SetCase {
    const char* name;
    Entries before;
    const char* setName;
    const char* setValue;
    Entries after;
};

// SetValue writes the whole entry as the caller's name, an equals sign and the value, and a value
// with blanks such as " p=w " is stored untouched. An empty value removes the first match instead.
TEST(ParamList, SetsByNameInPlaceAppendsOrRemoves) {
    const SetCase cases[] = {
        {"replaced in place with the caller's spelling",
         {"A=1", "Password=old", "B=2"}, "password", "new", {"A=1", "password=new", "B=2"}},
        {"only the first match is replaced",
         {"X=1", "x=2"}, "X", "3", {"X=3", "x=2"}},
        {"appended when absent", {"A=1"}, "User_Name", "ana", {"A=1", "User_Name=ana"}},
        {"empty value removes the first match",
         {"A=1", "a=2", "B=3"}, "A", "", {"a=2", "B=3"}},
        {"empty value for an absent name changes nothing", {"A=1"}, "B", "", {"A=1"}},
        {"value with equals and blanks stored whole",
         {"password=x"}, "password", " p=w ", {"password= p=w "}},
        {"entry without equals is not replaced",
         {"Database", "C=1"}, "Database", "d", {"Database", "C=1", "Database=d"}},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        db::ParamList list(c.before);
        list.SetValue(c.setName, c.setValue);
        EXPECT_EQ(list.Strings(), c.after);
    }
}

// Three rounds of setting the same three names only replace entries in place, so the count stays
// thirteen and each entry keeps its slot. The last password, two blanks, is not empty, so it stays
// as "password=  ".
TEST(ParamList, CompanyListKeepsThirteenEntriesAcrossConnects) {
    db::TSQLConnection connection("Talvora");
    db::ConfigureCompanyConnection(connection);
    // Asserted first so that the later whole-list comparison starts from the known thirteen
    // entries.
    ASSERT_EQ(connection.Params.Count(), 13u);
    for (const char* password : {"first", "se=cond", "  "}) {
        connection.Params.SetValue("Database", "srv/datos/01/talvora.fdb");
        connection.Params.SetValue("User_Name", "ana");
        connection.Params.SetValue("password", password);
    }
    const Entries expected = {
        "DriverName=Interbase",
        "BlobSize=-1",
        "CommitRetain=False",
        "Database=srv/datos/01/talvora.fdb",
        "ErrorResourceFile=",
        "LocaleCode=0000",
        "password=  ",
        "UgolXmwg=UgolXmwg",
        "ServerCharSet=",
        "SQLDialect=3",
        "Interbase TransIsolation=ReadCommited",
        "User_Name=ana",
        "WaitOnLocks=True",
    };
    EXPECT_EQ(connection.Params.Strings(), expected);
}

// Only the two library names differ by platform; every other setting checked here is the same on
// both.
TEST(CompanyConnection, StoredSettings) {
    db::TSQLConnection connection("Talvora");
    db::ConfigureCompanyConnection(connection);
    EXPECT_EQ(connection.Name, "Talvora");
    EXPECT_EQ(connection.ConnectionName, "Talvora");
    EXPECT_EQ(connection.DriverName, "Interbase");
#ifdef _WIN32
    EXPECT_EQ(connection.LibraryName, "dbexpint.dll");
    EXPECT_EQ(connection.VendorLib, "GDS32.DLL");
#else
    EXPECT_EQ(connection.LibraryName, "libdbexpint.so");
    EXPECT_EQ(connection.VendorLib, "libfbclient.so.2");
#endif
    EXPECT_EQ(connection.GetDriverFunc, "getSQLDriverINTERBASE");
    EXPECT_FALSE(connection.LoginPrompt);
    EXPECT_TRUE(connection.KeepConnection);
    EXPECT_FALSE(connection.LoadParamsOnConnect);
    EXPECT_TRUE(connection.SQLHourGlass);
    EXPECT_EQ(connection.State(), db::csStateClosed);
    EXPECT_FALSE(connection.Connected());
}

} // namespace
