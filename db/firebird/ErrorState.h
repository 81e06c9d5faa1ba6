// What a driver object remembers of its last refused call: the code it
// returned and the whole message, for getErrorMessageLen/getErrorMessage.
#pragma once

#include "db/driver/DriverInterface.h"
#include "db/firebird/ClientCalls.h"

#include <string>

namespace fbdriver {

// Codes of this driver that the interface header does not name.
inline constexpr db::SQLResult DBXERR_PARAMNOTSET = 11;

class ErrorState {
public:
    // Records a client error, in the caller's 8-bit text, and gives its GDS code.
    db::SQLResult Fail(const ClientError& error);
    // Records a refusal of the driver itself.
    db::SQLResult Fail(db::SQLResult code, std::string message);

    db::SQLResult MessageLength(std::int32_t* length) const;
    db::SQLResult CopyMessage(char* message) const;

private:
    std::string message_;
};

} // namespace fbdriver
