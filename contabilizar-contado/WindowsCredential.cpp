// The generic credential of the Windows Credential Manager, as cmdkey stores
// it: the password in UTF-16, readable only by the user who stored it.
#ifdef _WIN32

#include "contabilizar-contado/StoredCredential.h"

#include "common/AnsiText.h"
#include "common/Exception.h"
#include "contabilizar-contado/ProgramText.h"

#include <cstring>

#include <windows.h>
// after windows.h, which it needs
#include <wincred.h>

namespace cli {

std::optional<std::string> StoredPassword() {
    const std::wstring name(kCredentialName, kCredentialName + std::char_traits<char>::length(kCredentialName));
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(name.c_str(), CRED_TYPE_GENERIC, 0, &credential)) return std::nullopt;
    const auto* blob = credential->CredentialBlob;
    const DWORD size = credential->CredentialBlobSize;
    std::string password;
    if (size % 2 == 0) {
        std::wstring wide(size / 2, L'\0');
        if (size) std::memcpy(wide.data(), blob, size);
        password = common::utf8ToAnsi(Utf8FromWide(wide));
    } else {
        // Not what cmdkey writes: bytes stored by another tool, taken as text.
        const std::string bytes(reinterpret_cast<const char*>(blob), size);
        password = common::IsUtf8(bytes) ? common::utf8ToAnsi(bytes) : bytes;
    }
    SecureZeroMemory(credential->CredentialBlob, size);
    CredFree(credential);
    if (password.empty())
        throw common::Exception(std::string("La credencial ") + kCredentialName +
                                " del Administrador de credenciales de Windows est\xE1 vac\xED" "a.");
    return password;
}

std::string CredentialPlace() {
    return std::string("en la credencial ") + kCredentialName +
           " del Administrador de credenciales de Windows (cmdkey /generic:" + kCredentialName + ")";
}

} // namespace cli

#endif
