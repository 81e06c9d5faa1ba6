/*
 * Any argument after the program name, in any position, that is --help, --ayuda or -h asks for the
 * help text.
 */
#include "radurizarudidodizav/Usage.h"

#include "kWindowProgramHelp.h"

#include <string_view>

bool AsksForUsage(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "--ayuda" || argument == "-h") return true;
    }
    return false;
}

std::string UsageText() { return kWindowProgramHelp; }
