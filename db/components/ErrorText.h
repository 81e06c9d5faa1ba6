// The error text of the database layer for a refused driver call: the code's
// text and the failed object's own message, with fallbacks.
#pragma once

#include "db/driver/DriverInterface.h"

#include <string>

namespace db {

// "dbExpress Error: ..." for the codes that have a text; empty for the others
// (codes above 100 are the vendor's and carry none).
std::string CodeText(SQLResult code);

// Code text and "SQL Server Error: <message of source>" joined by CR LF; when
// both are empty, `lastErrorText`, else "dbExpress Error: Unknown Error Code
// '<code>'". `source` may be null when there is no object to ask.
std::string ComposeErrorText(SQLResult code, ISQLErrorSource* source,
                             const std::string& lastErrorText);

} // namespace db
