// The threads of the attach attempts, kept so that the process can end at
// once. The client library's exit-time shutdown waits for every thread that
// is still inside it (for ever when a stalled link holds an attach in poll),
// and its unloading pulls the code from under such a thread (a crash). An
// attach still running at exit was given up: it has no attachment or
// transaction to lose, so then the process ends without that shutdown,
// its output flushed, with the exit code it was given.
#pragma once

#include <functional>

namespace fbdriver {

// Runs `attach` on a thread of its own, watched at exit.
void StartAttachThread(std::function<void()> attach);

// After each attach, given up or not: while an attach thread is still inside
// the library, the watch at exit is put first again, before the exit handlers
// that attaches brought in meanwhile (a wire-encryption plugin's shuts the
// library down, and would wait for that thread).
void WatchExitFirst();

} // namespace fbdriver
