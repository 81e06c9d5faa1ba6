// The options a connection is given, and the parameter blocks made of them.
#pragma once

#include "db/driver/DriverInterface.h"
#include "db/firebird/ClientLibrary.h"

#include <string>
#include <vector>

namespace fbdriver {

// Every attachment gives up when the server has not answered within this.
inline constexpr int kConnectTimeoutSeconds = 20;

struct ConnectionSettings {
    std::string roleName;
    std::string serverCharSet;  // empty: no lc_ctype, the server's default
    bool waitOnLocks = true;
    bool commitRetain = false;
    bool autoCommit = false;  // kept for GetOption: every statement commits anyway
    db::TTransIsolationLevel isolation = db::xilREADCOMMITTED;
    unsigned sqlDialect = 3;
    std::int32_t blobSize = -1;  // kept for GetOption: blobs are read whole
};

// The attachment's DPB: user, password, role and character set when given,
// the connect time-out and the binding of Firebird 4's types (NewerTypes.h);
// the caller's 8-bit texts converted as the client takes them (ClientText).
// The same bytes for both client APIs. Throws ClientError for a text too
// long for the block.
ParameterBlock AttachmentBlock(const ClientLibrary& client, const ConnectionSettings& settings,
                               const char* userName, const char* password);

// The TPB of every statement's transaction: write, the isolation, wait or no wait.
ParameterBlock TransactionBlock(const ConnectionSettings& settings);

} // namespace fbdriver
