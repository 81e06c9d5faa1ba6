// Runs a program as a child process for the tests of the programs themselves:
// with pipes, or on a pseudo-terminal for what a user at a terminal sees.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testprocess {

// Changes to the test's environment: a value sets the variable, nothing unsets it.
using Environment = std::map<std::string, std::optional<std::string>>;

struct Result {
    int exitCode = -1;      // -1 when killed by a signal or after the timeout
    bool timedOut = false;
    std::string out;        // stdout (the whole terminal transcript for RunOnTerminal)
    std::string err;
};

// Runs `argv` with no terminal (stdin from /dev/null, setsid) and collects its
// output; killed after `timeout`.
Result Run(const std::vector<std::string>& argv, const Environment& environment,
           std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Runs `argv` on a new pseudo-terminal. Each time the transcript ends with
// `prompt`, `answer` and a line end are typed. The transcript holds every byte
// the terminal showed, echoes included.
Result RunOnTerminal(const std::vector<std::string>& argv, const Environment& environment,
                     const std::string& prompt, const std::string& answer,
                     std::chrono::milliseconds timeout = std::chrono::seconds(60));

// A child left running in the background (the window under a display); killed
// and reaped by the destructor unless waited for.
class Background {
public:
    Background(const std::vector<std::string>& argv, const Environment& environment);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    int Pid() const { return pid_; }
    bool Running();
    // The exit code, -1 for a signal; nothing when it did not end in time.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // Everything the child wrote to stdout and stderr so far (one file).
    std::string Output() const;

private:
    int pid_ = -1;
    std::optional<int> exitCode_;
    std::string logPath_;
};

// The start of a command that runs a program with an empty environment
// (`env -i`, as cron nearly does) plus `assignments` ("NAME=value"). The
// library search path and the sanitizers' options of the test itself are
// kept: they belong to the build under test, not to the user's locale.
std::vector<std::string> WithEmptyEnvironment(const std::vector<std::string>& assignments);

// The full path of `program` on PATH; nothing when it is not there.
std::optional<std::string> FindOnPath(const std::string& program);

} // namespace testprocess
