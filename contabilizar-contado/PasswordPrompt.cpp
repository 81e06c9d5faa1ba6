/*
 * Reads a password from the controlling terminal with echo off and makes sure the terminal gets
 * its saved settings back on a signal or at exit. ReadPasswordFromTerminal saves the settings in
 * globals, installs RestoreAndReraise for SIGINT, SIGTERM and SIGHUP, and reads one line. It then
 * restores the settings and the previous handlers. RestoreTerminalBeforeExit serves paths that
 * leave while echo is off.
 */
#include "contabilizar-contado/PasswordPrompt.h"

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace cli {
namespace {

// Read by the signal handler, so plain globals of async-signal-safe use.
int gTerminal = -1;
termios gSaved{};
volatile sig_atomic_t gEchoOff = 0;

void RestoreAndReraise(int signal) {
    // Restores the saved settings, then lets the default action run so the process still ends by
    // that signal.
    if (gEchoOff) tcsetattr(gTerminal, TCSAFLUSH, &gSaved);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

void RestoreTerminalBeforeExit() {
    if (gEchoOff) tcsetattr(gTerminal, TCSAFLUSH, &gSaved);
}

std::optional<std::string> ReadPasswordFromTerminal(const std::string& prompt) {
    const int terminal = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (terminal < 0) return std::nullopt;
    termios saved{};
    if (tcgetattr(terminal, &saved) != 0) {
        close(terminal);
        return std::nullopt;
    }
    gTerminal = terminal;
    gSaved = saved;
    auto* previousInt = std::signal(SIGINT, RestoreAndReraise);
    auto* previousTerm = std::signal(SIGTERM, RestoreAndReraise);
    auto* previousHup = std::signal(SIGHUP, RestoreAndReraise);

    termios silent = saved;
    // ICANON stays on, so the terminal delivers whole lines and handles erasing; only echo is
    // turned off.
    silent.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
    silent.c_lflag |= ICANON;
    // Echo goes off before the prompt shows, so nothing typed after it is echoed.
    gEchoOff = 1;
    tcsetattr(terminal, TCSAFLUSH, &silent);
    WriteAll(terminal, prompt);

    std::string password;
    bool ended = false;
    char c = 0;
    while (read(terminal, &c, 1) == 1) {
        if (c == '\n' || c == '\r') {
            ended = true;
            break;
        }
        password.push_back(c);
    }

    tcsetattr(terminal, TCSADRAIN, &saved);
    gEchoOff = 0;
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    std::signal(SIGHUP, previousHup);
    WriteAll(terminal, "\n");
    close(terminal);
    gTerminal = -1;
    // End of input with nothing typed gives no password; an empty line ended with Enter gives an
    // empty one.
    if (!ended && password.empty()) return std::nullopt;
    return password;
}

} // namespace cli
