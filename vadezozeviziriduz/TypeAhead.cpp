#include "vadezozeviziriduz/TypeAhead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool IsKey(const QEvent& event) {
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
}

// Where a key typed now would go: the focused control of the window.
QWidget* KeyTarget(QWidget& window) {
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus->window() == &window)
        return focus;
    return window.focusWidget() != nullptr ? window.focusWidget() : &window;
}

} // namespace

TypeAhead& TypeAhead::Instance() {
    static TypeAhead* keys = new TypeAhead(); // lives as long as the application's thread
    return *keys;
}

void TypeAhead::Keep(const QKeyEvent& key) {
    lastKeyAt_ = std::chrono::steady_clock::now();
    if (!discarding_)
        kept_.emplace_back(key.clone());
}

void TypeAhead::Discard() {
    kept_.clear();
    discarding_ = true;
    waiting_ = false;
}

void TypeAhead::ReplayAfterHandler(QWidget& window) {
    if (kept_.empty())
        return; // nothing typed: the keys that come go their way at once
    window_ = &window;
    waiting_ = true;
    QMetaObject::invokeMethod(this, [this] { Replay(); }, Qt::QueuedConnection);
}

bool TypeAhead::TakeWhileWaiting(QEvent* event) {
    // A box shown by the handler gets its keys: only the window's wait for their turn.
    if (!waiting_ || !IsKey(*event) || IsReplayed(event) ||
        QApplication::activeModalWidget() != nullptr)
        return false;
    Keep(*static_cast<QKeyEvent*>(event));
    return true;
}

void TypeAhead::Replay() {
    // A call that runs now keeps them, and hands them over when it has ended.
    if (callsRunning_ > 0)
        return;
    waiting_ = false;
    // One at a time from the front: a key may start another call, which keeps
    // the keys typed meanwhile behind the ones still waiting here.
    while (!kept_.empty()) {
        if (window_ == nullptr || !window_->isVisible() ||
            QApplication::activeModalWidget() != nullptr) {
            kept_.clear(); // the window closed, or a box the keys must not answer is up
            return;
        }
        const std::unique_ptr<QKeyEvent> key = std::move(kept_.front());
        kept_.pop_front();
        const QEvent* outer = replaying_;
        replaying_ = key.get();
        QApplication::sendEvent(KeyTarget(*window_), key.get());
        replaying_ = outer;
    }
}
