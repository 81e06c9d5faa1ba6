/*
 * Opens a driver library with dlopen, resolving every symbol at once and keeping them local, and
 * looks up a named function in it with dlsym.
 */
#include "db/DriverLibrary.h"

#include <dlfcn.h>

namespace db {

void* LoadDriverLibrary(const std::string& name) {
    return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

GetDriverFunc FindDriverFunc(void* library, const std::string& name) {
    return reinterpret_cast<GetDriverFunc>(dlsym(library, name.c_str()));
}

} // namespace db
