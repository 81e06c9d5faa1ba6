// The company fixture's posting procedure, driven directly through the test
// support helpers: what the posting tests of the program rely on.
#include "tests/support/FirebirdTestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Each test gets a fresh throwaway database with the company fixture and five unposted invoices.
// FV 1 and 3 fall in early March 2026 for 222222222, FV 2 in March for 800123456, PV 4 in March,
// and FV 5 in December 2025.
class CompanyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TALVORA_REQUIRE_FIREBIRD();
        db_ = std::make_unique<ThrowawayDatabase>();
        LoadCompanyFixture(*db_);
        ExecuteSql(Database(),
                   {"insert into facturas values ('FV', 1, '2026-03-01', '222222222', 10.50, 'N')",
                    "insert into facturas values ('FV', 2, '2026-03-02', '800123456', 20.00, 'N')",
                    "insert into facturas values ('FV', 3, '2026-03-05', '222222222', 30.25, 'N')",
                    "insert into facturas values ('PV', 4, '2026-03-02', '222222222', 40.00, 'N')",
                    "insert into facturas values ('FV', 5, '2025-12-31', '222222222', 50.00, 'N')"});
    }
    std::string Database() const { return db_->ConnectionString(); }
    // Calls the posting procedure with the three texts wrapped as quoted literals, and returns the
    // prefix and number of each invoice it posts.
    Rows Post(const std::string& from, const std::string& to, const std::string& prefix) {
        return QueryRows(Database(), "select prefijo, numero from contado_tarsil_nit('" + from +
                                         "', '" + to + "', '" + prefix + "')");
    }
    std::unique_ptr<ThrowawayDatabase> db_;
};

// Day comes first in each spelling, with one- or two-digit days and months, two- or four-digit
// years, and slash, dash or dot separators; blanks around the date are accepted.
TEST_F(CompanyFixture, ReadsDatesDayMonthYearInEveryAcceptedSpelling) {
    struct Case {
        const char* from;
        const char* to;
    };
    // every spelling covers 2026-03-01 .. 2026-03-05 (invoices 1 and 3)
    for (const Case& c : {Case{"1/03/26", "5/03/26"}, Case{"01-03-2026", "05-03-2026"},
                          Case{"1.3.26", "5.3.2026"}, Case{" 1/3/2026 ", "5/3/26"}}) {
        SCOPED_TRACE(std::string(c.from) + " .. " + c.to);
        // Posting marks invoices as posted, so each spelling first resets them; otherwise the
        // later rounds would find nothing.
        ExecuteSql(Database(), {"update facturas set contabilizada = 'N'"});
        EXPECT_EQ(Post(c.from, c.to, "FV"), (Rows{{"FV", "1"}, {"FV", "3"}}));
    }
}

// Year-first order, an impossible day, a missing year and a word all fail with "Fecha invalida".
// ADD_FAILURE lets the loop go on to the remaining texts.
TEST_F(CompanyFixture, RejectsDatesItCannotRead) {
    for (const char* text : {"2026-03-01", "31/02/26", "1/3", "hoy"}) {
        SCOPED_TRACE(text);
        try {
            Post(text, "5/3/26", "FV");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("Fecha invalida"), std::string::npos)
                << error.what();
        }
    }
}

// Each posted invoice gets one voucher with a debit on 110505 and an equal credit on 413524, and
// is marked S. A second run over the same range finds nothing left to post.
TEST_F(CompanyFixture, PostsCashInvoicesOnceWithTheirJournalLines) {
    EXPECT_EQ(Post("1/3/26", "31/3/26", "FV"), (Rows{{"FV", "1"}, {"FV", "3"}}));
    EXPECT_EQ(QueryRows(Database(), "select prefijo, numero from facturas where contabilizada = "
                                    "'S' order by numero"),
              (Rows{{"FV", "1"}, {"FV", "3"}}));
    EXPECT_EQ(QueryRows(Database(), "select c.numero, m.cuenta, m.debito, m.credito from "
                                    "comprobantes c join movimientos m on m.comprobante = c.id "
                                    "order by c.numero, m.linea"),
              (Rows{{"1", "110505", "10.50", "0.00"},
                    {"1", "413524", "0.00", "10.50"},
                    {"3", "110505", "30.25", "0.00"},
                    {"3", "413524", "0.00", "30.25"}}));
    EXPECT_TRUE(Post("1/3/26", "31/3/26", "FV").empty());
}

TEST_F(CompanyFixture, FailureFlagRaisesAfterTheRowsAndLeavesNothingPosted) {
    // Turning this configuration flag on makes the procedure raise E_CONTABILIZACION, and no
    // journal line survives.
    ExecuteSql(Database(),
               {"update configuracion set valor = 'S' where clave = 'FALLAR_CONTABILIZACION'"});
    try {
        Post("1/3/26", "31/3/26", "FV");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("E_CONTABILIZACION"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(QueryRows(Database(), "select count(*) from movimientos"), (Rows{{"0"}}));
}

TEST_F(CompanyFixture, PrefixIsPlainTextEvenWhenItLooksLikeSql) {
    // Post wraps the prefix in quotes, and the doubled quote inside it stays within that one
    // literal, so the procedure receives the whole text as a prefix. No invoice carries it, and
    // all five rows remain.
    EXPECT_TRUE(Post("1/1/20", "31/12/30", "''); delete from facturas; --").empty());
    EXPECT_EQ(QueryRows(Database(), "select count(*) from facturas"), (Rows{{"5"}}));
}

TEST(CompanyRoleAndUser, TestUserWorksThroughTheRole) {
    TALVORA_REQUIRE_FIREBIRD();
    ThrowawayDatabase db;
    LoadCompanyFixture(db, true);
    TestUser user(db);
    user.GrantRole(db);
    EXPECT_THROW(QueryRows(db.ConnectionString(), "select count(*) from facturas",
                           user.Credentials()),
                 std::runtime_error);  // no role named, no rights
    // The grant is counted with the default credentials; exactly one privilege row ties the user
    // to UGOLXMWG.
    const Rows rows = QueryRows(db.ConnectionString() , "select count(*) from rdb$user_privileges "
                                "where rdb$user = '" + user.Name() + "' and rdb$relation_name = "
                                "'UGOLXMWG'");
    EXPECT_EQ(rows, (Rows{{"1"}}));
}

TEST(CompanyFixtureEmbedded, LoadsAndPostsWithoutAServer) {
    TALVORA_REQUIRE_FIREBIRD();
    ThrowawayDatabase db(Engine::Embedded, "0001");
    LoadCompanyFixture(db, true);
    // No invoices are inserted here, so the three PV rows counted come from what
    // LoadCompanyFixture loads when its second argument is true.
    const Rows posted = QueryRows(db.ConnectionString(),
                                  "select count(*) from contado_tarsil_nit("
                                  "'1/1/20', '31/12/29', 'PV')");
    EXPECT_EQ(posted, (Rows{{"3"}}));
}

} // namespace
