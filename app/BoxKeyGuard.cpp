#include "app/BoxKeyGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

bool armed = false;

// A key still down long after the box closed is let go of anyway.
constexpr auto kHeldCeiling = std::chrono::seconds(3);

} // namespace

void BoxKeyGuard::ArmForNextBox() { armed = true; }

bool BoxKeyGuard::TakeArmed() {
    const bool was = armed;
    armed = false;
    return was;
}

BoxKeyGuard::BoxKeyGuard() : settleUntil_(Clock::now() + kSettle) {
    qApp->installEventFilter(this);
}

BoxKeyGuard::~BoxKeyGuard() = default;

void BoxKeyGuard::BoxClosed() {
    boxOpen_ = false;
    if (pressed_.empty()) {
        deleteLater();
        return;
    }
    QTimer::singleShot(kHeldCeiling, this, &QObject::deleteLater);
}

bool BoxKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key();
    const bool pressedHere = pressed_.count(code) != 0;
    if (type == QEvent::KeyRelease) {
        if (key->isAutoRepeat()) return ignored_.count(code) != 0 || (!boxOpen_ && pressedHere);
        const bool wasIgnored = ignored_.erase(code) != 0;
        pressed_.erase(code);
        if (!boxOpen_ && pressed_.empty()) deleteLater();
        return wasIgnored;
    }
    // Held down: never an answer, nor, once the box is gone, a key for the window.
    if (key->isAutoRepeat()) return boxOpen_ || pressedHere;
    if (ignored_.count(code) != 0) return true;
    if (!boxOpen_) return false;  // pressed afresh after the box
    const Clock::time_point now = Clock::now();
    const bool early = now < settleUntil_;
    if (type == QEvent::KeyPress) {
        pressed_.insert(code);
        if (early) {
            ignored_.insert(code);
            settleUntil_ = std::max(settleUntil_, now + kSettle);
        }
    }
    return early;
}
