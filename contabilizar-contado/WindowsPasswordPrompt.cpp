// The password prompt on the Windows console: echo off while the line is
// typed, the console's mode restored however the read ends.
#ifdef _WIN32

#include "contabilizar-contado/PasswordPrompt.h"

#include <windows.h>

namespace cli {
namespace {

// Read by the console's control handler thread.
HANDLE gInput = INVALID_HANDLE_VALUE;
DWORD gSavedMode = 0;
volatile LONG gEchoOff = 0;

BOOL WINAPI RestoreOnBreak(DWORD /*event*/) {
    if (InterlockedCompareExchange(&gEchoOff, 0, 0))
        SetConsoleMode(gInput, gSavedMode);
    return FALSE; // and let the default handler end the process
}

class ConsoleHandle {
public:
    explicit ConsoleHandle(const char* name)
        : handle_(CreateFileA(name, GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr)) {}
    ~ConsoleHandle() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    ConsoleHandle(const ConsoleHandle&) = delete;
    ConsoleHandle& operator=(const ConsoleHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

void Write(HANDLE output, const std::string& text) {
    DWORD written = 0;
    WriteConsoleA(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string ToUtf8(const std::wstring& wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    std::string text(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size,
                                                                  nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), static_cast<int>(text.size()),
                        nullptr, nullptr);
    return text;
}

} // namespace

void RestoreTerminalBeforeExit() {}

std::optional<std::string> ReadPasswordFromTerminal(const std::string& prompt) {
    // A console without a window (a job started with CREATE_NO_WINDOW) has
    // nobody to type: no prompt there, it would wait for ever.
    if (GetConsoleWindow() == nullptr)
        return std::nullopt;
    const ConsoleHandle input("CONIN$");
    const ConsoleHandle output("CONOUT$");
    DWORD saved = 0;
    if (input.get() == INVALID_HANDLE_VALUE || !GetConsoleMode(input.get(), &saved))
        return std::nullopt;
    gInput = input.get();
    gSavedMode = saved;
    SetConsoleCtrlHandler(RestoreOnBreak, TRUE);
    // Echo goes off before the prompt shows, so nothing typed after it is echoed.
    InterlockedExchange(&gEchoOff, 1);
    SetConsoleMode(input.get(), (saved | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) &
                                    ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    Write(output.get(), prompt);

    // Read as UTF-16, so the line is the same text whatever the console's code page.
    std::wstring password;
    bool ended = false;
    wchar_t c = 0;
    DWORD got = 0;
    while (ReadConsoleW(input.get(), &c, 1, &got, nullptr) && got == 1) {
        if (c == L'\n' || c == L'\r') {
            ended = true;
            break;
        }
        password.push_back(c);
    }

    SetConsoleMode(input.get(), saved);
    InterlockedExchange(&gEchoOff, 0);
    SetConsoleCtrlHandler(RestoreOnBreak, FALSE);
    Write(output.get(), "\r\n");
    if (!ended && password.empty())
        return std::nullopt;
    return ToUtf8(password);
}

} // namespace cli

#endif
