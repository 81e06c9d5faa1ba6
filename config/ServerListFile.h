// The server list file "SERVIDORES.cfg" in the installation directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace config {

inline constexpr const char* kServerListFileName = "SERVIDORES.cfg";

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The directory text, the separator and the file name, joined as they stand.
std::string ServerListPath(const std::string& directory);

// The path as a message names it: a very long one is cut in the middle.
std::string PathForMessage(const std::string& path);

// The file's bytes (`path` an 8-bit text, reaching the file system in its own
// encoding), read while no other opener shares it. Empty when it
// cannot be opened: missing, not a plain file, refused, or held open with a
// lock by another process.
std::optional<std::string> ReadFileExclusively(const std::string& path);

// The file's entries; none when it cannot be opened.
std::vector<std::string> ReadServerList(const std::string& path);

} // namespace config
