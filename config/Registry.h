// Read-only access to HKEY_LOCAL_MACHINE with the few operations the
// installation directory lookup needs. Names and data are 8-bit
// Windows-1252 text, as the ANSI registry interface gives them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace config {

using RegType = std::uint32_t;

// Value types, numbered as the registry numbers them.
inline constexpr RegType kRegNone = 0;
inline constexpr RegType kRegSz = 1;
inline constexpr RegType kRegExpandSz = 2;
inline constexpr RegType kRegBinary = 3;
inline constexpr RegType kRegDword = 4;
inline constexpr RegType kRegMultiSz = 7;
inline constexpr RegType kRegQword = 11;

struct ValueInfo {
    RegType type;
    std::uint32_t size;  // bytes of data
};

// An open key; destroying it closes it.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;

    // The value's type and data size; empty when the query fails (no such value).
    virtual std::optional<ValueInfo> QueryValue(const std::string& name) = 0;

    // Reads the value's data into `buffer`, whose size on entry is the room
    // available; on success `buffer` is cut to the bytes written and `type`
    // set. Fails when the value is gone or its data no longer fits.
    virtual bool ReadValue(const std::string& name, std::string& buffer, RegType& type) = 0;
};

class Registry {
public:
    virtual ~Registry() = default;

    // Opens `path` under HKEY_LOCAL_MACHINE for reading (KEY_READ), never
    // creating it; null when the key cannot be opened for any reason.
    virtual std::unique_ptr<RegistryKey> OpenLocalMachineKey(const std::string& path) = 0;
};

// The machine's registry: advapi32 on Windows; elsewhere the hive file named
// by TALVORA_REGISTRY, else /etc/talvora/registry.reg.
std::unique_ptr<Registry> LocalMachine();

} // namespace config
