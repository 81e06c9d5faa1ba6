// The module's only export: loads the Firebird client named by the caller
// and hands out a driver on it.
#include "db/driver/DriverInterface.h"
#include "db/firebird/FbDriver.h"

#include <type_traits>

#ifdef _WIN32
#define DRIVER_EXPORT __declspec(dllexport)
#else
#define DRIVER_EXPORT __attribute__((visibility("default")))
#endif

extern "C" DRIVER_EXPORT db::SQLResult getSQLDriverINTERBASE(
    const char* vendorLib, const char* /*errorResourceFile*/, db::ISQLDriver** driver) {
    if (!driver) return db::DBXERR_INVALIDPARAM;
    *driver = nullptr;
    if (!vendorLib || !*vendorLib) return db::DBXERR_DRIVERINITFAILED;
    try {
        auto client = fbdriver::ClientLibrary::Load(vendorLib);
        if (!client) return db::DBXERR_DRIVERINITFAILED;
        *driver = new fbdriver::FbDriver(std::move(client));
        return db::SQL_SUCCESS;
    } catch (...) {
        return db::DBXERR_NOMEMORY;
    }
}

static_assert(std::is_same_v<decltype(&getSQLDriverINTERBASE), db::GetDriverFunc>);
