/*
 * Reads the data part of a registry value line. ParseValueData trims the data and hands it to
 * ParseTypedData, which tells a quoted text, dword: and the hex forms apart and builds the bytes
 * that the ANSI registry interface would return. ParseQuoted is also used to read value names.
 * Data that fits no form is kept as Windows-1252 text under kRegUnparsed rather than dropped.
 */
#include "config/HiveData.h"

#include "common/AnsiText.h"
#include "common/TextRules.h"
#include "config/HiveText.h"

#include <cstdint>

namespace config {
namespace {

std::optional<std::uint32_t> ParseHexNumber(std::string_view digits) {
    // At most eight digits, so the shifts below never push a digit out of the 32 bits.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t number = 0;
    for (const char c : digits) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        number = number << 4 | static_cast<std::uint32_t>(digit);
    }
    return number;
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "41,42,0a": one or two hex digits a byte; nothing at all is no data.
std::optional<std::string> ParseHexBytes(std::string_view list) {
    std::string bytes;
    // After this, an empty item fails the parse, as in "41,,42" or a trailing comma.
    if (Trim(list).empty()) return bytes;
    while (true) {
        const auto comma = list.find(',');
        const auto item = Trim(list.substr(0, comma));
        // An item longer than two digits is rejected even if its value fits in a byte; "41,42,0a"
        // yields the bytes 0x41, 0x42 and 0x0A.
        const auto byte = item.size() <= 2 ? ParseHexNumber(item) : std::nullopt;
        if (!byte) return std::nullopt;
        bytes += static_cast<char>(*byte);
        if (comma == std::string_view::npos) return bytes;
        list.remove_prefix(comma + 1);
    }
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // Only the text is folded, so the prefix must already be in lower case.
    return text.size() >= prefix.size() && common::AnsiLowerCase(text.substr(0, prefix.size())) == prefix;
}

bool IsStringType(RegType type) {
    return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

std::optional<HiveValue> ParseTypedData(std::string_view data, bool wide) {
    if (data.starts_with('"')) {
        std::size_t pos = 0;
        const auto text = ParseQuoted(data, pos);
        // Text after the closing quote makes the whole data unreadable; the stored text carries a
        // terminating zero byte.
        if (!text || !Trim(data.substr(pos)).empty()) return std::nullopt;
        return HiveValue{kRegSz, common::utf8ToAnsi(*text) + '\0'};
    }
    if (StartsWithNoCase(data, "dword:")) {
        const auto number = ParseHexNumber(Trim(data.substr(6)));
        if (!number) return std::nullopt;
        std::string bytes;
        // Bytes go out least significant first: dword:00000102 gives 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>(*number >> shift & 0xFF);
        return HiveValue{kRegDword, bytes};
    }
    RegType type = kRegBinary;
    std::string_view list;
    if (StartsWithNoCase(data, "hex:")) {
        list = data.substr(4);
    } else if (StartsWithNoCase(data, "hex(")) {
        const auto close = data.find("):");
        if (close == std::string_view::npos) return std::nullopt;
        // The digits between the parentheses are hex, so hex(a): gives type 10 and the byte list
        // after the colon.
        const auto number = ParseHexNumber(data.substr(4, close - 4));
        if (!number) return std::nullopt;
        type = *number;
        list = data.substr(close + 2);
    } else {
        return std::nullopt;
    }
    auto bytes = ParseHexBytes(list);
    if (!bytes) return std::nullopt;
    // The ANSI interface hands string types over converted to the code page.
    if (wide && IsStringType(type)) *bytes = common::utf8ToAnsi(Utf16LeToUtf8(*bytes));
    return HiveValue{type, *bytes};
}

} // namespace

std::optional<std::string> ParseQuoted(std::string_view text, std::size_t& pos) {
    std::string out;
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            pos = i + 1;
            return out;
        }
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"'))
            ++i;
        out += text[i];
    }
    return std::nullopt;
}

HiveValue ParseValueData(std::string_view data, bool wide) {
    data = Trim(data);
    if (auto value = ParseTypedData(data, wide)) return *value;
    // The trimmed data is kept as text, so a reader finds a value whose type it cannot use.
    return HiveValue{kRegUnparsed, common::utf8ToAnsi(data)};
}

} // namespace config
