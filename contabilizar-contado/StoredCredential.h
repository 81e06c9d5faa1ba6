// The password a nightly job finds without a file or a variable: the
// credential the platform keeps for it under one name.
#pragma once

#include <optional>
#include <string>

namespace cli {

inline constexpr const char* kCredentialName = "talvora-clave";

// The credential's password as 8-bit text; nothing when there is none. On
// Linux, the file systemd hands a service ($CREDENTIALS_DIRECTORY, from
// LoadCredential= or SetCredential=); on Windows, the generic credential of
// the Credential Manager (cmdkey /generic:talvora-clave).
std::optional<std::string> StoredPassword();

// Where that credential is kept, for the message that asks for a password.
std::string CredentialPlace();

} // namespace cli
