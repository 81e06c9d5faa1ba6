// A password kept in a file, for jobs that run with nobody at a terminal:
// the file of --clave-archivo, or the credential systemd hands a service.
#pragma once

#include <optional>
#include <string>

namespace cli {

inline constexpr const char* kCredentialName = "talvora-clave";

// The file's first line, without its line end, as the file holds it. Throws
// common::Exception naming the file, never its content, when it cannot be
// read, is not a plain file, is empty, or (`ownerOnly`) group or others may
// read or write it.
std::string ReadPasswordFile(const std::string& path, bool ownerOnly);

// The credential's path when systemd passed one named kCredentialName
// ($CREDENTIALS_DIRECTORY, from LoadCredential= or SetCredential=).
std::optional<std::string> CredentialPath();

} // namespace cli
