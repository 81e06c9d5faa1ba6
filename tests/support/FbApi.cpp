/*
 * Thin helpers over the Firebird OO API for tests. Checked runs a lambda with a throwing status
 * and turns Firebird errors into std::runtime_error with a context; Attachment owns one
 * IAttachment, opened or created through the dispatcher, and detaches in its destructor unless
 * Drop already ended it. Execute runs each statement in a transaction of its own, rolling back
 * through RollbackQuietly when it fails.
 */
#include "tests/support/FbApi.h"

#include <stdexcept>
#include <vector>

using namespace Firebird;

namespace testsupport::fb {

IMaster* Master() { return fb_get_master_interface(); }

std::string FormatStatus(IStatus* status) {
    std::vector<char> buffer(512);
    for (;;) {
        const unsigned length =
            Master()->getUtilInterface()->formatStatus(buffer.data(), buffer.size(), status);
        // A length reaching size - 1 may mean the text was cut, so the buffer doubles: 600
        // characters fail at 512 and fit at 1024.
        if (length < buffer.size() - 1) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

void RollbackQuietly(ITransaction* tra) {
    CheckStatusWrapper status(Master()->getStatus());
    tra->rollback(&status);
    // A successful rollback frees the transaction; on error it is released by hand, so the object
    // is gone either way.
    if (status.getState() & IStatus::STATE_ERRORS) tra->release();
    status.dispose();
}

Attachment::Attachment(const std::string& database, const Credentials& who, Mode mode,
                       const std::string& charset) {
    att_ = Checked("open " + database, [&](ThrowStatusWrapper& status) {
        IXpbBuilder* dpb = Master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB,
                                                                      nullptr, 0);
        // Frees the parameter builder on both the return and the throw path.
        struct Disposer {
            IXpbBuilder* dpb;
            ~Disposer() { dpb->dispose(); }
        } disposer{dpb};
        dpb->insertString(&status, isc_dpb_user_name, who.user.c_str());
        dpb->insertString(&status, isc_dpb_password, who.password.c_str());
        if (mode == Mode::Create) {
            // Dialect and default character set are only given when the database is being created.
            dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
            dpb->insertString(&status, isc_dpb_set_db_charset, charset.c_str());
        }
        IProvider* provider = Master()->getDispatcher();
        IAttachment* att =
            mode == Mode::Create
                ? provider->createDatabase(&status, database.c_str(), dpb->getBufferLength(&status),
                                           dpb->getBuffer(&status))
                : provider->attachDatabase(&status, database.c_str(), dpb->getBufferLength(&status),
                                           dpb->getBuffer(&status));
        // The attachment stays usable after the provider is released.
        provider->release();
        return att;
    });
}

Attachment::~Attachment() {
    if (!att_) return;
    // att_ is cleared only after a successful detach; on failure release frees the interface
    // instead.
    try {
        Checked("detach", [&](ThrowStatusWrapper& status) { att_->detach(&status); });
        att_ = nullptr;
    } catch (const std::exception&) {
        att_->release();
    }
}

void Attachment::Drop() {
    Checked("drop database", [&](ThrowStatusWrapper& status) { att_->dropDatabase(&status); });
    // Cleared so the destructor does not detach a dropped database.
    att_ = nullptr;
}

void Attachment::Execute(const std::string& sql) {
    Checked(sql, [&](ThrowStatusWrapper& status) {
        ITransaction* tra = att_->startTransaction(&status, 0, nullptr);
        try {
            // Dialect 3 for the statement; commit ends the transaction, and any error rolls back
            // before the exception reaches Checked.
            att_->execute(&status, tra, 0, sql.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
            tra->commit(&status);
        } catch (...) {
            RollbackQuietly(tra);
            throw;
        }
    });
}

} // namespace testsupport::fb
