// How the window waits for its database calls: the work runs on a worker
// thread while the window stays in an event loop that paints (busy panel,
// hourglass, exposes) and takes no mouse input; the keys typed meanwhile are
// kept for after a call that succeeded (TypeAhead), but Esc, which cancels
// the call. So nothing can start a second call or change a field while one
// runs, and the window never stops answering.
#pragma once

#include <functional>

class QWidget;

namespace db {
class TSQLConnection;
}

// Runs `work` (database components only, never a widget) and gives its error.
void RunDatabaseCall(QWidget& window, db::TSQLConnection& connection,
                     const std::function<void()>& work);

// The program is ending: cancels the running call as Esc does; once it is
// back, the call ends silently (EAbort) and its window is closed. From then
// on no call starts: closing the window moves the focus, and leaving the
// company field would connect again. False when no call runs.
bool EndRunningCall();
