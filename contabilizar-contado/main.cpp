// contabilizar-contado: the posting run of the window, from the command line.
// Exit codes: 0 rows returned (posted), 1 no row, 2 any error or the time
// limit passed, 128 + the signal's number when a signal ended the run.
#include "common/AnsiText.h"
#include "common/Exception.h"
#include "common/TerminationSignals.h"
#include "contabilizar-contado/CommandLine.h"
#include "contabilizar-contado/PasswordPrompt.h"
#include "contabilizar-contado/PostingRequest.h"
#include "contabilizar-contado/PostingRun.h"
#include "contabilizar-contado/ProgramText.h"
#include "db/components/LostConnection.h"
#include "db/driver/DriverInterface.h"
#include "db/posting/PostingOutcome.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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

std::string InterruptedText(int signal) {
    return std::string("Ejecuci\xF3n interrumpida (") + SignalName(signal) +
           "): se cancel\xF3 lo que estaba en curso.";
}

// SIGHUP ends the run as SIGTERM does.
int SignalExitCode(int signal) {
    return signal == SIGINT ? 128 + SIGINT : 128 + SIGTERM;
}

// Set once a posting run watches gSignal; before, a signal ends the program
// at once (nothing can have been posted yet).
std::atomic<bool> gRunWatches{false};

void SignalArrived(int signal) {
    int none = 0;
    gSignal.compare_exchange_strong(none, signal);
    if (gRunWatches) return;
    cli::RestoreTerminalBeforeExit();
    Print(stderr, InterruptedText(signal));
    Print(stderr, db::kNothingWasPosted);
    std::_Exit(SignalExitCode(signal));
}

void PrintStopped(const cli::RunStopped& stopped, const cli::Options& options) {
    Print(stderr, stopped.Message());
    if (stopped.Signal() == 0)
        Print(stderr, "Se pas\xF3 el l\xEDmite de " + std::to_string(*options.limitSeconds) +
                          (*options.limitSeconds == 1 ? " segundo" : " segundos") +
                          " (--limite): se cancel\xF3 la ejecuci\xF3n.");
    else
        Print(stderr, InterruptedText(stopped.Signal()));
}

} // namespace

int main(int argc, char** argv) {
    // Before anything else, so that no signal finds the default action.
    common::BlockTerminationSignals();
    common::WatchTerminationSignals(SignalArrived);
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

    // The outcome is told before the connection ends: a disconnect that
    // hangs can never hide it, and the exit code is the posting's.
    cli::PostingRun run;
    cli::RunBounds bounds;
    bounds.signal = &gSignal;
    int exitCode = kFailed;
    try {
        const cli::PostingRequest request = cli::BuildRequest(options);
        if (options.limitSeconds) bounds.limit = std::chrono::seconds(*options.limitSeconds);
        gRunWatches = true;
        const cli::PostingResult result = run.Post(request, bounds);
        if (result.stopped) PrintStopped(*result.stopped, options);
        if (result.rows == 0) {
            Print(stdout, "No se pudo contabilizar las facturas.");
            exitCode = kNothingPosted;
        } else {
            Print(stdout, "Facturas contabilizadas: " + std::to_string(result.rows) + ".");
            exitCode = kPosted;
        }
        if (result.linkLostAfterCommit) Print(stderr, db::kPostedThenLinkLost);
    } catch (const cli::RunStopped& stopped) {
        PrintStopped(stopped, options);
        Print(stderr, stopped.CommitUnknown() ? db::kOutcomeUnknown : db::kNothingWasPosted);
        exitCode = stopped.Signal() == 0 ? kFailed : SignalExitCode(stopped.Signal());
    } catch (const common::EDatabaseError& error) {
        Print(stderr, error.Message());
        // A lost link leaves the user wondering: the posting runs in one
        // transaction, rolled back unless the link went during the commit
        // and the server could not say.
        if (db::OutcomeUnknown(error))
            Print(stderr, db::kOutcomeUnknown);
        else if (db::IsLostConnection(error.Code()))
            Print(stderr, db::kNothingWasPosted);
    } catch (const common::Exception& error) {
        Print(stderr, error.Message());
    } catch (const std::exception& error) {
        Print(stderr, error.what());
    }
    run.End(bounds);
    return exitCode;
}
