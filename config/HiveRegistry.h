// The registry read from a hive file in the .reg export format, standing in
// for HKEY_LOCAL_MACHINE where there is no Windows registry.
#pragma once

#include "config/Registry.h"

#include <string>

namespace config {

class HiveRegistry : public Registry {
public:
    explicit HiveRegistry(std::string filePath) : filePath_(std::move(filePath)) {}

    // Reads the file afresh on every open; a file that is missing or cannot
    // be read opens no key.
    std::unique_ptr<RegistryKey> OpenLocalMachineKey(const std::string& path) override;

private:
    std::string filePath_;
};

} // namespace config
