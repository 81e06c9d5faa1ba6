// An X server for one test: Xvfb picks a free display number itself
// (-displayfd) and is stopped with SIGTERM, so it removes its lock file and
// socket and the numbers do not run out over many runs.
#pragma once

#include <optional>
#include <string>

class OwnDisplay {
public:
    explicit OwnDisplay(const std::string& xvfb);
    ~OwnDisplay();
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    const std::string& Name() const { return name_; } // ":93"

private:
    int pid_ = -1;
    std::string name_;
};
