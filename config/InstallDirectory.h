// The installation directory: the value "Directorio" of the key
// \Software\KVT\Talvora2018 under HKEY_LOCAL_MACHINE.
#pragma once

#include "config/Registry.h"

#include <optional>
#include <string>

namespace config {

inline constexpr const char* kInstallKeyPath = "\\Software\\KVT\\Talvora2018";
inline constexpr const char* kInstallValueName = "Directorio";
inline constexpr const char* kInstallKeyMissingMessage =
    "No se encontr\xF3 la Clave HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018\\Directorio";

// Empty optional when the key cannot be opened. A missing value or one
// without data gives "". REG_SZ and REG_EXPAND_SZ give their text up to the
// first NUL, unexpanded; other types throw common::Exception, as does data
// that can no longer be read once its size is known. The key is closed on
// every way out.
std::optional<std::string> ReadInstallDirectory(Registry& registry);

// The string value `name` of an open key, by the same rules.
std::string ReadStringValue(RegistryKey& key, const std::string& name);

} // namespace config
