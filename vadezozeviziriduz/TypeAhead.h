// The keys typed while a database call runs. A window that blocked during the
// call would have found them queued afterwards; so they are kept in order and
// handed to the window once the call has succeeded and its handler is done
// (the handler has set its focus by then). After a failure or a cancel they
// are dropped: they must not answer an error box the user has not read.
#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <deque>
#include <memory>

class QKeyEvent;
class QWidget;

class TypeAhead : public QObject {
public:
    static TypeAhead& Instance();

    // A key press or release that reached the application during a call.
    void Keep(const QKeyEvent& key);
    // Drops every kept key and, until the next call, every key kept meanwhile.
    void Discard();
    // The call succeeded: once control is back in the event loop, the kept keys
    // go to the focused control of `window`, unless it has closed or a box is up.
    // Keys typed before then join them, in order.
    void ReplayAfterHandler(QWidget& window);
    // True for a key this object is handing over (no gate should keep it again).
    bool IsReplayed(const QEvent* event) const { return event != nullptr && event == replaying_; }
    // When the last key was kept or dropped, to let a burst of typing end.
    std::chrono::steady_clock::time_point LastKeyAt() const { return lastKeyAt_; }
    // A call starts and ends: keys are kept again after a discard, and none
    // is handed over while a call runs.
    void CallStarting() {
        discarding_ = false;
        ++callsRunning_;
    }
    void CallEnded() { --callsRunning_; }
    // Between the end of a call and the hand-over, keys typed join the kept
    // ones: true when `event` was taken so.
    bool TakeWhileWaiting(QEvent* event);

private:
    TypeAhead() = default;
    void Replay();

    std::deque<std::unique_ptr<QKeyEvent>> kept_;
    bool discarding_ = false;
    bool waiting_ = false; // for the hand-over
    int callsRunning_ = 0;
    QPointer<QWidget> window_;
    const QEvent* replaying_ = nullptr;
    std::chrono::steady_clock::time_point lastKeyAt_;
};
