// Holds a provider's complete result in memory.
#pragma once

#include "db/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace db {

// Only declared here, so rows_ holds an incomplete type; that works because the destructor is
// defined in the .cpp, where the type is complete.
class RowStore;

class TClientDataSet : public Component {
public:
    TClientDataSet(std::string name, const ComponentOwner* owner);
    ~TClientDataSet() override;

    std::string ProviderName;
    // -1 is the default; nothing in this file reads it.
    int PacketRecords = -1;

    void SetCommandText(const std::string& text);
    const std::string& CommandText() const { return commandText_; }
    const std::vector<std::string>& ParamNames() const { return paramNames_; }

    void Open();
    void Close();
    bool Active() const;
    bool IsEmpty() const;

private:
    // Stored as given; nothing here deletes it.
    const ComponentOwner* owner_;
    std::string commandText_;
    std::vector<std::string> paramNames_;
    // Active() is true exactly while this holds a store.
    std::unique_ptr<RowStore> rows_;
};

} // namespace db
