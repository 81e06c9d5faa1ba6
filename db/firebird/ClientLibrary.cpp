/*
 * Opens the client library with the platform loader, then tries the master interface and falls
 * back to the classic API, giving both the same handle and symbol lookup. An environment setting
 * of classic skips the master attempt, and a library that neither accepts is closed and null is
 * returned.
 */
#include "db/firebird/ClientLibrary.h"

#include "db/firebird/ClassicClient.h"
#include "db/firebird/MasterClient.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace fbdriver {
namespace {

using Entry = void (*)();

#ifdef _WIN32
void* Open(const std::string& name) { return LoadLibraryA(name.c_str()); }
Entry Find(void* library, const char* name) {
    return reinterpret_cast<Entry>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void Close(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
#else
void* Open(const std::string& name) { return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL); }
Entry Find(void* library, const char* name) { return reinterpret_cast<Entry>(dlsym(library, name)); }
void Close(void* library) { dlclose(library); }
#endif

// True only for the exact lowercase value classic; when the variable is unset or holds any other
// value, the master interface is tried first.
bool ClassicAsked() {
    const char* api = std::getenv("TALVORA_CLIENT_API");
    return api && std::strcmp(api, "classic") == 0;
}

} // namespace

std::shared_ptr<ClientLibrary> ClientLibrary::Load(const std::string& name) {
    void* library = Open(name);
    if (!library) return nullptr;
    std::shared_ptr<ClientLibrary> client;
    // A null result here lets the classic attempt run on the same open handle.
    if (!ClassicAsked()) client = MasterClient::Load(library, Find);
    if (!client) client = ClassicClient::Load(library, Find);
    if (!client) Close(library);  // not a Firebird client: safe to let go
    return client;
}

} // namespace fbdriver
