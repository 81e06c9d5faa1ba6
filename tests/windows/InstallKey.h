// HKLM\Software\KVT\Talvora2018 in the registry of the Wine prefix, written
// for one test and removed after it (the tests that use it hold a lock).
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

namespace wintest {

inline constexpr const char* kInstallKey = "Software\\KVT\\Talvora2018";

class InstallKey {
public:
    InstallKey() { Remove(); }
    ~InstallKey() { Remove(); }
    InstallKey(const InstallKey&) = delete;
    InstallKey& operator=(const InstallKey&) = delete;

    // Creates the key, with no value.
    void Create() {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kInstallKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr) != ERROR_SUCCESS)
            throw std::runtime_error("cannot create the installation key");
        RegCloseKey(key);
    }

    // Sets `name` with the bytes of `data` as they stand, of type `type`.
    void Set(const std::string& name, DWORD type, const std::string& data) {
        Create();
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
            throw std::runtime_error("cannot open the installation key");
        const LSTATUS status =
            RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                           static_cast<DWORD>(data.size()));
        RegCloseKey(key);
        if (status != ERROR_SUCCESS)
            throw std::runtime_error("cannot set " + name);
    }

    // A REG_SZ text, stored with its terminating NUL as RegSetValueExA expects.
    void SetText(const std::string& name, const std::string& text) {
        Set(name, REG_SZ, text + '\0');
    }

private:
    static void Remove() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, kInstallKey); }
};

} // namespace wintest
