// Turns the command line into a posting request: converts the texts to 8-bit,
// fills in the default server and today's dates, and gets the password.
#pragma once

#include "contabilizar-contado/CommandLine.h"
#include "contabilizar-contado/PostingRun.h"

#include <string>

namespace cli {

inline constexpr const char* kPasswordVariable = "TALVORA_CLAVE";

// The first entry of the server list, found as the window finds it: the
// installation directory from the registry, then its SERVIDORES.cfg.
std::string DefaultServer();

// Throws common::Exception (8-bit text) for a bad date, a missing server list
// or a password that cannot be had.
PostingRequest BuildRequest(const Options& options);

} // namespace cli
