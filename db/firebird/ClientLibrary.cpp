#include "db/firebird/ClientLibrary.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace fbdriver {
namespace {

using MasterFunc = Firebird::IMaster* (*)();

#ifdef _WIN32
using Handle = HMODULE;
Handle Open(const std::string& name) { return LoadLibraryA(name.c_str()); }
MasterFunc FindMaster(Handle handle) {
    return reinterpret_cast<MasterFunc>(
        reinterpret_cast<void (*)()>(GetProcAddress(handle, "fb_get_master_interface")));
}
void Close(Handle handle) { FreeLibrary(handle); }
#else
using Handle = void*;
Handle Open(const std::string& name) { return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL); }
MasterFunc FindMaster(Handle handle) {
    return reinterpret_cast<MasterFunc>(dlsym(handle, "fb_get_master_interface"));
}
void Close(Handle handle) { dlclose(handle); }
#endif

} // namespace

std::shared_ptr<ClientLibrary> ClientLibrary::Load(const std::string& name) {
    const Handle handle = Open(name);
    if (!handle) return nullptr;
    const MasterFunc getMaster = FindMaster(handle);
    Firebird::IMaster* master = getMaster ? getMaster() : nullptr;
    if (!master) {
        Close(handle);  // not a Firebird client: safe to let go
        return nullptr;
    }
    return std::shared_ptr<ClientLibrary>(new ClientLibrary(master));
}

ClientLibrary::ClientLibrary(Firebird::IMaster* master)
    : master_(master), util_(master->getUtilInterface()), provider_(master->getDispatcher()) {}

ClientLibrary::~ClientLibrary() { provider_->release(); }

} // namespace fbdriver
