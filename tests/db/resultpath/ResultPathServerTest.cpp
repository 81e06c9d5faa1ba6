// The command-text result path against the Firebird server, on the company
// fixture: client dataset, provider and query over the real driver module.
#include "common/Exception.h"
#include "db/components/TClientDataSet.h"
#include "db/components/TDataSetProvider.h"
#include "db/components/TSQLConnection.h"
#include "db/components/TSQLQuery.h"
#include "db/posting/PostingStatement.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/support/FixtureCompany.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;

namespace {

// Each test gets a fresh fixture company and a connection that has its database, user and password
// set but is not yet connected. The query, provider and client are added to the owner, and the
// client names the provider, so Open runs its command text through that provider's query.
class ResultPath : public ::testing::Test {
protected:
    void SetUp() override {
        TALVORA_REQUIRE_FIREBIRD();
        company_ = std::make_unique<testsupport::FixtureCompany>();
        db::ConfigureCompanyConnection(talvora);
        talvora.VendorLib = testsupport::TestClientLibrary();
        talvora.Params.SetValue("Database", company_->db.ConnectionString());
        talvora.Params.SetValue("User_Name", company_->user.Name());
        talvora.Params.SetValue("password", company_->user.Password());
        owner.Add(&query);
        owner.Add(&provider);
        owner.Add(&client);
        client.ProviderName = db::kPostingProviderName;
    }

    // Inserts count unposted ('N') cash invoices numbered first to first+count-1 in one execute
    // block, invoice n getting amount n + 0.25; AddCashInvoices("FV", 1, 3) adds numbers 1, 2, 3
    // with amounts 1.25, 2.25, 3.25. The prefix is pasted between quotes as it is, so it must hold
    // no single quote.
    void AddCashInvoices(const std::string& prefix, int first, int count) {
        ExecuteSql(Database(),
                   {"execute block as declare n integer = " + std::to_string(first) +
                    "; begin while (n < " + std::to_string(first + count) +
                    ") do begin insert into facturas values ('" + prefix +
                    "', :n, '2026-03-01', '222222222', :n + 0.25, 'N'); n = n + 1; end end"});
    }
    // Every test posts over the same fixed date range; only the prefix varies.
    std::string Posting(const std::string& prefix) const {
        return db::PostingStatement("1/03/26", "31/03/26", prefix);
    }
    // Reads the first column of the first row over a separate attachment, as text; at() throws if
    // the select returns no row.
    std::string Count(const std::string& select) const {
        return QueryRows(Database(), select).at(0).at(0);
    }
    // Turns the outcome of Open into a string: the EDatabaseError message, or "<opened>" on
    // success; exceptions of other types propagate.
    std::string OpenError() {
        try {
            client.Open();
        } catch (const common::EDatabaseError& error) {
            return error.Message();
        }
        return "<opened>";
    }
    void ExpectClosedAfterFailure() {
        EXPECT_FALSE(client.Active());
        EXPECT_FALSE(query.Active());
    }
    std::string Database() const { return company_->db.ConnectionString(); }

    std::unique_ptr<testsupport::FixtureCompany> company_;
    db::ComponentOwner owner;
    // Declaration order matters: query takes the connection and provider takes the query, so each
    // is built after what it points to and destroyed before it.
    db::TSQLConnection talvora{"Talvora"};
    db::TSQLQuery query{"SQLQuery1", &talvora};
    db::TDataSetProvider provider{db::kPostingProviderName, &query};
    db::TClientDataSet client{"CRepArticulos", &owner};
};

// Opening the client connects the closed connection on demand. With no matching invoice the result
// still carries its four columns and locale code 0, and the query is already inactive. A second
// Close does nothing, and closing leaves the connection up.
TEST_F(ResultPath, NoRowOpensEmptyAfterOpeningTheClosedConnection) {
    ASSERT_FALSE(talvora.Connected());
    client.SetCommandText(Posting("ZZ"));
    client.Open();
    EXPECT_TRUE(talvora.Connected());
    EXPECT_TRUE(client.Active());
    EXPECT_TRUE(client.IsEmpty());
    EXPECT_FALSE(query.Active());
    ASSERT_NE(client.Rows(), nullptr);
    EXPECT_EQ(client.Rows()->Columns().size(), 4u);
    EXPECT_EQ(client.Rows()->Lcid(), 0u); // "LocaleCode=0000"
    client.Close();
    client.Close(); // closed already: nothing happens
    EXPECT_FALSE(client.Active());
    EXPECT_TRUE(talvora.Connected());
}

// 3000 rows check that fetching keeps order and does not stop early. The numeric(15,2) amount n +
// 0.25 comes back unscaled as n*100 + 25, so 1.25 becomes 125. Each invoice yields one comprobante
// and two movimientos, counted afterwards over another attachment.
TEST_F(ResultPath, FetchesEveryRowInOrderAndThePostingCommits) {
    AddCashInvoices("FV", 1, 3000);
    client.SetCommandText(Posting("FV"));
    client.Open();
    EXPECT_FALSE(query.Active()); // every row read, cursor released
    ASSERT_EQ(client.Rows()->RecordCount(), 3000u);
    EXPECT_EQ(client.Rows()->Columns()[1].Name, "NUMERO");
    db::RowCursor& rows = *client.Cursor();
    std::int64_t expected = 1;
    for (rows.First(); !rows.Eof(); rows.Next(), ++expected) {
        ASSERT_EQ(std::get<std::string>(rows.Value(0)), "FV");
        ASSERT_EQ(std::get<std::int64_t>(rows.Value(1)), expected);
        ASSERT_EQ(std::get<std::int64_t>(rows.Value(3)), expected * 100 + 25); // numeric(15,2)
    }
    client.Close();
    // Another attachment sees the work: it was committed.
    EXPECT_EQ(Count("select count(*) from comprobantes"), "3000");
    EXPECT_EQ(Count("select count(*) from movimientos"), "6000");
    EXPECT_EQ(Count("select count(*) from facturas where contabilizada = 'N'"), "0");
}

// Reopening with identical text executes the procedure again instead of reusing the earlier rows:
// the second Open finds nothing unposted, and after three more invoices the third Open returns
// exactly those three.
TEST_F(ResultPath, SameTextOpenedAgainRunsAgain) {
    AddCashInvoices("FV", 1, 2);
    client.SetCommandText(Posting("FV"));
    client.Open();
    EXPECT_EQ(client.Rows()->RecordCount(), 2u);
    client.Close();
    client.Open(); // the same text: nothing left to post
    EXPECT_TRUE(client.IsEmpty());
    client.Close();
    AddCashInvoices("FV", 10, 3);
    client.SetCommandText(Posting("FV"));
    client.Open();
    EXPECT_EQ(client.Rows()->RecordCount(), 3u);
}

// With a double quote before the colon, the text after the colon is taken as a parameter with no
// value, so Open fails before executing. The client and query stay closed while the connection
// stays up.
TEST_F(ResultPath, QuoteInsideQuotesBeforeAColonIsAMarkerWithoutValue) {
    AddCashInvoices("FV", 1, 1);
    client.SetCommandText(Posting("a\"b:c"));
    EXPECT_EQ(OpenError(), "No value for parameter 'c')'");
    ExpectClosedAfterFailure();
    EXPECT_TRUE(talvora.Connected());
    // A colon inside plain quotes is no marker and reaches the database as it is.
    client.SetCommandText(Posting("A:1"));
    client.Open();
    EXPECT_TRUE(client.IsEmpty());
}

// With FALLAR_CONTABILIZACION set to 'S' the procedure fails with E_CONTABILIZACION. No
// comprobante is written and no invoice is marked posted, so the work was rolled back. Resetting
// the flag and reopening the same text posts all five.
TEST_F(ResultPath, FailedProcedureLeavesNothingPostedAndARetryWorks) {
    AddCashInvoices("FV", 1, 5);
    ExecuteSql(Database(), {"update configuracion set valor = 'S' "
                            "where clave = 'FALLAR_CONTABILIZACION'"});
    client.SetCommandText(Posting("FV"));
    const std::string error = OpenError();
    EXPECT_NE(error.find("E_CONTABILIZACION"), std::string::npos) << error;
    ASSERT_FALSE(error.empty());
    // The message must end on a printable byte that is not a period; the unsigned cast keeps high
    // bytes from counting as below space.
    EXPECT_TRUE(static_cast<unsigned char>(error.back()) > ' ' && error.back() != '.') << error;
    ExpectClosedAfterFailure();
    EXPECT_TRUE(talvora.Connected());
    EXPECT_EQ(Count("select count(*) from comprobantes"), "0");
    EXPECT_EQ(Count("select count(*) from facturas where contabilizada = 'S'"), "0");

    ExecuteSql(Database(), {"update configuracion set valor = 'N' "
                            "where clave = 'FALLAR_CONTABILIZACION'"});
    client.Open();
    EXPECT_EQ(client.Rows()->RecordCount(), 5u);
    EXPECT_EQ(Count("select count(*) from comprobantes"), "5");
}

// Both a statement that returns no cursor and a statement the server refuses leave the client and
// query closed. The refusal carries the server's text behind "SQL Server Error: ", and the
// connection's LastErrorText starts with that same message.
TEST_F(ResultPath, StatementsThatFailRaiseTheirTexts) {
    client.SetCommandText("execute block as begin end");
    EXPECT_EQ(OpenError(), "Cursor not returned from Query");
    ExpectClosedAfterFailure();

    client.SetCommandText("select * from no_such_table");
    const std::string refused = OpenError();
    EXPECT_TRUE(refused.starts_with("SQL Server Error: ")) << refused;
    EXPECT_NE(refused.find("NO_SUCH_TABLE"), std::string::npos) << refused;
    EXPECT_EQ(talvora.LastErrorText().substr(0, refused.size()), refused);
    ExpectClosedAfterFailure();
    EXPECT_TRUE(talvora.Connected());
}

// A wrong password makes the implicit connect inside Open fail with a server error; the connection
// stays disconnected and nothing is left active.
TEST_F(ResultPath, AConnectionThatCannotOpenGivesTheConnectError) {
    talvora.Params.SetValue("password", "wrong");
    client.SetCommandText(Posting("FV"));
    const std::string error = OpenError();
    EXPECT_NE(error.find("SQL Server Error: "), std::string::npos) << error;
    ExpectClosedAfterFailure();
    EXPECT_FALSE(talvora.Connected());
}

} // namespace
