#include "db/firebird/Session.h"

#include "db/firebird/Status.h"

#include <vector>

namespace fbdriver {

using namespace Firebird;

Session::~Session() {
    if (!att_) return;
    // the connection was released without a disconnect
    ThrowStatusWrapper throwing(client_->master()->getStatus());
    try {
        Detach(&throwing);
    } catch (const FbException&) {
    }
    throwing.dispose();
}

void Session::Attach(IAttachment* att) {
    att_ = att;
    std::lock_guard lock(cancelMutex_);
    att->addRef();
    cancelTarget_ = att;
}

bool Session::Cancel(CheckStatusWrapper* status, int kind) {
    std::lock_guard lock(cancelMutex_);
    if (!cancelTarget_) return false;
    cancelTarget_->cancelOperation(status, kind);
    return true;
}

void Session::ForgetCancelTarget() {
    std::lock_guard lock(cancelMutex_);
    if (cancelTarget_) cancelTarget_->release();
    cancelTarget_ = nullptr;
}

void Session::Detach(ThrowStatusWrapper* status) {
    for (DetachStage stage :
         {DetachStage::Cursor, DetachStage::Transaction, DetachStage::Statement}) {
        std::vector<AttachmentUser*> ending;
        for (const auto& [user, itsStage] : users_)
            if (itsStage == stage) ending.push_back(user);
        for (AttachmentUser* user : ending) {
            user->EndBeforeDetach();
            users_.erase(user);
        }
    }
    IAttachment* att = att_;
    att_ = nullptr;
    ITransaction* retained = retained_;
    retained_ = nullptr;
    try {
        if (retained) retained->commit(status);
        att->detach(status);
    } catch (const FbException&) {
        if (retained) retained->release();
        att->release();
        ForgetCancelTarget();
        throw;
    }
    ForgetCancelTarget();
}

ITransaction* Session::TakeRetained() {
    ITransaction* tra = retained_;
    retained_ = nullptr;
    return tra;
}

void Session::KeepRetained(ITransaction* tra) {
    if (retained_) EndQuietly(*client_, retained_, [](auto* tra, auto* s) { tra->commit(s); });
    retained_ = tra;
}

} // namespace fbdriver
