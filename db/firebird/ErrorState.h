// What a driver object remembers of its last refused call: the code it
// returned and the whole message, for getErrorMessageLen/getErrorMessage.
#pragma once

#include "db/driver/DriverInterface.h"

#include <firebird/Interface.h>

#include <string>

namespace fbdriver {

class ClientLibrary;

// Codes of this driver that the interface header does not name.
inline constexpr db::SQLResult DBXERR_PARAMNOTSET = 11;

// The whole formatted status (IUtil::formatStatus), buffer grown until it fits.
std::string FormatStatus(const ClientLibrary& client, Firebird::IStatus* status);

// The first GDS code of the status vector (isc_login, isc_network_error, ...).
db::SQLResult GdsCode(Firebird::IStatus* status);


class ErrorState {
public:
    // Records a Firebird error, in the caller's 8-bit text, and gives its GDS code.
    db::SQLResult Fail(const ClientLibrary& client, const Firebird::FbException& error);
    // Records a refusal of the driver itself.
    db::SQLResult Fail(db::SQLResult code, std::string message);

    db::SQLResult MessageLength(std::int32_t* length) const;
    db::SQLResult CopyMessage(char* message) const;

private:
    std::string message_;
};

} // namespace fbdriver
