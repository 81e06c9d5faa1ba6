/*
 * Keeps one process-wide hook in a function-local static. HourGlass calls it with true on
 * construction and false on destruction, but only when enabled and a hook was set at construction.
 */
#include "db/components/HourGlass.h"

#include "db/components/TSQLConnection.h"

#include <utility>

namespace db {

namespace {
HourGlassHook& Hook() {
    static HourGlassHook hook;
    return hook;
}
} // namespace

void SetHourGlassHook(HourGlassHook hook) { Hook() = std::move(hook); }

HourGlass::HourGlass(bool enabled) : enabled_(enabled && Hook()) {
    if (enabled_) Hook()(true);
}

HourGlass::~HourGlass() {
    if (enabled_) Hook()(false);
}

} // namespace db
