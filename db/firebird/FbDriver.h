// The driver object the entry point hands out: makes connections that share
// the loaded client library.
#pragma once

#include "db/driver/DriverInterface.h"
#include "db/firebird/ClientLibrary.h"

#include <memory>

namespace fbdriver {

class FbDriver final : public db::ISQLDriver {
public:
    explicit FbDriver(std::shared_ptr<ClientLibrary> client) : client_(std::move(client)) {}

    db::SQLResult getSQLConnection(db::ISQLConnection** connection) override;
    void release() override { delete this; }

private:
    ~FbDriver() = default;
    std::shared_ptr<ClientLibrary> client_;
};

} // namespace fbdriver
