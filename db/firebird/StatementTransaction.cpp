/*
 * Gives a statement a transaction, reusing the session's retained one when there is one. It ends
 * by commit, commit retaining or rollback, and unregisters from the session only once it has
 * ended.
 */
#include "db/firebird/StatementTransaction.h"

namespace fbdriver {

StatementTransaction::StatementTransaction(std::shared_ptr<Session> session)
    : session_(std::move(session)) {
    tra_ = session_->TakeRetained();
    if (!tra_) tra_ = session_->attachment()->Start(TransactionBlock(session_->settings));
    session_->Register(this, DetachStage::Transaction);
}

StatementTransaction::~StatementTransaction() { Rollback(); }

void StatementTransaction::Commit() {
    if (!tra_) return;
    // Recorded before the commit is asked for, so a link lost during the commit still leaves the
    // id to ask about.
    session_->SetLastTransactionId(tra_->Id());
    if (session_->settings.commitRetain) {
        tra_->CommitRetaining();
        // From here the session owns it and commits it before detaching.
        session_->KeepRetained(std::move(tra_));
    } else {
        tra_->Commit();
        tra_.reset();
    }
    session_->Unregister(this);
}

void StatementTransaction::Rollback() {
    if (!tra_) return;
    try {
        tra_->Rollback();
    } catch (const ClientError&) {
    }
    tra_.reset();
    session_->Unregister(this);
}

} // namespace fbdriver
