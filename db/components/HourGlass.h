// The application-wide busy pointer, shown through the hook that the
// application sets (db/ itself knows no window system).
#pragma once

namespace db {

// Shows the hourglass while it lives, when `enabled`.
class HourGlass {
public:
    explicit HourGlass(bool enabled);
    ~HourGlass();
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

private:
    bool enabled_;
};

} // namespace db
