// The vendor's (Firebird's) result codes that say the link to the server is
// gone: a broken network link or a shut-down attachment. The driver module
// tells by them that a commit's answer was lost; the connection closes itself
// on them.
#pragma once

#include "db/driver/DriverInterface.h"

#include <algorithm>
#include <array>

namespace db {

inline bool IsLinkLost(SQLResult code) {
    constexpr std::array<SQLResult, 8> lost = {
        335544528, // isc_shutdown: database shutdown
        335544648, // isc_conn_lost
        335544721, // isc_network_error
        335544726, // isc_net_read_err
        335544727, // isc_net_write_err
        335544741, // isc_lost_db_connection
        335544856, // isc_att_shutdown: connection shutdown
        335544971, // isc_net_server_shutdown
    };
    return std::find(lost.begin(), lost.end(), code) != lost.end();
}

} // namespace db
