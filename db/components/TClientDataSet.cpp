/*
 * Open finds the provider among the owner's components by ProviderName, takes all its rows into a
 * RowStore and puts a RowCursor on them. Close drops both and resets the provider. A failed open
 * resets the provider as well, so its query does not stay open behind a closed dataset.
 */
#include "db/components/TClientDataSet.h"

#include "common/Exception.h"
#include "db/components/MarkerScan.h"
#include "db/components/TDataSetProvider.h"

namespace db {

TClientDataSet::TClientDataSet(std::string name, const ComponentOwner* owner)
    : Component(std::move(name)), owner_(owner) {}

TClientDataSet::~TClientDataSet() {
    Close();
}

void TClientDataSet::SetCommandText(const std::string& text) {
    if (text == commandText_)
        return;
    commandText_ = text;
    paramNames_ = ScanParamMarkers(commandText_);
}

void TClientDataSet::Open() {
    if (Active())
        return;
    Component* component = owner_ ? owner_->FindComponent(ProviderName) : nullptr;
    // dynamic_cast gives null for a component of another type, which is refused like a missing
    // one.
    provider_ = dynamic_cast<TDataSetProvider*>(component);
    if (!provider_)
        throw common::EDatabaseError("Missing data provider or data packet");
    try {
        rows_ = std::make_unique<RowStore>(
            provider_->GetRecords(PacketRecords, commandText_, paramNames_));
        cursor_ = std::make_unique<RowCursor>(*rows_);
    } catch (...) {
        endProviderLink();
        throw;
    }
}

void TClientDataSet::Close() {
    if (!Active())
        return;
    // The cursor is built from *rows_, so it goes before the store.
    cursor_.reset();
    rows_.reset();
    endProviderLink();
}

bool TClientDataSet::IsEmpty() const {
    return !rows_ || rows_->RecordCount() == 0;
}

void TClientDataSet::endProviderLink() {
    if (provider_)
        provider_->Reset();
    provider_ = nullptr;
}

} // namespace db
