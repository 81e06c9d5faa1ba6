// Ownership of a driver module's objects: they are released, never deleted.
#pragma once

#include <memory>

namespace db {

struct ReleaseDriverObject {
    template <typename T>
    void operator()(T* object) const {
        if (object) object->release();
    }
};

template <typename T>
using DriverObject = std::unique_ptr<T, ReleaseDriverObject>;

} // namespace db
