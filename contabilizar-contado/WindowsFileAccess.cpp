#ifdef _WIN32

#include "contabilizar-contado/WindowsFileAccess.h"

#include "contabilizar-contado/ProgramText.h"

#include <algorithm>
// after windows.h, which it needs
#include <sddl.h>

namespace cli {
namespace {

// What lets an account see or change the content, or grant itself that.
// Reading attributes or the access list itself shows nothing of the password.
constexpr ACCESS_MASK kReadOrChange = FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA |
                                      WRITE_DAC | WRITE_OWNER | GENERIC_READ | GENERIC_WRITE |
                                      GENERIC_ALL | MAXIMUM_ALLOWED;

bool Trusted(PSID sid, PSID user) {
    return (user && EqualSid(sid, user)) || IsWellKnownSid(sid, WinLocalSystemSid) ||
           IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
           // "OWNER RIGHTS": whoever owns it, checked as the owner.
           IsWellKnownSid(sid, WinCreatorOwnerRightsSid);
}

std::string AccountName(PSID sid) {
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use{};
    if (LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use) && name[0])
        return Utf8FromWide(name);
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) return "?";
    std::string sidText = Utf8FromWide(text);
    LocalFree(text);
    return sidText;
}

} // namespace

std::vector<std::string> OthersWithAccess(PSECURITY_DESCRIPTOR descriptor, PSID user) {
    std::vector<std::string> others;
    const auto add = [&others](PSID sid) {
        std::string name = AccountName(sid);
        if (std::find(others.begin(), others.end(), name) == others.end()) others.push_back(std::move(name));
    };
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) && owner && !Trusted(owner, user))
        add(owner);
    BOOL present = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present || !dacl) {
        // No access list at all lets everyone do anything (a FAT drive's files).
        BYTE everyone[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof everyone;
        if (CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size)) add(everyone);
        return others;
    }
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) continue;
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        // Entries only handed down to new files apply to nobody here; denials
        // are not weighed against grants, as OpenSSH does not either.
        if ((header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_ALLOWED_CALLBACK_ACE_TYPE)
            continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        PSID sid = &allowed->SidStart;
        if ((allowed->Mask & kReadOrChange) != 0 && !Trusted(sid, user)) add(sid);
    }
    return others;
}

std::vector<BYTE> ProcessUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    const bool got = size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    if (!got) return {};
    PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    const BYTE* start = static_cast<const BYTE*>(sid);
    return std::vector<BYTE>(start, start + GetLengthSid(sid));
}

} // namespace cli

#endif
