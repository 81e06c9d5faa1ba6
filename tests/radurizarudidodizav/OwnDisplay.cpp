/*
 * Starts an Xvfb child that reports its own display number through a pipe, reads that number (up
 * to a newline) to build the display name, and stops the server with SIGTERM on destruction.
 */
#include "tests/radurizarudidodizav/OwnDisplay.h"

#include <csignal>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

OwnDisplay::OwnDisplay(const std::string& xvfb) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    // The write end has no close-on-exec flag, so Xvfb inherits it under this number for
    // -displayfd.
    const std::string fd = std::to_string(pipeFds[1]);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(pipeFds[0]);
        execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
              "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    pid_ = pid;
    // Without this close, read would never see end of file if Xvfb died without writing.
    close(pipeFds[1]);
    // Xvfb writes the number once it accepts clients.
    std::string number;
    pollfd ready{pipeFds[0], POLLIN, 0};
    // Each byte gets up to ten seconds; a timeout, error or end of file leaves `number` as it
    // stands.
    while (poll(&ready, 1, 10000) > 0) {
        char c = 0;
        if (read(pipeFds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(pipeFds[0]);
    if (number.empty()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    name_ = ":" + number;
}

OwnDisplay::~OwnDisplay() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}
