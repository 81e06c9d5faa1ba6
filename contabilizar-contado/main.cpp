// contabilizar-contado: the posting run of the window, from the command line.
// Exit codes: 0 rows returned (posted), 1 no row, 2 any error or the time
// limit passed, 128 + the signal's number when a signal ended the run.
#include "common/AnsiText.h"
#include "common/Exception.h"
#include "common/TerminationSignals.h"
#include "contabilizar-contado/CommandLine.h"
#include "contabilizar-contado/PostingRequest.h"
#include "contabilizar-contado/PostingRun.h"
#include "contabilizar-contado/ProgramText.h"
#include "db/components/LostConnection.h"
#include "db/driver/DriverInterface.h"
#include "db/posting/PostingOutcome.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

enum ExitCode { kPosted = 0, kNothingPosted = 1, kFailed = 2, kHelpShown = 0 };


// Set by the signals' thread; the run watches it.
std::atomic<int> gSignal{0};

const char* SignalName(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
#ifdef SIGHUP // not on Windows
    case SIGHUP:
        return "SIGHUP";
#endif
    default:
        return "SIGTERM";
    }
}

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
    common::IgnoreBrokenPipes();
    cli::Options options;
    try {
        options = cli::ParseArguments(cli::ProgramArguments(argc, argv));
    } catch (const cli::UsageError& error) {
        Print(stderr, error.what());
        Print(stderr, "Escriba contabilizar-contado --help para ver las opciones.");
        return kFailed;
    }
    if (options.help) {
        const std::string help = cli::HelpText();
        std::fwrite(help.data(), 1, help.size(), stdout);
        return kHelpShown;
    }

    try {
        const cli::PostingRequest request = cli::BuildRequest(options);
        // From here on a signal cancels the run instead of killing it
        // (before, the password prompt's own handlers restore the terminal).
        common::BlockTerminationSignals();
        common::WatchTerminationSignals([](int signal) {
            int none = 0;
            gSignal.compare_exchange_strong(none, signal);
        });
        cli::RunBounds bounds;
        if (options.limitSeconds) bounds.limit = std::chrono::seconds(*options.limitSeconds);
        bounds.signal = &gSignal;
        const std::size_t rows = cli::RunPosting(request, bounds);
        if (rows == 0) {
            Print(stdout, "No se pudo contabilizar las facturas.");
            return kNothingPosted;
        }
        Print(stdout, "Facturas contabilizadas: " + std::to_string(rows) + ".");
        return kPosted;
    } catch (const cli::RunStopped& stopped) {
        Print(stderr, stopped.Message());
        if (stopped.Signal() == 0)
            Print(stderr, "Se pas\xF3 el l\xEDmite de " + std::to_string(*options.limitSeconds) +
                              " segundos (--limite): se cancel\xF3 la ejecuci\xF3n.");
        else
            Print(stderr, std::string("Ejecuci\xF3n interrumpida (") + SignalName(stopped.Signal()) +
                              "): se cancel\xF3 lo que estaba en curso.");
        Print(stderr, stopped.CommitUnknown() ? db::kOutcomeUnknown : db::kNothingWasPosted);
        // SIGHUP ends the run as SIGTERM does.
        return stopped.Signal() == 0        ? kFailed
               : stopped.Signal() == SIGINT ? 128 + SIGINT
                                            : 128 + SIGTERM;
    } catch (const common::EDatabaseError& error) {
        Print(stderr, error.Message());
        // A lost link leaves the user wondering: the posting runs in one
        // transaction, rolled back unless the link went during the commit.
        if (error.Code() == db::DBXERR_COMMITUNKNOWN)
            Print(stderr, db::kOutcomeUnknown);
        else if (db::IsLostConnection(error.Code()))
            Print(stderr, db::kNothingWasPosted);
    } catch (const common::Exception& error) {
        Print(stderr, error.Message());
    } catch (const std::exception& error) {
        Print(stderr, error.what());
    }
    return kFailed;
}
