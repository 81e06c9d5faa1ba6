/*
 * Starts programs as child processes in three ways: Run collects stdout and stderr through pipes,
 * RunOnTerminal runs the child on a pseudo-terminal and types answers at a prompt, and Background
 * leaves it running with its output in a temporary file. Each builds an ExecArguments before
 * forking, so the merged environment and the pointer arrays exist before the child execs. Run and
 * RunOnTerminal read until end of file or the deadline, then Finish either kills or waits for the
 * child and takes its exit code. Background reaps lazily through Running and Wait, and kills in
 * its destructor only when no exit was seen.
 */
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testprocess {
namespace {

using Clock = std::chrono::steady_clock;

// Starts from this process's environment, then applies each change: a value sets, nullopt erases,
// so {"DISPLAY": nullopt} removes DISPLAY. Entries without '=' are dropped, and the map leaves the
// result sorted by name.
std::vector<std::string> MergedEnvironment(const Environment& changes) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : changes) {
        if (value) merged[name] = *value;
        else merged.erase(name);
    }
    // A stand-in client named for the tests is found by the programs by name.
    if (const auto client = merged.find("TALVORA_TEST_CLIENT"); client != merged.end()) {
        // The folder is the text before the last '/': "/opt/x/libclient.so" gives "/opt/x". It
        // goes first so it is searched before any folder already listed; operator[] creates the
        // variable when it is missing.
        const std::string folder = client->second.substr(0, client->second.rfind('/'));
        std::string& path = merged["LD_LIBRARY_PATH"];
        path = path.empty() ? folder : folder + ":" + path;
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : merged) result.push_back(name + "=" + value);
    return result;
}

// Only async-signal-safe calls happen between fork and exec, so the vectors of
// pointers are built before forking.
struct ExecArguments {
    ExecArguments(const std::vector<std::string>& argv, const Environment& environment)
        : arguments(argv), variables(MergedEnvironment(environment)) {
        if (arguments.empty()) throw std::invalid_argument("no program to run");
        // The pointers stay valid because neither string vector changes size after this.
        for (auto& a : arguments) argPointers.push_back(a.data());
        argPointers.push_back(nullptr);
        for (auto& v : variables) envPointers.push_back(v.data());
        envPointers.push_back(nullptr);
    }
    [[noreturn]] void Exec() {
        // execve does no PATH search, so argv[0] must already be a path; 127 is the exit code when
        // the exec fails.
        execve(argPointers[0], argPointers.data(), envPointers.data());
        _exit(127);
    }
    std::vector<std::string> arguments;
    std::vector<std::string> variables;
    std::vector<char*> argPointers;
    std::vector<char*> envPointers;
};

// Death by signal gives -1, the same value Result holds after a timeout.
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// A child whose output is all read: killed when it ran out of time, else
// waited for and its exit code taken.
Result Finish(pid_t pid, Result result) {
    // The child may still be running after a timeout, so it is killed and reaped, and exitCode
    // keeps -1.
    if (result.timedOut) {
        KillAndReap(pid);
        return result;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = ExitCodeOf(status);
    return result;
}

} // namespace

Result Run(const std::vector<std::string>& argv, const Environment& environment,
           std::chrono::milliseconds timeout) {
    ExecArguments exec(argv, environment);
    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps the pipe ends out of the executed program; dup2 copies lack the flag, so
    // descriptors 1 and 2 survive the exec.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        setsid();  // no controlling terminal: /dev/tty cannot be opened
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        exec.Exec();
    }
    // Once the parent drops its write ends, read returns 0 when the child closes its own, which is
    // how `open` counts down.
    close(outPipe[1]);
    close(errPipe[1]);

    Result result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    const auto deadline = Clock::now() + timeout;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        // EINTR just retries through the loop; any other poll error stops reading and goes
        // straight to Finish.
        if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // A closed stream gets fd -1, which poll skips; POLLHUP alone still leads to a read of
            // 0 and closes it.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    return Finish(pid, std::move(result));
}

Result RunOnTerminal(const std::vector<std::string>& argv, const Environment& environment,
                     const std::string& prompt, const std::string& answer,
                     std::chrono::milliseconds timeout) {
    ExecArguments exec(argv, environment);
    int master = -1;
    // The child becomes a session leader with the new pseudo-terminal as its controlling terminal
    // and standard streams.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) exec.Exec();

    Result result;
    std::size_t answeredUpTo = 0;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        pollfd fd{master, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        if (fd.revents == 0) continue;
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the child has closed the terminal
        result.out.append(buffer, static_cast<std::size_t>(n));
        // answeredUpTo records the transcript length at the last answer; only output after that
        // position is checked for the prompt.
        if (!prompt.empty() && result.out.size() > answeredUpTo && result.out.ends_with(prompt)) {
            // Typed after the prompt, as a person would: the echo is off by then.
            const std::string typed = answer + "\r";
            if (write(master, typed.data(), typed.size()) < 0) break;
            answeredUpTo = result.out.size();
        }
    }
    close(master);
    return Finish(pid, std::move(result));
}

Background::Background(const std::vector<std::string>& argv, const Environment& environment) {
    ExecArguments exec(argv, environment);
    // mkstemp fills in the X's in place; the file outlives the child so Output works after it
    // ends, and the destructor unlinks it.
    char path[] = "/tmp/talvora-child-XXXXXX";
    const int log = mkstemp(path);
    if (log < 0) throw std::runtime_error("mkstemp failed");
    logPath_ = path;
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(log, 1);
        dup2(log, 2);
        exec.Exec();
    }
    // Only the child needs the log descriptor; it holds its own copies on 1 and 2.
    close(log);
}

Background::~Background() {
    // A reaped pid is not killed again, since the number could by then belong to another process.
    if (!exitCode_ && pid_ > 0) KillAndReap(pid_);
    if (!logPath_.empty()) unlink(logPath_.c_str());
}

bool Background::Running() {
    if (exitCode_) return false;
    int status = 0;
    // WNOHANG makes this a check; the exit code is cached because a reaped child cannot be waited
    // for twice.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exitCode_ = ExitCodeOf(status);
        return false;
    }
    return true;
}

std::optional<int> Background::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // Checks every 50 ms, so a 20 s timeout means at most about 400 checks.
    while (Running()) {
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return exitCode_;
}

std::string Background::Output() const {
    // Reads the whole file from its start each time, so each call returns everything written so
    // far.
    std::ifstream in(logPath_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::string> FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    // Folders are tried in PATH order and the first executable match wins; with PATH unset there
    // is nothing to search.
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

std::vector<std::string> WithEmptyEnvironment(const std::vector<std::string>& assignments) {
    // env applies assignments left to right, so a kept variable appended later overrides the same
    // name in `assignments`; the caller appends the program and its arguments.
    std::vector<std::string> command{"/usr/bin/env", "-i"};
    command.insert(command.end(), assignments.begin(), assignments.end());
    for (const char* name : {"LD_LIBRARY_PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name))
            command.push_back(std::string(name) + "=" + value);
    }
    return command;
}

} // namespace testprocess
