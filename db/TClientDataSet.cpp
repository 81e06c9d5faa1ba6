/*
 * Gives the client dataset a name, an owner and a command text. Open always throws EDatabaseError,
 * so rows_ stays null, Active stays false and IsEmpty always reports true.
 */
#include "db/TClientDataSet.h"

#include "common/Exception.h"

namespace db {
// Placeholder until the result path is built.
class RowStore {};
TClientDataSet::TClientDataSet(std::string name, const ComponentOwner* owner)
    : Component(std::move(name)), owner_(owner) {}
TClientDataSet::~TClientDataSet() = default;
void TClientDataSet::SetCommandText(const std::string& text) { commandText_ = text; }
void TClientDataSet::Open() { throw common::EDatabaseError("not built yet"); }
void TClientDataSet::Close() { rows_.reset(); }
bool TClientDataSet::Active() const { return rows_ != nullptr; }
bool TClientDataSet::IsEmpty() const { return true; }
} // namespace db
