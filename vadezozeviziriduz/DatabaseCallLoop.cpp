#include "vadezozeviziriduz/DatabaseCallLoop.h"

#include "app/Application.h"
#include "app/BoxKeyGuard.h"
#include "common/Exception.h"
#include "db/components/DatabaseCall.h"
#include "vadezozeviziriduz/TypeAhead.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace {

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::Close: // the close box
        return true;
    default:
        return false;
    }
}

using Clock = std::chrono::steady_clock;

// A burst of keys still coming when a call fails (Esc held or typed again and
// again) ends before the error box shows, so none of it can answer the box.
constexpr auto kTypingPause = std::chrono::milliseconds(150);
constexpr auto kTypingCeiling = std::chrono::seconds(2);

// Holds the whole application's input while the call runs, as a modal
// dialog would, but keeps the keys for later; Esc is used up by the cancel,
// and after it no key is kept.
class InputGate {
public:
    explicit InputGate(db::DatabaseCall& call) : call_(call) {}
    bool endRequested = false;

    void End() {
        endRequested = true;
        call_.Cancel();
    }

    // True for an event it takes.
    bool Take(QEvent* event) {
        if (!IsInput(event->type()))
            return false;
        TypeAhead& keys = TypeAhead::Instance();
        if (keys.IsReplayed(event))
            return false;
        // The close box asks what Esc asks: the call is cancelled.
        if (event->type() == QEvent::Close && event->spontaneous()) {
            call_.Cancel();
            keys.Discard();
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape &&
                !key->isAutoRepeat()) {
                call_.Cancel();
                keys.Discard();
            }
            keys.Keep(*key);
        }
        return true;
    }

private:
    db::DatabaseCall& call_;
};

InputGate* runningGate = nullptr;
bool programEnding = false;

bool HoldInput(QObject* /*receiver*/, QEvent* event) {
    if (runningGate != nullptr)
        return runningGate->Take(event);
    return TypeAhead::Instance().TakeWhileWaiting(event);
}

void LetTypingEnd() {
    const Clock::time_point started = Clock::now();
    while (Clock::now() - TypeAhead::Instance().LastKeyAt() < kTypingPause &&
           Clock::now() - started < kTypingCeiling) {
        QEventLoop pause;
        QTimer::singleShot(kTypingPause / 3, &pause, &QEventLoop::quit);
        pause.exec();
    }
}

} // namespace

void RunDatabaseCall(QWidget& window, db::TSQLConnection& connection,
                     const std::function<void()>& work) {
    if (programEnding) throw common::EAbort("");
    QEventLoop loop;
    db::DatabaseCall call(connection, work, [&loop] {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    InputGate gate(call);
    QTimer abortCheck;
    QObject::connect(&abortCheck, &QTimer::timeout, [&call] { call.AbortIfDue(); });
    abortCheck.start(200);
    TypeAhead& keys = TypeAhead::Instance();
    keys.CallStarting();
    if (theApplication != nullptr)
        theApplication->SetInputHook(HoldInput);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    InputGate* const outerGate = runningGate;
    runningGate = &gate;
    loop.exec();
    // Left early (the application quitting): the call still ends first.
    while (!call.WaitFor(std::chrono::milliseconds(200))) {
        call.Cancel();
        call.AbortIfDue();
    }
    std::exception_ptr error;
    try {
        call.Finish();
    } catch (...) {
        error = std::current_exception();
    }
    const bool succeeded = !error && !call.Cancelled() && !gate.endRequested;
    if (!succeeded) {
        keys.Discard();
        LetTypingEnd();
        // The box that tells of it must be seen, whatever keys still come.
        if (error && !gate.endRequested) BoxKeyGuard::ArmForNextBox();
    }
    runningGate = outerGate;
    keys.CallEnded();
    QApplication::restoreOverrideCursor();

    if (gate.endRequested) {
        // The program is ending: the call's error is no longer news.
        QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
        throw common::EAbort("");
    }
    if (error)
        std::rethrow_exception(error);
    if (succeeded)
        keys.ReplayAfterHandler(window);
}

bool EndRunningCall() {
    programEnding = true;
    if (runningGate == nullptr)
        return false;
    runningGate->End();
    return true;
}
