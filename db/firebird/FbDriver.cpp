/*
 * Hands out connections that share the driver's client library. nothrow new turns an allocation
 * failure into DBXERR_NOMEMORY.
 */
#include "db/firebird/FbDriver.h"

#include "db/firebird/FbConnection.h"

#include <new>

namespace fbdriver {

db::SQLResult FbDriver::getSQLConnection(db::ISQLConnection** connection) {
    if (!connection) return db::DBXERR_INVALIDPARAM;
    *connection = new (std::nothrow) FbConnection(client_);
    return *connection ? db::SQL_SUCCESS : db::DBXERR_NOMEMORY;
}

} // namespace fbdriver
