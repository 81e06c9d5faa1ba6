/*
 * Loads a driver module and finds its entry point, with the Windows loader or with dlopen and
 * dlsym elsewhere; each returns null on failure.
 */
#include "db/driver/DriverLibrary.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace db {

#ifdef _WIN32

void* LoadDriverLibrary(const std::string& name) { return LoadLibraryA(name.c_str()); }

GetDriverFunc FindDriverFunc(void* library, const std::string& name) {
    // FARPROC is a generic function pointer: cast through void (*)() without warnings.
    return reinterpret_cast<GetDriverFunc>(reinterpret_cast<void (*)()>(
        GetProcAddress(static_cast<HMODULE>(library), name.c_str())));
}

#else

void* LoadDriverLibrary(const std::string& name) {
    // RTLD_NOW resolves the module's symbols at load, so a missing symbol fails here; RTLD_LOCAL
    // keeps the module's symbols from libraries loaded later.
    return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

GetDriverFunc FindDriverFunc(void* library, const std::string& name) {
    return reinterpret_cast<GetDriverFunc>(dlsym(library, name.c_str()));
}

#endif

} // namespace db
