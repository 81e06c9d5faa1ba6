/*
 * Starts an Xvfb server on the first display number from :91 to :139 that has no X socket or lock
 * file, and runs xdotool and screenshots against it. A display is kept only if xdotool gets an
 * answer from it while the server is still running. Otherwise the next number is tried.
 */
#include "tests/e2e/VirtualDisplay.h"

#include <filesystem>
#include <stdexcept>
#include <thread>

namespace e2e {

using namespace std::chrono_literals;

VirtualDisplay::VirtualDisplay(const std::string& xvfb, std::string xdotool) : xdotool_(std::move(xdotool)) {
    for (int number = 91; number < 140; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
        const std::string name = ":" + std::to_string(number);
        auto server = std::make_unique<testprocess::Background>(
            std::vector<std::string>{xvfb, name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
            testprocess::Environment{});
        // Waits up to 100 × 50 ms, about 5 s, for the socket, and stops early if the server exits.
        for (int i = 0; i < 100 && server->Running() && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(50ms);
        // Ours only if it still runs once a client got through: a server
        // started at the same moment by someone else may hold the number.
        bool answers = false;
        // Up to 50 attempts, each with a 5 s limit and then a 100 ms pause.
        for (int i = 0; i < 50 && server->Running() && !answers; ++i) {
            answers = testprocess::Run({xdotool_, "getdisplaygeometry"}, {{"DISPLAY", name}}, 5s).exitCode == 0;
            if (!answers) std::this_thread::sleep_for(100ms);
        }
        // On failure, `server` goes out of scope here and the loop moves to the next number.
        if (answers && server->Running()) {
            name_ = name;
            server_ = std::move(server);
            return;
        }
        // Another test took the number first: try the next one.
    }
    throw std::runtime_error("Xvfb did not start on any display from :91 to :139");
}

VirtualDisplay::~VirtualDisplay() = default;

testprocess::Result VirtualDisplay::Xdotool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{xdotool_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testprocess::Run(argv, {{"DISPLAY", name_}}, 20s);
}

std::optional<std::string> VirtualDisplay::WaitForWindow(int pid, int seconds) const {
    // Makes `seconds` × 10 searches, each followed by a 100 ms pause, so zero or a negative value
    // returns nullopt at once.
    for (int i = 0; i < seconds * 10; ++i) {
        const auto found = Xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)});
        // Returns only the first window id, which is the output up to its first newline.
        if (found.exitCode == 0 && !found.out.empty()) return found.out.substr(0, found.out.find('\n'));
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

void VirtualDisplay::Screenshot(const std::string& file) const {
    // Takes no screenshot if `import` is not on PATH, and ignores the command's result.
    if (const auto import = testprocess::FindOnPath("import"))
        testprocess::Run({*import, "-window", "root", file}, {{"DISPLAY", name_}}, 20s);
}

} // namespace e2e
