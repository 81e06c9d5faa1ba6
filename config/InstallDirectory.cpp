/*
 * Reads the installation directory from the local machine's registry. ReadInstallDirectory opens
 * the key and hands it to ReadStringValue. ReadStringValue sizes the value, reads it and keeps its
 * text up to the first NUL.
 */
#include "config/InstallDirectory.h"

#include "common/Exception.h"

namespace config {

std::string ReadStringValue(RegistryKey& key, const std::string& name) {
    const auto info = key.QueryValue(name);
    if (!info || info->size == 0) return {};

    // Sized from the query. ReadValue shrinks it to the bytes written, and the NUL trim below
    // drops any terminator.
    std::string data(info->size, '\0');
    RegType type = kRegNone;
    if (!key.ReadValue(name, data, type))
        throw common::Exception("Failed to get data for '" + name + "'");
    if (type != kRegSz && type != kRegExpandSz)
        throw common::Exception("Invalid data type for '" + name + "'");
    return data.substr(0, data.find('\0'));
}

std::optional<std::string> ReadInstallDirectory(Registry& registry) {
    // The stored path starts at the root: opened without its leading backslash.
    const std::string path = std::string(kInstallKeyPath).substr(1);
    const auto key = registry.OpenLocalMachineKey(path);
    if (!key) return std::nullopt;
    return ReadStringValue(*key, kInstallValueName);
}

} // namespace config
