/*
 * Runs one attach to the server on its own thread, so the caller can stop waiting without the
 * attach stopping. The thread and the AttachAttempt share Shared through a shared_ptr, so it
 * outlives whichever of them ends first. Under the mutex, whichever of the two comes second
 * decides: the thread hands back its result, unless the caller has given up, in which case the
 * thread detaches what it got itself.
 */
#include "db/firebird/AttachAttempt.h"

#include "db/firebird/AttachThreads.h"
#include "db/firebird/ClientText.h"

#include <ibase.h>

#include <condition_variable>
#include <mutex>

namespace fbdriver {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTimeout = std::chrono::seconds(kConnectTimeoutSeconds);
// The client library reports a server that never answered its connect
// packet at the time-out; a refusal comes at once.
constexpr auto kMargin = std::chrono::seconds(2);

std::string TimeoutText() {
    return "connect time-out: the server did not answer within " +
           std::to_string(kConnectTimeoutSeconds) + " seconds";
}

} // namespace

struct AttachAttempt::Shared {
    std::shared_ptr<ClientLibrary> client;
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool givenUp = false;
    Result result;
};

AttachAttempt::AttachAttempt(std::shared_ptr<ClientLibrary> client, std::string database,
                             ParameterBlock dpb)
    : shared_(std::make_shared<Shared>()) {
    shared_->client = std::move(client);
    StartAttachThread([shared = shared_, database = std::move(database), dpb = std::move(dpb)] {
        const ClientLibrary& client = *shared->client;
        Result result;
        const auto started = Clock::now();
        try {
            const Utf8SystemNames utf8Names;  // this thread's, for the file name
            result.att = client.Attach(database, dpb);
        } catch (const ClientError& error) {
            result.code = error.code;
            result.message = error.text;
            // A rejection at or after kTimeout less kMargin is taken to mean a server that never
            // answered, and is reported with the time-out text.
            if (result.code == isc_connect_reject && Clock::now() - started >= kTimeout - kMargin)
                result.message = TimeoutText();
        }
        std::unique_lock lock(shared->mutex);
        // Nobody will take the result, so the attachment is detached here, outside the lock, and
        // any failure to detach is dropped.
        if (shared->givenUp) {
            lock.unlock();
            if (result.att) {
                try {
                    result.att->Detach();
                } catch (const ClientError&) {
                }
            }
        } else {
            shared->result = std::move(result);
            shared->done = true;
            shared->changed.notify_all();
        }
    });
}

AttachAttempt::Result AttachAttempt::Wait() {
    std::unique_lock lock(shared_->mutex);
    // The wait runs kMargin past the time-out, so a thread that reports at the time-out still
    // hands its result back. ended is true only when the predicate held, that is, on done or after
    // a GiveUp.
    const bool ended = shared_->changed.wait_for(lock, kTimeout + kMargin, [this] {
        return shared_->done || shared_->givenUp;
    });
    WatchExitFirst();
    if (shared_->done) return std::move(shared_->result);
    // Given up or timed out: the thread detaches whatever it still gets.
    shared_->givenUp = true;
    Result result;
    if (ended) {
        // Ending without done means GiveUp was called.
        result.code = isc_cancelled;
        result.message = shared_->client->TextOf(isc_cancelled);
    } else {
        result.code = isc_connect_reject;
        result.message = TimeoutText();
    }
    return result;
}

void AttachAttempt::GiveUp() {
    std::lock_guard lock(shared_->mutex);
    // Once the thread has handed its result back, giving up changes nothing.
    if (shared_->done) return;
    shared_->givenUp = true;
    shared_->changed.notify_all();
}

} // namespace fbdriver
