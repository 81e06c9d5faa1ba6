// A password kept in a file, for jobs that run with nobody at a terminal:
// the file of --clave-archivo, or the credential systemd hands a service.
#pragma once

#include <string>

namespace cli {

// The file's first line, without its line end, as the file holds it. Throws
// common::Exception naming the file, never its content, when it cannot be
// read, is not a plain file, is empty, or (`ownerOnly`) group or others may
// read or write it (on Windows: its access list lets anyone but the user
// running the program, SYSTEM and Administrators read or change it).
std::string ReadPasswordFile(const std::string& path, bool ownerOnly);

} // namespace cli
