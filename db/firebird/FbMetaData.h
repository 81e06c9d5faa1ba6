// The metadata object: Firebird quotes identifiers with '"'; transactions are
// supported, but not several at once from the caller (the driver runs each
// statement in its own implicit one).
#pragma once

#include "db/driver/DriverInterface.h"
#include "db/firebird/ErrorState.h"

#include <string>

namespace fbdriver {

class FbMetaData final : public db::ISQLMetaData {
public:
    db::SQLResult SetOption(db::TSQLMetaDataOption option, std::intptr_t value) override;
    db::SQLResult GetOption(db::TSQLMetaDataOption option, void* value, std::int32_t maxLength,
                            std::int32_t* length) override;
    db::SQLResult getErrorMessageLen(std::int32_t* length) override;
    db::SQLResult getErrorMessage(char* message) override;
    void release() override { delete this; }

private:
    ~FbMetaData() = default;
    std::string schemaName_;
    ErrorState error_;
};

} // namespace fbdriver
