// Hive files for the registry tests.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kV5 = "Windows Registry Editor Version 5.00\r\n\r\n";
inline constexpr std::string_view kV4 = "REGEDIT4\r\n\r\n";
inline constexpr std::string_view kInstallKey =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KVT\\Talvora2018]\r\n";

// The UTF-16LE form of UTF-8 text (code points below U+10000), with the
// byte-order mark, as regedit writes its export files.
inline std::string Utf16LeWithMark(std::string_view utf8) {
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = c;
        std::size_t length = 1;
        if (c >= 0xE0) cp = c & 0x0F, length = 3;
        else if (c >= 0xC0) cp = c & 0x1F, length = 2;
        for (std::size_t k = 1; k < length; ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += static_cast<char>(cp & 0xFF);
        out += static_cast<char>(cp >> 8);
        i += length;
    }
    return out;
}
