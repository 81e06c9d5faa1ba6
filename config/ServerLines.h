// The entries of the server list file: one per line, exactly as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace config {

// A line ends at CR LF, at a bare LF or at a bare CR; each line end gives one
// entry, empty lines included. A last line without a line end counts when it
// holds anything. An entry is its line up to the first NUL; no length limit.
std::vector<std::string> SplitServerLines(std::string_view bytes);

// The file's bytes as Windows-1252 text. Bytes that are valid UTF-8 (what
// Linux editors write) are read as UTF-8, a leading byte-order mark dropped;
// anything else is taken as Windows-1252 already, as Windows writes it.
std::string DecodeServerList(std::string_view bytes);

// The entries of a server list file's bytes: decoded, then split.
std::vector<std::string> ServerEntries(std::string_view bytes);

} // namespace config
