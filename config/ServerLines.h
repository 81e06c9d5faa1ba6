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

} // namespace config
