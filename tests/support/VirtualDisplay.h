// An X server of the test's own and the xdotool commands that drive windows on
// it. Xvfb picks a free display number itself (-displayfd) and is stopped with
// SIGTERM, so it removes its lock file and socket and numbers never run out.
#pragma once

#include "tests/support/ChildProcess.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e {

class VirtualDisplay {
public:
    VirtualDisplay(const std::string& xvfb, std::string xdotool);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& Name() const { return name_; }  // ":91"

    // Runs xdotool with `arguments` on this display.
    testprocess::Result Xdotool(const std::vector<std::string>& arguments) const;
    // The first visible window that `xdotool search --onlyvisible <search>`
    // finds; nothing after `seconds`.
    std::optional<std::string> WaitForWindow(const std::vector<std::string>& search,
                                             int seconds) const;
    // The first visible window of the process `pid`.
    std::optional<std::string> WaitForWindow(int pid, int seconds) const;
    // The whole screen as a PNG (ImageMagick's import), for a failing test's record.
    void Screenshot(const std::string& file) const;

private:
    int pid_ = -1;
    std::string name_;
    std::string xdotool_;
};

} // namespace e2e
