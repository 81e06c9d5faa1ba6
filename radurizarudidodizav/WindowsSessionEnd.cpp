#include "radurizarudidodizav/WindowsStartup.h"

#include "app/Application.h"

#include <QAbstractNativeEventFilter>
#include <QEventLoop>
#include <QTimer>
#include <windows.h>

namespace {

// As long as a cancelled call may take to come back (the client gives up a
// link that does not answer after five seconds), and no longer: Windows
// ends a program that keeps the session waiting.
constexpr int endCeilingMs = 8000;

class SessionEndFilter : public QAbstractNativeEventFilter {
public:
    explicit SessionEndFilter(std::function<void()> endProgram) : endProgram_(std::move(endProgram)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        if (type != "windows_generic_MSG")
            return false;
        const MSG& msg = *static_cast<const MSG*>(message);
        if (msg.message == WM_QUERYENDSESSION) {
            *result = TRUE;
            return true;
        }
        if (msg.message == WM_ENDSESSION && msg.wParam != FALSE) {
            *result = 0;
            End();
            return true;
        }
        return false;
    }

private:
    // Every top-level window gets the message; the first one ends the program.
    void End() {
        if (ending_)
            return;
        ending_ = true;
        // Closing the window ends the event loops; this one waits for that.
        QEventLoop closing;
        QTimer::singleShot(endCeilingMs, &closing, &QEventLoop::quit);
        endProgram_();
        if (theApplication != nullptr && theApplication->MainForm() != nullptr)
            closing.exec();
        if (theApplication != nullptr)
            theApplication->EndNow();
    }

    std::function<void()> endProgram_;
    bool ending_ = false;
};

} // namespace

void WatchSessionEnd(std::function<void()> endProgram) {
    static SessionEndFilter filter(std::move(endProgram));
    if (theApplication != nullptr)
        theApplication->installNativeEventFilter(&filter);
}
