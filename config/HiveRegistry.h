// The registry read from a hive file in the .reg export format, standing in
// for HKEY_LOCAL_MACHINE where there is no Windows registry.
#pragma once

#include "config/Registry.h"

#include <cstddef>
#include <string>

namespace config {

// No real export of the few keys this program reads comes near this size; a
// larger file is taken as one that cannot be read, so that a stray or hostile
// file cannot take the machine's memory at start-up.
inline constexpr std::size_t kLargestHiveFile = 4 * 1024 * 1024;

class HiveRegistry : public Registry {
public:
    explicit HiveRegistry(std::string filePath) : filePath_(std::move(filePath)) {}

    // Reads the file afresh on every open; a file that is missing, cannot be
    // read or is larger than kLargestHiveFile opens no key.
    std::unique_ptr<RegistryKey> OpenLocalMachineKey(const std::string& path) override;

private:
    std::string filePath_;
};

} // namespace config
