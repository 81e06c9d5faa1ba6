#include "db/firebird/ConnectionSettings.h"

#include "db/firebird/ClientText.h"
#include "db/firebird/NewerTypes.h"

namespace fbdriver {

using namespace Firebird;

ParameterBlock AttachmentBlock(const ClientLibrary& client, ThrowStatusWrapper* status,
                               const ConnectionSettings& settings, const char* userName,
                               const char* password) {
    IXpbBuilder* dpb = client.util()->getXpbBuilder(status, IXpbBuilder::DPB, nullptr, 0);
    struct Disposer {
        IXpbBuilder* dpb;
        ~Disposer() { dpb->dispose(); }
    } disposer{dpb};
    if (userName && *userName)
        dpb->insertString(status, isc_dpb_user_name, ClientText(userName).c_str());
    if (password && *password)
        dpb->insertString(status, isc_dpb_password, ClientText(password).c_str());
    if (!settings.roleName.empty())
        dpb->insertString(status, isc_dpb_sql_role_name,
                          ClientText(settings.roleName.c_str()).c_str());
    // The database name, user, password and role are in UTF-8 (see ClientText).
    if (kClientTextIsUtf8) dpb->insertTag(status, isc_dpb_utf8_filename);
    if (!settings.serverCharSet.empty())
        dpb->insertString(status, isc_dpb_lc_ctype, settings.serverCharSet.c_str());
    dpb->insertInt(status, isc_dpb_connect_timeout, kConnectTimeoutSeconds);
    dpb->insertString(status, kDpbSetBind,
                      PredatesNewerTypes(client) ? kReadFormBinding : kNativeBinding);
    const unsigned char* buffer = dpb->getBuffer(status);
    return ParameterBlock(buffer, buffer + dpb->getBufferLength(status));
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
