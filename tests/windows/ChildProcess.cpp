/*
 * Starts a program with its arguments joined into one Windows command line and collects its
 * standard output and error until it exits or a time-out passes. Run ties the parts together.
 * Quote builds the command line, EnvironmentOverride sets the child's variables only around the
 * CreateProcessA call, and two Drain threads empty the pipes at the same time. ProgramFolder gives
 * the running executable's folder, and Lf turns CRLF pairs into LF so captured text can be
 * compared.
 */
#include "ChildProcess.h"

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>

namespace wintest {
namespace {

std::string Quote(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + '"';
}

// Stops when ReadFile fails or returns no bytes, which happens once every write end of the pipe
// has been closed.
void Drain(HANDLE pipe, std::string& into) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        into.append(buffer, got);
}

// Sets the variables for the child (inherited at creation), then puts back
// the parent's values.
class EnvironmentOverride {
public:
    // An empty value deletes the variable, since SetEnvironmentVariableA with a null value removes
    // it. The previous value, or the fact that there was none, is saved first.
    explicit EnvironmentOverride(const std::vector<std::pair<std::string, std::string>>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            SetEnvironmentVariableA(name.c_str(), value.empty() ? nullptr : value.c_str());
        }
    }
    // A variable that had no value before is deleted again.
    ~EnvironmentOverride() {
        for (const auto& [name, value] : saved_)
            SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& arguments,
              const std::vector<std::pair<std::string, std::string>>& environment,
              unsigned timeoutMs, unsigned long creationFlags) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) ||
        !CreatePipe(&errRead, &errWrite, &inherit, 0))
        throw std::runtime_error("CreatePipe failed");
    // Only the write ends go to the child; the read ends stay with this process.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    // Standard input is the NUL device, so a child that reads input gets end of file at once.
    HANDLE nul = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);

    std::string commandLine = Quote(program);
    for (const std::string& argument : arguments)
        commandLine += ' ' + Quote(argument);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    BOOL created;
    {
        // CreateProcessA is given no environment block, so the child copies this process's
        // variables as they are at that moment. The block then ends and restores them.
        EnvironmentOverride override(environment);
        created = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                 creationFlags, nullptr, nullptr, &startup, &process);
    }
    // Closing this process's copies of the write ends lets Drain reach end of file when the child
    // exits. Left open, the readers would block for ever.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    CloseHandle(nul);
    if (!created) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        throw std::runtime_error("cannot start " + program);
    }

    RunResult result;
    // Both pipes are read at once, so a child that fills one pipe while the other is being read
    // cannot stall.
    std::thread errReader(Drain, errRead, std::ref(result.err));
    std::thread outReader(Drain, outRead, std::ref(result.out));
    // On time-out the child is killed with exit code 99, so exitCode reads 99 along with timedOut.
    if (WaitForSingleObject(process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        result.timedOut = true;
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    outReader.join();
    errReader.join();
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(outRead);
    CloseHandle(errRead);
    return result;
}

// If GetModuleFileNameA returns 0, the folder string is empty. With no backslash, find_last_of
// gives npos and the whole string is returned.
std::string ProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\'));
}

// Drops only a CR that comes right before an LF, so "a\r\nb\r" becomes "a\nb\r".
std::string Lf(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

} // namespace wintest
