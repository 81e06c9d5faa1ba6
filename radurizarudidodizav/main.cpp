#include "app/Application.h"
#include "common/TerminationSignals.h"
#include "radurizarudidodizav/Usage.h"
#include "vadezozeviziriduz/DatabaseCallLoop.h"
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include <cstdio>

#ifdef _WIN32
#include "radurizarudidodizav/WindowsStartup.h"
#endif

namespace {

// A desktop logout, kill or a service manager (on Windows, the end of the
// session): the window ends as by Esc, a database call in progress cancelled
// first.
void EndOnSignal() {
    if (EndRunningCall())
        return; // the window closes once the call is back
    if (QWidget* form = theApplication != nullptr ? theApplication->MainForm() : nullptr)
        form->close();
    else if (theApplication != nullptr)
        theApplication->Terminate();
}

} // namespace

int main(int argc, char** argv) {
    // First of all: a signal that comes before the window waits for the
    // watch below instead of ending the program unannounced.
    common::BlockTerminationSignals();
    if (AsksForUsage(argc, argv)) {
        const std::string usage = UsageText();
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return 0;
    }
    common::IgnoreBrokenPipes();
#ifdef _WIN32
    AdaptToWine(argc, argv);
#endif
    Application application(argc, argv);
    application.Initialize();
    application.Title = "Contabilizaci\xF3n ventas contado por NIT";
    application.CreateForm<Tfcontavtascontado>(fcontavtascontado);
    common::WatchTerminationSignals([](int) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, EndOnSignal, Qt::QueuedConnection);
    });
#ifdef _WIN32
    WatchSessionEnd(EndOnSignal);
#endif
    return application.Run();
}
