// contabilizar-contado: the posting run of the window, from the command line.
// Exit codes: 0 rows returned (posted), 1 no row, 2 any error.
#include "common/AnsiText.h"
#include "common/Exception.h"
#include "contabilizar-contado/CommandLine.h"
#include "contabilizar-contado/PostingRequest.h"
#include "contabilizar-contado/PostingRun.h"
#include "contabilizar-contado/ProgramText.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

enum ExitCode { kPosted = 0, kNothingPosted = 1, kFailed = 2, kHelpShown = 0 };

// The system's texts are 8-bit; the terminal reads UTF-8.
void Print(std::FILE* stream, const std::string& ansiText) {
    const std::string text = common::ansiToUtf8(ansiText);
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv) {
    cli::UseUtf8Console();
    cli::Options options;
    try {
        options = cli::ParseArguments(cli::ProgramArguments(argc, argv));
    } catch (const cli::UsageError& error) {
        Print(stderr, error.what());
        Print(stderr, "Escriba contabilizar-contado --help para ver las opciones.");
        return kFailed;
    }
    if (options.help) {
        const std::string help = common::ansiToUtf8(cli::HelpText());
        std::fwrite(help.data(), 1, help.size(), stdout);
        return kHelpShown;
    }

    try {
        const std::size_t rows = cli::RunPosting(cli::BuildRequest(options));
        if (rows == 0) {
            Print(stdout, "No se pudo contabilizar las facturas.");
            return kNothingPosted;
        }
        Print(stdout, "Facturas contabilizadas: " + std::to_string(rows) + ".");
        return kPosted;
    } catch (const common::Exception& error) {
        Print(stderr, error.Message());
    } catch (const std::exception& error) {
        Print(stderr, error.what());
    }
    return kFailed;
}
