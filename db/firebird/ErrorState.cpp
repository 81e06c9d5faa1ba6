/*
 * Keeps the last failure's message and gives it out in two steps: MessageLength returns its size
 * without the terminator, and CopyMessage writes the text with its terminating null.
 */
#include "db/firebird/ErrorState.h"

#include "db/firebird/ClientText.h"

#include <cstring>

#include <ibase.h>

namespace fbdriver {

// The shared list of link-lost codes holds the client library's numbers.
static_assert(isc_shutdown == 335544528 && isc_conn_lost == 335544648 &&
              isc_network_error == 335544721 && isc_net_read_err == 335544726 &&
              isc_net_write_err == 335544727 && isc_lost_db_connection == 335544741 &&
              isc_att_shutdown == 335544856 && isc_net_server_shutdown == 335544971);

db::SQLResult ErrorState::Fail(const ClientError& error) {
    // Client texts are converted back to the caller's 8-bit text; the driver's own messages in the
    // other overload are kept as given.
    message_ = TextFromClient(error.text);
    return error.code;
}

db::SQLResult ErrorState::Fail(db::SQLResult code, std::string message) {
    message_ = std::move(message);
    return code;
}

db::SQLResult ErrorState::MessageLength(std::int32_t* length) const {
    if (!length) return db::DBXERR_INVALIDPARAM;
    *length = static_cast<std::int32_t>(message_.size());
    return db::SQL_SUCCESS;
}

db::SQLResult ErrorState::CopyMessage(char* message) const {
    if (!message) return db::DBXERR_INVALIDPARAM;
    // Writes size()+1 bytes, so the caller's buffer must hold the MessageLength result plus one.
    std::memcpy(message, message_.c_str(), message_.size() + 1);
    return db::SQL_SUCCESS;
}

} // namespace fbdriver
