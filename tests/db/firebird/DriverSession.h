// Loading libdbexpint.so the way the connection does, and small helpers to
// drive its objects in tests.
#pragma once

#include "db/driver/DriverInterface.h"
#include "db/driver/DriverObject.h"

#include <memory>
#include <string>
#include <vector>

namespace drivertest {

template <typename T>
using Owned = db::DriverObject<T>;

// The module's entry point (dlopen by name, found beside the test program).
db::GetDriverFunc DriverEntry();
// A driver on the test client (TestClientLibrary); fails the test when there is none.
Owned<db::ISQLDriver> LoadDriver();

// The object's whole message.
std::string ErrorMessage(db::ISQLErrorSource* source);

struct ConnectOptions {
    std::string role = "UgolXmwg";
    bool waitOnLocks = true;
    bool commitRetain = false;
    db::TTransIsolationLevel isolation = db::xilREADCOMMITTED;
    int dialect = 3;
};

// A connection object with the options handed over as the program does,
// not yet connected.
Owned<db::ISQLConnection> NewConnection(db::ISQLDriver* driver,
                                        const ConnectOptions& options = {});

// Every row of `sql` as text through the driver's getters; throws
// std::runtime_error with the code and message when a call is refused.
using Rows = std::vector<std::vector<std::string>>;
Rows FetchAll(db::ISQLConnection* connection, const std::string& sql);
// Runs a statement without a result set; throws as FetchAll.
void ExecuteNoRows(db::ISQLConnection* connection, const std::string& sql);

} // namespace drivertest
