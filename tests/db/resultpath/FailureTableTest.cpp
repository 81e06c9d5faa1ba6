// The failures of the result path that need no database.
#include "common/Exception.h"
#include "db/components/TClientDataSet.h"
#include "db/components/TDataSetProvider.h"
#include "db/components/TSQLConnection.h"
#include "db/components/TSQLQuery.h"
#include "db/posting/PostingStatement.h"

#include <gtest/gtest.h>

namespace {

// Opens the client data set and returns the text of the EDatabaseError it raises, or "<opened>" if
// Open returns normally; other exception types pass through.
std::string openError(db::TClientDataSet& client) {
    try {
        client.Open();
    } catch (const common::EDatabaseError& error) {
        return error.Message();
    }
    return "<opened>";
}

// Members are built in declaration order, so each constructor can take the address of the one
// before it. The owner holds the query, the provider and the client, and the client looks its
// provider up among them by ProviderName.
struct Chain {
    db::ComponentOwner owner;
    db::TSQLConnection connection{"Talvora"};
    db::TSQLQuery query{"SQLQuery1", &connection};
    db::TDataSetProvider provider{db::kPostingProviderName, &query};
    db::TClientDataSet client{"CRepArticulos", &owner};

    Chain() {
        owner.Add(&query);
        owner.Add(&provider);
        owner.Add(&client);
        client.ProviderName = db::kPostingProviderName;
        client.SetCommandText("select 1 from rdb$database");
    }
};

TEST(ResultPathFailures, RaiseTheirFixedTexts) {
    {
        Chain chain;
        // A name that no component in the chain carries.
        chain.client.ProviderName = "PRepVentas";
        EXPECT_EQ(openError(chain.client), "Missing data provider or data packet");
    }
    {
        Chain chain;
        chain.client.ProviderName = "SQLQuery1"; // a component, but not a provider
        EXPECT_EQ(openError(chain.client), "Missing data provider or data packet");
    }
    {
        Chain chain;
        // With Options cleared, the provider refuses the command text the client set in the
        // constructor.
        chain.provider.Options = 0;
        EXPECT_EQ(openError(chain.client), "CommandText changes are not allowed");
    }
    {
        Chain chain;
        // With no data set behind the provider, Open fails and the client stays inactive.
        chain.provider.DataSet = nullptr;
        EXPECT_EQ(openError(chain.client), "Missing DataSet property");
        EXPECT_FALSE(chain.client.Active());
        chain.client.Close(); // closed already: nothing happens
    }
}

TEST(ResultPathFailures, ProviderTrimsTheEndOfItsMessages) {
    // Trailing periods, spaces, tabs and line breaks are stripped together, in any mix, while
    // inner ones stay; a text of nothing but periods becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Connection lost.\r\n", "Connection lost"},
        {"a. b.. \t.", "a. b"},
        {"line one.\r\nline two", "line one.\r\nline two"},
        {"...", ""},
        {"No value for parameter 'x')'", "No value for parameter 'x')'"},
        {"", ""},
    };
    for (const auto& [message, trimmed] : cases)
        EXPECT_EQ(db::TrimProviderMessage(message), trimmed);
}

TEST(ResultPathFailures, LocaleCodeIsReadAsHex) {
    // Read as hexadecimal: an empty string, or one with a non-hex character, gives 0.
    EXPECT_EQ(db::LocaleCodeValue("0000"), 0u);
    EXPECT_EQ(db::LocaleCodeValue("0C0A"), 0x0C0Au);
    EXPECT_EQ(db::LocaleCodeValue("409"), 0x409u);
    EXPECT_EQ(db::LocaleCodeValue(""), 0u);
    EXPECT_EQ(db::LocaleCodeValue("12zz"), 0u);
}

TEST(ResultPathFailures, CommandTextRebuildsParametersOnlyWhenItChanges) {
    db::TClientDataSet client("CRepArticulos", nullptr);
    client.SetCommandText("select * from t where a = :a and b = :b");
    EXPECT_EQ(client.ParamNames(), (std::vector<std::string>{"a", "b"}));
    // The colon inside single quotes is no marker, so setting the new text empties the list.
    client.SetCommandText("select * from p('A:1')");
    EXPECT_TRUE(client.ParamNames().empty());

    db::TSQLQuery query("SQLQuery1", nullptr);
    // Leading spaces and line breaks are dropped from the stored SQL before its markers are read.
    query.SetSQLText(" \r\n\tselect :x from t");
    EXPECT_EQ(query.SQLText(), "select :x from t");
    EXPECT_EQ(query.ParamNames(), (std::vector<std::string>{"x"}));
}

} // namespace
