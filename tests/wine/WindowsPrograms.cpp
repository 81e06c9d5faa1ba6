/*
 * Finds the Windows build and the bridge through two environment variables, and builds the
 * argument vectors that run programs through the build's wine-run.sh. On the first WindowsCommand,
 * the programs, the driver module and the bridge's gds32.dll are copied into a private temporary
 * folder, which is removed when the test program exits. WindowsProgramsUnavailable is meant to be
 * checked first: a missing gds32.dll makes the folder's copy throw.
 */
#include "tests/wine/WindowsPrograms.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace winetest {
namespace {

namespace fs = std::filesystem;

// An unset variable gives an empty string, which WindowsProgramsUnavailable treats as not given.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path Build() { return Variable("TALVORA_WINDOWS_BUILD"); }
fs::path Bridge() { return Variable("TALVORA_WINE_BRIDGE"); }

// Made once per test program, removed at its end.
struct ProgramFolder {
    ProgramFolder() {
        // mkdtemp overwrites the XXXXXX in this array, so pattern then holds the created folder's
        // name.
        char pattern[] = "/tmp/talvora-wine-programs-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        path = pattern;
        // These files are copied only when present; gds32.dll is copied unconditionally, and
        // gds32.dll.so is not copied but is reached through WINEDLLPATH.
        for (const char* file :
             {"contabilizar-contado.exe", "dbexpint.dll", "radurizarudidodizav.exe", "classic_bridge_probe.exe"})
            if (fs::exists(Build() / "bin" / file)) fs::copy_file(Build() / "bin" / file, path / file);
        fs::copy_file(Bridge() / "gds32.dll", path / "gds32.dll");
    }
    // Errors are ignored so that removal at program exit cannot throw.
    ~ProgramFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

const fs::path& Programs() {
    static const ProgramFolder folder;
    return folder.path;
}

} // namespace

std::string WindowsProgramsUnavailable() {
    if (Build().empty() || Bridge().empty())
        return "TALVORA_WINDOWS_BUILD and TALVORA_WINE_BRIDGE name no Windows build and bridge";
    // Of the copied programs, only contabilizar-contado.exe and dbexpint.dll are required.
    for (const fs::path& needed : {Build() / "wine-run.sh", Build() / "bin" / "contabilizar-contado.exe",
                                   Build() / "bin" / "dbexpint.dll", Bridge() / "gds32.dll",
                                   Bridge() / "gds32.dll.so"})
        if (!fs::exists(needed)) return needed.string() + " is missing";
    return "";
}

std::vector<std::string> WindowsCommand(const std::string& program,
                                        const std::vector<std::string>& arguments) {
    std::vector<std::string> command{(Build() / "wine-run.sh").string(), (Programs() / program).string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

std::vector<std::string> WineCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{(Build() / "wine-run.sh").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

testprocess::Environment WineEnvironment() {
    return {{"WINEDLLPATH", Bridge().string()}, {"LC_ALL", "es_CO.UTF-8"},
            {"TALVORA_CLAVE", std::nullopt}};
}

std::string WindowsPath(const std::string& path) {
    // For example, "/tmp/a b" becomes "Z:\\tmp\\a b".
    std::string windows = "Z:" + path;
    for (char& c : windows)
        if (c == '/') c = '\\';
    return windows;
}

} // namespace winetest
