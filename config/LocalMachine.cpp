/*
 * Picks the registry backend at build time: Windows uses the system registry, other platforms a
 * hive file.
 */
#include "config/Registry.h"

#ifdef _WIN32
#include "config/WindowsRegistry.h"
#else
#include "config/HiveRegistry.h"

#include <cstdlib>
#endif

namespace config {

std::unique_ptr<Registry> LocalMachine() {
#ifdef _WIN32
    return std::make_unique<WindowsRegistry>();
#else
    const char* file = std::getenv("TALVORA_REGISTRY");
    // An empty variable counts as unset.
    return std::make_unique<HiveRegistry>(file && *file ? file : "/etc/talvora/registry.reg");
#endif
}

} // namespace config
