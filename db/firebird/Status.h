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

// Ends a Firebird object on a cleanup path, where nobody can act on an error:
// `end(object, status)` is its close, commit, rollback or free, which releases
// the interface when it works; when it fails the interface is released here.
template <typename T, typename End>
void EndQuietly(const ClientLibrary& client, T* object, End end) {
    Firebird::CheckStatusWrapper status(client.master()->getStatus());
    end(object, &status);
    if (status.getState() & Firebird::IStatus::STATE_ERRORS) object->release();
    status.dispose();
}

} // namespace fbdriver
