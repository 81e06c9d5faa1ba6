// A Windows client of the classic API alone, as an older program is: loads
// GDS32.DLL by name and attaches to the database of its first argument as the
// user of its second, the password from TALVORA_CLAVE. Prints the client's
// version and "attached", or the status's text and exits with 1. It checks
// that a classic-only bridge hands the stdcall calls, their strings and the
// status vector through unchanged.
#include <windows.h>

#include <ibase.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using GetClientVersion = void(ISC_EXPORT*)(char*);
using AttachDatabase = ISC_STATUS(ISC_EXPORT*)(ISC_STATUS*, short, const ISC_SCHAR*, isc_db_handle*, short,
                                               const ISC_SCHAR*);
using DetachDatabase = ISC_STATUS(ISC_EXPORT*)(ISC_STATUS*, isc_db_handle*);
using Interpret = ISC_LONG(ISC_EXPORT*)(ISC_SCHAR*, unsigned int, const ISC_STATUS**);

template <typename Function>
Function Find(HMODULE client, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(client, name)));
}

void AddText(std::string& block, char tag, const std::string& text) {
    block += tag;
    block += static_cast<char>(text.size());
    block += text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const HMODULE client = LoadLibraryA("GDS32.DLL");
    if (!client) {
        std::puts("Unable to Load GDS32.DLL");
        return 2;
    }
    const auto version = Find<GetClientVersion>(client, "isc_get_client_version");
    const auto attach = Find<AttachDatabase>(client, "isc_attach_database");
    const auto detach = Find<DetachDatabase>(client, "isc_detach_database");
    const auto interpret = Find<Interpret>(client, "fb_interpret");
    if (!version || !attach || !detach || !interpret) return 2;
    std::printf("fb_get_master_interface: %s\n",
                GetProcAddress(client, "fb_get_master_interface") ? "exported" : "not exported");

    char text[512] = {};
    version(text);
    std::printf("client: %s\n", text);

    const char* password = std::getenv("TALVORA_CLAVE");
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    AddText(dpb, isc_dpb_user_name, argv[2]);
    AddText(dpb, isc_dpb_password, password ? password : "");
    ISC_STATUS_ARRAY status = {};
    isc_db_handle database = 0;
    if (attach(status, 0, argv[1], &database, static_cast<short>(dpb.size()), dpb.data()) != 0) {
        const ISC_STATUS* vector = status;
        while (interpret(text, sizeof text, &vector) > 0) std::printf("-%s\n", text);
        return 1;
    }
    std::puts("attached");
    detach(status, &database);
    return status[1] == 0 ? 0 : 1;
}
