// The program's own help: printed for --help (or --ayuda, -h) before Qt looks
// for a display, so it works from a terminal without one.
#pragma once

#include <string>

// Whether the command line asks for the help.
bool AsksForUsage(int argc, char** argv);

// The help text, UTF-8 (radurizarudidodizav/help.txt).
std::string UsageText();
