/*
 * Hands the program its arguments and environment values as UTF-8. On Windows they are read
 * through the wide-character APIs and converted with Utf8FromWide. Elsewhere the bytes are passed
 * on as the system gives them.
 */
#include "contabilizar-contado/ProgramText.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#endif

namespace cli {

#ifdef _WIN32

std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty())
        return {};
    // The first conversion call only measures the UTF-8 length; the second fills a string of
    // exactly that size.
    const int length = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
    return text;
}

std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    // Index 0 is the program name and is skipped; a failed CommandLineToArgvW yields an empty
    // list.
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

std::optional<std::string> EnvironmentText(const char* name) {
    // Each byte of the name becomes one wide character, which gives the right name for ASCII text.
    std::wstring wideName(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wideName.c_str());
    if (!value)
        return std::nullopt;
    return Utf8FromWide(value);
}

void UseUtf8Console() {
    SetConsoleOutputCP(CP_UTF8);
}

#else

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::optional<std::string> EnvironmentText(const char* name) {
    // No conversion here: the value's bytes are returned unchanged.
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

void UseUtf8Console() {}

#endif

} // namespace cli
