// The regional date settings in force, whichever way the system gives them.
#include "common/RegionalSettings.h"

#include <optional>
#include <utility>

namespace common {
namespace {

std::optional<DateSettings>& current() {
    static std::optional<DateSettings> settings;
    return settings;
}

} // namespace

const DateSettings& RegionalSettings() {
    // A program that read nothing at start-up (the command line) reads now.
    if (!current())
        ReloadRegionalSettings();
    return *current();
}

void ReloadRegionalSettings() {
    current() = SystemDateSettings();
}

void SetRegionalSettings(DateSettings settings) {
    current() = std::move(settings);
}

} // namespace common
