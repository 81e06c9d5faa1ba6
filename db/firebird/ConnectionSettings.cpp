#include "db/firebird/ConnectionSettings.h"

#include "db/firebird/ClientText.h"
#include "db/firebird/NewerTypes.h"

#include <ibase.h>

#include <cstring>

namespace fbdriver {

namespace {

// A version 1 DPB: each item a tag, a one-byte length and its bytes.
class DpbWriter {
public:
    DpbWriter() : block_{isc_dpb_version1} {}

    void Tag(unsigned char tag) { Bytes(tag, "", 0); }
    void Text(unsigned char tag, const std::string& text) { Bytes(tag, text.data(), text.size()); }
    void Number(unsigned char tag, std::uint32_t number) {
        const char bytes[] = {static_cast<char>(number), static_cast<char>(number >> 8),
                              static_cast<char>(number >> 16), static_cast<char>(number >> 24)};
        Bytes(tag, bytes, sizeof bytes);
    }
    ParameterBlock Take() { return std::move(block_); }

private:
    void Bytes(unsigned char tag, const char* bytes, std::size_t length) {
        if (length > 255)
            throw ClientError{isc_bad_dpb_content,
                              "attach parameter " + std::to_string(tag) + " longer than 255 bytes"};
        block_.push_back(tag);
        block_.push_back(static_cast<unsigned char>(length));
        block_.insert(block_.end(), bytes, bytes + length);
    }

    ParameterBlock block_;
};

} // namespace

ParameterBlock AttachmentBlock(const ClientLibrary& client, const ConnectionSettings& settings,
                               const char* userName, const char* password) {
    const bool utf8 = client.TakesUtf8Names();
    DpbWriter dpb;
    if (userName && *userName) dpb.Text(isc_dpb_user_name, ClientText(userName, utf8));
    if (password && *password) dpb.Text(isc_dpb_password, ClientText(password, utf8));
    if (!settings.roleName.empty())
        dpb.Text(isc_dpb_sql_role_name, ClientText(settings.roleName.c_str(), utf8));
    // The database name, user, password and role are in UTF-8 (see ClientText).
    if (utf8) dpb.Tag(isc_dpb_utf8_filename);
    if (!settings.serverCharSet.empty()) dpb.Text(isc_dpb_lc_ctype, settings.serverCharSet);
    dpb.Number(isc_dpb_connect_timeout, kConnectTimeoutSeconds);
    dpb.Text(kDpbSetBind, client.PredatesNewerTypes() ? kReadFormBinding : kNativeBinding);
    return dpb.Take();
}

ParameterBlock TransactionBlock(const ConnectionSettings& settings) {
    ParameterBlock tpb{isc_tpb_version3, isc_tpb_write};
    switch (settings.isolation) {
    case db::xilREPEATABLEREAD:
        tpb.push_back(isc_tpb_concurrency);
        break;
    case db::xilDIRTYREAD:
        // Firebird never shows uncommitted work: the nearest level is read
        // committed, which is what this gives.
    case db::xilREADCOMMITTED:
    default:
        tpb.push_back(isc_tpb_read_committed);
        tpb.push_back(isc_tpb_rec_version);
        break;
    }
    tpb.push_back(settings.waitOnLocks ? isc_tpb_wait : isc_tpb_nowait);
    // A rollback that undoes the work is recorded as a commit; without the
    // undo it is recorded as a rollback, so that after a lost link another
    // attachment can tell whether the work was committed.
    tpb.push_back(isc_tpb_no_auto_undo);
    return tpb;
}

} // namespace fbdriver
