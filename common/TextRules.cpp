/*
 * Trims bytes 0 to 32 from both ends of a text and folds the case of Windows-1252 letters one byte
 * at a time. Lower and Upper are the two byte maps: Map applies one of them over a copy of the
 * text, and SameText compares texts through Lower. Every function works on single bytes, so
 * folding never changes a text's length.
 */
#include "common/TextRules.h"

#include <algorithm>

namespace common {

namespace {

// The cast stops bytes from 0x80 up, which are negative as a signed char, from counting as
// trimmed.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

// Windows-1252 letters beyond ASCII: the accented capitals 0xC0-0xDE (not the
// multiplication sign) pair with 0xE0-0xFE; a few more sit in 0x80-0x9F.
unsigned char Lower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return c;
    }
}

unsigned char Upper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

template <typename Fold>
std::string Map(std::string_view text, Fold fold) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(fold(static_cast<unsigned char>(c)));
    return result;
}

} // namespace

std::string Trim(std::string_view text) {
    auto first = std::find_if_not(text.begin(), text.end(), IsTrimmed);
    auto last = std::find_if_not(text.rbegin(), text.rend(), IsTrimmed).base();
    // For an all-blank text such as "  ", first reaches the end and last the beginning, so the
    // empty string comes back.
    return first < last ? std::string(first, last) : std::string();
}

std::string_view TrimLeft(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), IsTrimmed);
    // The result views the caller's text, which must outlive it.
    return text.substr(static_cast<std::size_t>(first - text.begin()));
}

std::string AnsiUpperCase(std::string_view text) { return Map(text, Upper); }
std::string AnsiLowerCase(std::string_view text) { return Map(text, Lower); }

bool SameText(std::string_view a, std::string_view b) {
    // The four-iterator form counts texts of different lengths as unequal; two bytes match when
    // both lower to the same byte, so 0xC9 matches 0xE9.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return Lower(static_cast<unsigned char>(x)) == Lower(static_cast<unsigned char>(y));
    });
}

} // namespace common
