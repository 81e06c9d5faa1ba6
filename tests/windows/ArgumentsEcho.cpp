// Writes each argument as the program takes it (ProgramArguments), one a line,
// in hex, so the test sees the bytes whatever the pipe does to text.
#include "contabilizar-contado/ProgramText.h"

#include <cstdio>

int main(int argc, char** argv) {
    for (const std::string& argument : cli::ProgramArguments(argc, argv)) {
        for (const unsigned char c : argument)
            std::printf("%02X", c);
        std::printf("\n");
    }
    const auto password = cli::EnvironmentText("TALVORA_CLAVE");
    std::printf("%s", password ? "=" : "-");
    if (password)
        for (const unsigned char c : *password)
            std::printf("%02X", c);
    std::printf("\n");
}
