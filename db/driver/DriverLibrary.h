// Loading a driver module by name and resolving its entry point. A module,
// once loaded, stays loaded for the life of the process.
#pragma once

#include "db/driver/DriverInterface.h"

#include <string>

namespace db {

// A handle of the loaded module, or null when it cannot be loaded. The name
// is searched as the platform's loader does (the program's RUNPATH first).
void* LoadDriverLibrary(const std::string& name);

// The entry point called `name`, or null when the module has none.
GetDriverFunc FindDriverFunc(void* library, const std::string& name);

} // namespace db
