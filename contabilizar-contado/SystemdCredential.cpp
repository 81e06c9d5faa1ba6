#include "contabilizar-contado/StoredCredential.h"

#include "contabilizar-contado/PasswordFile.h"
#include "contabilizar-contado/ProgramText.h"

#include <filesystem>

namespace cli {

std::optional<std::string> StoredPassword() {
    const auto directory = EnvironmentText("CREDENTIALS_DIRECTORY");
    if (!directory || directory->empty()) return std::nullopt;
    const std::string path = *directory + "/" + kCredentialName;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(std::u8string(path.begin(), path.end())), error))
        return std::nullopt;
    // systemd makes the credential private to the service; its mode bits
    // may show an ACL's group entry, so they are not checked.
    return ReadPasswordFile(path, false);
}

std::string CredentialPlace() {
    return std::string("en la credencial ") + kCredentialName + " de systemd (LoadCredential=)";
}

} // namespace cli
