#include "db/firebird/StatementTransaction.h"

#include "db/firebird/Status.h"

#include <algorithm>
#include <cstdint>

namespace fbdriver {

using namespace Firebird;

namespace {

// The transaction's id from its info block: item, 2-byte length, then a
// little-endian integer of that length.
std::int64_t TransactionId(ITransaction* tra, ThrowStatusWrapper* status) {
    const unsigned char items[] = {isc_info_tra_id};
    unsigned char buffer[16] = {};
    tra->getInfo(status, sizeof items, items, sizeof buffer, buffer);
    if (buffer[0] != isc_info_tra_id) return 0;
    const unsigned length = std::min<unsigned>(buffer[1] | (buffer[2] << 8), 8);
    std::uint64_t id = 0;
    for (unsigned i = 0; i < length; ++i) id |= std::uint64_t{buffer[3 + i]} << (8 * i);
    return static_cast<std::int64_t>(id);
}

} // namespace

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
    session_->SetLastTransactionId(TransactionId(tra_, status));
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
