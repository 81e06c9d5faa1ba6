// What the program does on Windows before and around the event loop: the
// platform it asks Qt for, and the end of the user's session.
#pragma once

#include <functional>

// What Wine needs and real Windows does not. Qt's default font engine
// leaves the text of line edits undrawn: unless a platform is given
// (-platform or QT_QPA_PLATFORM), the Windows platform with the FreeType
// engine. Before the application object.
void AdaptToWine(int argc, char** argv);

// Logging off or shutting down: the session may always end (nothing to
// save); when it does, `endProgram` ends the program as Esc does, a running
// call cancelled first, and the process exits with code 0 before Windows
// ends it.
void WatchSessionEnd(std::function<void()> endProgram);
