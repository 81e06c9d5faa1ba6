// The attach block the driver writes itself is byte for byte the one the
// client's own builder (IXpbBuilder) makes of the same items: both client
// APIs hand the server the same user, password, role, character set,
// connect time-out and type binding.
#include "db/firebird/ClientLibrary.h"
#include "db/firebird/ClientText.h"
#include "db/firebird/ConnectionSettings.h"
#include "db/firebird/NewerTypes.h"
#include "tests/support/FbApi.h"

#include <gtest/gtest.h>

namespace {

using namespace fbdriver;

// Stands in for a client library whose two answers that shape the block are fixed by the
// constructor; attaching and error text give nothing.
class FakeClient final : public ClientLibrary {
public:
    FakeClient(bool utf8, bool predates) : utf8_(utf8), predates_(predates) {}
    std::unique_ptr<ClientAttachment> Attach(const std::string&,
                                             const ParameterBlock&) const override {
        return nullptr;
    }
    std::string TextOf(db::SQLResult) const override { return {}; }
    bool PredatesNewerTypes() const override { return predates_; }
    bool TakesUtf8Names() const override { return utf8_; }
    bool CanCancel() const override { return true; }

private:
    bool utf8_;
    bool predates_;
};

// Builds the reference block with the client's own IXpbBuilder, adding items in the order the
// driver's block is expected to use. User, password and role go in only when non-empty and pass
// through ClientText. The UTF-8 file name tag goes in when the client takes UTF-8 names, and the
// character set goes in untranslated when given. The connect time-out and the type binding are
// always added. Because the blocks are compared byte for byte, this order is part of the test.
ParameterBlock ByTheClient(const FakeClient& client, const ConnectionSettings& settings,
                           const char* user, const char* password) {
    // The builder calls report through a ThrowStatusWrapper, so any builder error throws instead
    // of yielding a partial block.
    return testsupport::fb::Checked("xpb", [&](Firebird::ThrowStatusWrapper& status) {
        Firebird::IXpbBuilder* dpb =
            testsupport::fb::Master()->getUtilInterface()->getXpbBuilder(
                &status, Firebird::IXpbBuilder::DPB, nullptr, 0);
        const bool utf8 = client.TakesUtf8Names();
        if (*user) dpb->insertString(&status, isc_dpb_user_name, ClientText(user, utf8).c_str());
        if (*password)
            dpb->insertString(&status, isc_dpb_password, ClientText(password, utf8).c_str());
        if (!settings.roleName.empty())
            dpb->insertString(&status, isc_dpb_sql_role_name,
                              ClientText(settings.roleName.c_str(), utf8).c_str());
        if (utf8) dpb->insertTag(&status, isc_dpb_utf8_filename);
        if (!settings.serverCharSet.empty())
            dpb->insertString(&status, isc_dpb_lc_ctype, settings.serverCharSet.c_str());
        dpb->insertInt(&status, isc_dpb_connect_timeout, kConnectTimeoutSeconds);
        dpb->insertString(&status, kDpbSetBind,
                          client.PredatesNewerTypes() ? kReadFormBinding : kNativeBinding);
        // The buffer belongs to the builder, so it is copied into the block before dispose frees
        // the builder.
        const unsigned char* bytes = dpb->getBuffer(&status);
        ParameterBlock block(bytes, bytes + dpb->getBufferLength(&status));
        dpb->dispose();
        return block;
    });
}

TEST(AttachmentBlock, IsTheClientBuildersBlock) {
    struct Case {
        bool utf8;
        bool predates;
        const char* user;
        const char* password;
        const char* role;
        const char* charset;
    };
    // The four cases cover every pairing of the two client flags. The last, with every text empty,
    // yields a block holding only the time-out and the binding.
    const Case cases[] = {
        {true, true, "SYSDBA", "masterkey", "UgolXmwg", ""},
        {true, false, "N\xFA\xF1" "ez", "cl\xE1ve", "", "WIN1252"},   // Núñez, cláve in 8-bit
        {false, true, "N\xFA\xF1" "ez", "cl\xE1ve", "UgolXmwg", "NONE"},
        {false, false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " utf8=" + std::to_string(c.utf8));
        const FakeClient client(c.utf8, c.predates);
        ConnectionSettings settings;
        settings.roleName = c.role;
        settings.serverCharSet = c.charset;
        EXPECT_EQ(AttachmentBlock(client, settings, c.user, c.password),
                  ByTheClient(client, settings, c.user, c.password));
    }
}

// A 300-character user name is more than one block item can carry, so building the block must
// throw ClientError.
TEST(AttachmentBlock, RefusesATextTooLongForIt) {
    const FakeClient client(true, true);
    const std::string longName(300, 'x');
    EXPECT_THROW(AttachmentBlock(client, {}, longName.c_str(), "x"), ClientError);
}

} // namespace
