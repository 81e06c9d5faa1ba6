// Text handling for hive files: the file's encoding and UTF-16 data.
#pragma once

#include <string>
#include <string_view>

namespace config {

// The file's text as UTF-8. regedit writes UTF-16LE with a byte-order mark;
// hand-written files are UTF-8 (with or without a mark) or Windows-1252.
std::string DecodeHiveFile(std::string_view bytes);

// UTF-16LE code units as UTF-8. An unpaired surrogate becomes U+FFFD; a lone
// last byte, half a code unit, is dropped.
std::string Utf16LeToUtf8(std::string_view bytes);

bool IsValidUtf8(std::string_view text);

} // namespace config
