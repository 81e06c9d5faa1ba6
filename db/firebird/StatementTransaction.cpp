#include "db/firebird/StatementTransaction.h"

#include "db/firebird/Status.h"

namespace fbdriver {

using namespace Firebird;

StatementTransaction::StatementTransaction(std::shared_ptr<Session> session,
                                           ThrowStatusWrapper* status)
    : session_(std::move(session)) {
    tra_ = session_->TakeRetained();
    if (!tra_) {
        const ParameterBlock tpb = TransactionBlock(session_->settings);
        tra_ = session_->attachment()->startTransaction(status, static_cast<unsigned>(tpb.size()),
                                                        tpb.data());
    }
    session_->Register(this, DetachStage::Transaction);
}

StatementTransaction::~StatementTransaction() { Rollback(); }

void StatementTransaction::Commit(ThrowStatusWrapper* status) {
    if (!tra_) return;
    if (session_->settings.commitRetain) {
        tra_->commitRetaining(status);
        session_->KeepRetained(tra_);
    } else {
        tra_->commit(status);  // releases the interface
    }
    tra_ = nullptr;
    session_->Unregister(this);
}

void StatementTransaction::Rollback() {
    if (!tra_) return;
    EndQuietly(session_->client(), tra_, [](auto* tra, auto* s) { tra->rollback(s); });
    tra_ = nullptr;
    session_->Unregister(this);
}

} // namespace fbdriver
