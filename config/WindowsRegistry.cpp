/*
 * Implements the registry interface over the Win32 ANSI registry calls. OpenLocalMachineKey opens
 * a key read-only and wraps the handle in a WindowsKey. The WindowsKey queries and reads values
 * and closes the handle when it is destroyed.
 */
#ifdef _WIN32

#include "config/WindowsRegistry.h"

#include <windows.h>

namespace config {
namespace {

class WindowsKey : public RegistryKey {
public:
    explicit WindowsKey(HKEY key) : key_(key) {}
    ~WindowsKey() override { RegCloseKey(key_); }
    WindowsKey(const WindowsKey&) = delete;
    WindowsKey& operator=(const WindowsKey&) = delete;

    std::optional<ValueInfo> QueryValue(const std::string& name) override {
        DWORD type = 0;
        DWORD size = 0;
        // With a null data pointer the call reports only the type and the size in bytes.
        if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return ValueInfo{static_cast<RegType>(type), static_cast<std::uint32_t>(size)};
    }

    bool ReadValue(const std::string& name, std::string& buffer, RegType& type) override {
        DWORD read = 0;
        // On entry this is the room available; on return it is the bytes written. A buffer too
        // small makes the call fail, so this returns false.
        DWORD size = static_cast<DWORD>(buffer.size());
        if (RegQueryValueExA(key_, name.c_str(), nullptr, &read,
                             reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
            return false;
        // Cut to the written size, which for strings may include the terminating NUL.
        buffer.resize(size);
        type = static_cast<RegType>(read);
        return true;
    }

private:
    HKEY key_;
};

} // namespace

std::unique_ptr<RegistryKey> WindowsRegistry::OpenLocalMachineKey(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<WindowsKey>(key);
}

} // namespace config

#endif
