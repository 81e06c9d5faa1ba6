/*
 * Guards a message box against keys left over from before it appeared. A file-wide flag, set by
 * ArmForNextBox and consumed once by TakeArmed, decides whether the next box gets a guard. The
 * guard then filters key events on the box and on each control that exists when it is built.
 */
#include "app/BoxKeyGuard.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

bool armed = false;

} // namespace

void BoxKeyGuard::ArmForNextBox() { armed = true; }

bool BoxKeyGuard::TakeArmed() {
    const bool was = armed;
    armed = false;
    return was;
}

// The guard is the box's child and is deleted with it. Controls added later are not filtered.
BoxKeyGuard::BoxKeyGuard(QWidget& box) : QObject(&box), settleUntil_(Clock::now() + kSettle) {
    box.installEventFilter(this);
    for (QWidget* control : box.findChildren<QWidget*>()) control->installEventFilter(this);
}

bool BoxKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key();
    if (type == QEvent::KeyRelease) {
        // Releasing an ignored key is swallowed and forgets that key, so its next press is judged
        // afresh.
        if (key->isAutoRepeat()) return ignored_.count(code) != 0;
        return ignored_.erase(code) != 0;
    }
    if (key->isAutoRepeat() || ignored_.count(code) != 0) return true;
    const Clock::time_point now = Clock::now();
    // Once the settle time has passed, a fresh key passes through.
    if (now >= settleUntil_) return false;
    if (type == QEvent::KeyPress) {
        ignored_.insert(code);
        // Each ignored press extends the window: a press 300 ms after the box appears moves the
        // end to 800 ms.
        settleUntil_ = std::max(settleUntil_, now + kSettle);
    }
    return true;
}
