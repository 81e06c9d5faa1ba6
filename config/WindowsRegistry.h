// HKEY_LOCAL_MACHINE through advapi32's ANSI interface.
#pragma once

#ifdef _WIN32

#include "config/Registry.h"

namespace config {

class WindowsRegistry : public Registry {
public:
    std::unique_ptr<RegistryKey> OpenLocalMachineKey(const std::string& path) override;
};

} // namespace config

#endif
