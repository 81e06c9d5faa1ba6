// Keeps keys the user was already pressing from answering a box that has just
// appeared: after a cancelled or failed database call, Esc pressed again at a
// human pace, or held down, would otherwise close the box unseen and then the
// window. A key press reaching the box is ignored when the box appeared less
// than kSettle ago or another key was ignored less than kSettle ago; an
// auto-repeated one always is, and so is the release of an ignored key.
#pragma once

#include <QObject>

#include <chrono>
#include <set>

class QWidget;

class BoxKeyGuard : public QObject {
public:
    static constexpr std::chrono::milliseconds kSettle{500};

    // The next box shown by MessageBoxes gets a guard.
    static void ArmForNextBox();
    static bool TakeArmed();

    // Guards `box` and its controls from now on (it is about to show).
    explicit BoxKeyGuard(QWidget& box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point settleUntil_;
    std::set<int> ignored_;  // pressed and ignored, not yet released
};
