// The HKEY_LOCAL_MACHINE part of a registry export file (.reg), as the
// registry would hold it after importing the file into an empty hive.
#pragma once

#include "config/Registry.h"

#include <map>
#include <string>
#include <string_view>

namespace config {

// A value whose data could not be read from the file: a type that no
// reader accepts, so it fails as a value of the wrong type would.
inline constexpr RegType kRegUnparsed = 0xFFFFFFFF;

struct HiveValue {
    RegType type = kRegNone;
    std::string data;  // as the ANSI interface gives it: string types in Windows-1252
};

class Hive {
public:
    // Value names, folded (common::AnsiLowerCase), to their values.
    using Values = std::map<std::string, HiveValue>;

    // Never fails: a file without the export header yields a hive in which no
    // key opens; a line that cannot be read is left out, and a value whose
    // data cannot be read gets the type kRegUnparsed.
    static Hive Parse(std::string_view fileBytes);

    // `path` is below HKEY_LOCAL_MACHINE, "" naming the root. A key exists
    // when the file names it or a key beneath it.
    bool HasKey(const std::string& path) const;

    // The key's values; empty for a key without any or that does not exist.
    Values ValuesOf(const std::string& path) const;

private:
    Values* EnterKey(std::string_view line);
    static void AddValue(Values& key, std::string_view line, bool wide);

    bool recognised_ = false;
    std::map<std::string, Values> keys_;  // folded path to values
};

} // namespace config
