// Holds a provider's complete result in memory.
#pragma once

#include "db/components/Component.h"
#include "db/packet/RowCursor.h"
#include "db/packet/RowStore.h"

#include <memory>
#include <string>
#include <vector>

namespace db {

class TDataSetProvider;

class TClientDataSet : public Component {
public:
    TClientDataSet(std::string name, const ComponentOwner* owner);
    ~TClientDataSet() override;
    TClientDataSet(const TClientDataSet&) = delete;
    TClientDataSet& operator=(const TClientDataSet&) = delete;

    // The owner's component of this name is the provider.
    std::string ProviderName;
    int PacketRecords = -1;

    // A text that differs from the one held rebuilds the parameters from its markers.
    void SetCommandText(const std::string& text);
    const std::string& CommandText() const { return commandText_; }
    const std::vector<std::string>& ParamNames() const { return paramNames_; }

    // Asks the provider for every row; does nothing when already open.
    void Open();
    // Drops the rows and sends the provider a reset; nothing when closed.
    void Close();
    bool Active() const { return rows_ != nullptr; }
    bool IsEmpty() const;

    // The rows of an open dataset and the cursor on them; null while closed.
    const RowStore* Rows() const { return rows_.get(); }
    RowCursor* Cursor() const { return cursor_.get(); }

private:
    void endProviderLink();

    const ComponentOwner* owner_;
    std::string commandText_;
    std::vector<std::string> paramNames_;
    TDataSetProvider* provider_ = nullptr;
    std::unique_ptr<RowStore> rows_;
    std::unique_ptr<RowCursor> cursor_;
};

} // namespace db
