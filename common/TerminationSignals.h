// SIGTERM, SIGINT and SIGHUP belong to the program, not to the Firebird
// client library, which installs handlers of its own when it loads (and then
// ignores SIGTERM). They are blocked in every thread and taken by one thread
// that waits for them, so whoever installs a handler later never sees them.
// On Windows the console's Ctrl+C and Ctrl+Break arrive as SIGINT.
#pragma once

#include <functional>

namespace common {

// First thing in main(), before any thread starts: the threads started
// afterwards inherit the block.
void BlockTerminationSignals();

// A write on a link that the server has closed must fail with EPIPE, which
// the client library reports, not end the program: the client does not guard
// its sends against SIGPIPE.
void IgnoreBrokenPipes();

// Starts the thread that takes them: `arrived` runs on it, once per signal,
// with the signal's number.
void WatchTerminationSignals(std::function<void(int signal)> arrived);

} // namespace common
