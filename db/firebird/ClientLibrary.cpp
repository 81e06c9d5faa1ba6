#include "db/firebird/ClientLibrary.h"

#include <dlfcn.h>

namespace fbdriver {

std::shared_ptr<ClientLibrary> ClientLibrary::Load(const std::string& name) {
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    using MasterFunc = Firebird::IMaster* (*)();
    auto getMaster = reinterpret_cast<MasterFunc>(dlsym(handle, "fb_get_master_interface"));
    Firebird::IMaster* master = getMaster ? getMaster() : nullptr;
    if (!master) {
        dlclose(handle);  // not a Firebird client: safe to let go
        return nullptr;
    }
    return std::shared_ptr<ClientLibrary>(new ClientLibrary(master));
}

ClientLibrary::ClientLibrary(Firebird::IMaster* master)
    : master_(master), util_(master->getUtilInterface()), provider_(master->getDispatcher()) {}

ClientLibrary::~ClientLibrary() { provider_->release(); }

} // namespace fbdriver
