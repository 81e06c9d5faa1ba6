/*
 * Keeps the attachment, a retained transaction and the attachment's registered users. Detach ends
 * the users stage by stage and commits the retained transaction before detaching. Cancel goes
 * through its own locked reference to the attachment, which stays set until the detach call has
 * returned.
 */
#include "db/firebird/Session.h"

#include <vector>

namespace fbdriver {

Session::~Session() {
    if (!att_) return;
    // the connection was released without a disconnect
    try {
        Detach();
    } catch (const ClientError&) {
    }
}

void Session::Attach(std::unique_ptr<ClientAttachment> att) {
    att_ = std::move(att);
    std::lock_guard lock(cancelMutex_);
    cancelTarget_ = att_;
}

std::optional<CancelOutcome> Session::Cancel(int kind) {
    std::lock_guard lock(cancelMutex_);
    if (!cancelTarget_) return std::nullopt;
    return cancelTarget_->Cancel(kind);
}

void Session::ForgetCancelTarget() {
    std::lock_guard lock(cancelMutex_);
    cancelTarget_.reset();
}

void Session::Detach() {
    for (DetachStage stage :
         {DetachStage::Cursor, DetachStage::Transaction, DetachStage::Statement}) {
        // A stage's users are all collected before any is ended, since ending one can unregister
        // it and change users_ while it is being walked.
        std::vector<AttachmentUser*> ending;
        for (const auto& [user, itsStage] : users_)
            if (itsStage == stage) ending.push_back(user);
        for (AttachmentUser* user : ending) {
            user->EndBeforeDetach();
            users_.erase(user);
        }
    }
    // Moved out first so the session counts as detached even when the commit or the detach throws.
    const std::shared_ptr<ClientAttachment> att = std::move(att_);
    const std::unique_ptr<ClientTransaction> retained = std::move(retained_);
    try {
        if (retained) retained->Commit();
        att->Detach();
    } catch (const ClientError&) {
        ForgetCancelTarget();
        throw;
    }
    // The cancel target is dropped only now, so Cancel can still interrupt the detach call itself.
    ForgetCancelTarget();
}

std::unique_ptr<ClientTransaction> Session::TakeRetained() { return std::move(retained_); }

void Session::KeepRetained(std::unique_ptr<ClientTransaction> tra) {
    // A transaction already retained is committed before the new one takes its place, and its
    // error is dropped.
    if (retained_) {
        try {
            retained_->Commit();
        } catch (const ClientError&) {
        }
    }
    retained_ = std::move(tra);
}

} // namespace fbdriver
