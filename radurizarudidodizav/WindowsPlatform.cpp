#include "radurizarudidodizav/WindowsStartup.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstring>
#include <windows.h>
#include <mmsystem.h>

namespace {

bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool PlatformGiven(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

void CALLBACK Idle(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

} // namespace

void AdaptToWine(int argc, char** argv) {
    if (!RunningUnderWine())
        return;
    if (!PlatformGiven(argc, argv))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("windows:fontengine=freetype"));
    // Qt runs short precise timers (the style's button animation in a box)
    // as multimedia timers; Wine ends their thread when the last one goes,
    // and that exit can hang the window's thread. One idle timer for the
    // whole run keeps the thread.
    timeSetEvent(60000, 1000, Idle, 0, TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
}
