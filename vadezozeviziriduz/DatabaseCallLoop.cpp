#include "vadezozeviziriduz/DatabaseCallLoop.h"

#include "common/Exception.h"
#include "db/components/DatabaseCall.h"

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

// Filters the whole application's events while the call runs, as a modal
// dialog would; Esc is used up by the cancel.
class InputGate : public QObject {
public:
    explicit InputGate(db::DatabaseCall& call) : call_(call) {}
    bool endRequested = false;

    void End() {
        endRequested = true;
        call_.Cancel();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsInput(event->type()))
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
                call_.Cancel();
        }
        return true;
    }

private:
    db::DatabaseCall& call_;
};

InputGate* runningGate = nullptr;

} // namespace

void RunDatabaseCall(QWidget& window, db::TSQLConnection& connection,
                     const std::function<void()>& work) {
    QEventLoop loop;
    db::DatabaseCall call(connection, work, [&loop] {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    InputGate gate(call);
    QTimer abortCheck;
    QObject::connect(&abortCheck, &QTimer::timeout, [&call] { call.AbortIfDue(); });
    abortCheck.start(200);
    qApp->installEventFilter(&gate);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    runningGate = &gate;
    loop.exec();
    // Left early (the application quitting): the call still ends first.
    while (!call.WaitFor(std::chrono::milliseconds(200))) {
        call.Cancel();
        call.AbortIfDue();
    }
    runningGate = nullptr;
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(&gate);

    if (!gate.endRequested) {
        call.Finish();
        return;
    }
    try {
        call.Finish();
    } catch (...) {
        // The program is ending: the call's error is no longer news.
    }
    QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
    throw common::EAbort("");
}

bool EndRunningCall() {
    if (runningGate == nullptr)
        return false;
    runningGate->End();
    return true;
}
