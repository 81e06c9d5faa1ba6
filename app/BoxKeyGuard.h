// Keeps keys the user was already pressing from answering a box that has just
// appeared: after a cancelled or failed database call, Esc pressed again at a
// human pace, or held down, would otherwise close the box unseen and then the
// window. While the guard is up a key press is ignored when the box appeared
// less than kSettle ago or another key was ignored less than kSettle ago, and
// auto-repeat is always ignored; a key pressed meanwhile and held reaches
// nothing until its release, also after the box has closed.
#pragma once

#include <QObject>

#include <chrono>
#include <set>

class BoxKeyGuard : public QObject {
public:
    static constexpr std::chrono::milliseconds kSettle{500};

    // The next box shown by MessageBoxes gets a guard.
    static void ArmForNextBox();
    static bool TakeArmed();

    // Guards from now on (the box is about to show); ends when the box has
    // closed and every key ignored meanwhile is released.
    BoxKeyGuard();
    ~BoxKeyGuard() override;
    // The box has closed: the guard goes once the keys it holds are up.
    void BoxClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point settleUntil_;
    std::set<int> pressed_;  // pressed while the box was up, not yet released
    std::set<int> ignored_;  // those of them ignored
    bool boxOpen_ = true;
};
