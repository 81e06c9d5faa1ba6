// Result codes that say the attachment to the server is gone, so the connection
// object is dead although the connection still counts as open.
#pragma once

#include "db/driver/DriverInterface.h"

namespace db {

// Firebird's codes for a broken network link or a shut-down attachment, and
// the driver's for a link lost during the commit.
bool IsLostConnection(SQLResult code);

} // namespace db
