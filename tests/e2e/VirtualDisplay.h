// An X server of the test's own (Xvfb on the first free display number) and
// the xdotool commands that drive windows on it.
#pragma once

#include "tests/cli/ChildProcess.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class VirtualDisplay {
public:
    VirtualDisplay(const std::string& xvfb, std::string xdotool);
    ~VirtualDisplay();

    const std::string& Name() const { return name_; }  // ":91"

    // Runs xdotool with `arguments` on this display.
    testprocess::Result Xdotool(const std::vector<std::string>& arguments) const;
    // The first visible window of the process `pid`; nothing after `seconds`.
    std::optional<std::string> WaitForWindow(int pid, int seconds) const;
    // The whole screen as a PNG (ImageMagick's import), for a failing test's record.
    void Screenshot(const std::string& file) const;

private:
    std::string name_;
    std::string xdotool_;
    std::unique_ptr<testprocess::Background> server_;
};

} // namespace e2e
