/*
 * Starts a private Xvfb server in a child process and learns its display name through a pipe. The
 * xdotool and import commands then run with DISPLAY set to that name. WaitForWindow calls xdotool
 * search repeatedly until a visible window appears. The destructor terminates the server and waits
 * for it to exit.
 */
#include "tests/support/VirtualDisplay.h"

#include <csignal>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

using namespace std::chrono_literals;

VirtualDisplay::VirtualDisplay(const std::string& xvfb, std::string xdotool)
    : xdotool_(std::move(xdotool)) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    // The child inherits the pipe's write end, and this descriptor number is passed to Xvfb
    // through -displayfd.
    const std::string fd = std::to_string(pipeFds[1]);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(pipeFds[0]);
        execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
              "-nolisten", "tcp", static_cast<char*>(nullptr));
        // _exit after a failed exec keeps the child from running the parent's code or its exit
        // handlers; the pipe then closes with nothing written to it.
        _exit(127);
    }
    pid_ = pid;
    // Closing the parent's copy of the write end lets read report end of file when the child
    // exits, instead of waiting forever.
    close(pipeFds[1]);
    // Xvfb writes the number once it accepts clients.
    std::string number;
    pollfd ready{pipeFds[0], POLLIN, 0};
    // Each wait lasts up to 10 seconds; a timeout, end of file or newline ends the reading, so
    // "91\n" gives the name ":91".
    while (poll(&ready, 1, 10000) > 0) {
        char c = 0;
        if (read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(pipeFds[0]);
    if (number.empty()) {
        // The server is killed and waited for, so no stray process is left behind when the
        // constructor throws.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

testprocess::Result VirtualDisplay::Xdotool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{xdotool_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testprocess::Run(argv, {{"DISPLAY", name_}}, 20s);
}

std::optional<std::string> VirtualDisplay::WaitForWindow(const std::vector<std::string>& search,
                                                         int seconds) const {
    std::vector<std::string> arguments{"search", "--onlyvisible"};
    arguments.insert(arguments.end(), search.begin(), search.end());
    // One attempt every 100 ms: seconds = 5 allows up to 50 attempts, plus the time each xdotool
    // call takes.
    for (int i = 0; i < seconds * 10; ++i) {
        const auto found = Xdotool(arguments);
        // xdotool prints one window id per line; only the first line is returned.
        if (found.exitCode == 0 && !found.out.empty())
            return found.out.substr(0, found.out.find('\n'));
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

std::optional<std::string> VirtualDisplay::WaitForWindow(int pid, int seconds) const {
    return WaitForWindow({"--pid", std::to_string(pid)}, seconds);
}

void VirtualDisplay::Screenshot(const std::string& file) const {
    // When import is not on PATH, no screenshot is taken and no error is raised.
    if (const auto import = testprocess::FindOnPath("import"))
        testprocess::Run({*import, "-window", "root", file}, {{"DISPLAY", name_}}, 20s);
}

} // namespace e2e
