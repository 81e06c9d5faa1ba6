// A throwing status wrapper that owns its status object: one per driver
// object, reused for every call, disposed with it.
#pragma once

#include "db/firebird/ClientLibrary.h"

namespace fbdriver {

class Status {
public:
    explicit Status(const ClientLibrary& client) : wrapper_(client.master()->getStatus()) {}
    ~Status() { wrapper_.dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::ThrowStatusWrapper* get() { return &wrapper_; }

private:
    Firebird::ThrowStatusWrapper wrapper_;
};

} // namespace fbdriver
