#include "db/firebird/AttachAttempt.h"

#include "db/firebird/AttachThreads.h"
#include "db/firebird/ClientText.h"
#include "db/firebird/ErrorState.h"
#include "db/firebird/Status.h"

#include <condition_variable>
#include <mutex>

namespace fbdriver {

using namespace Firebird;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTimeout = std::chrono::seconds(kConnectTimeoutSeconds);
// The client library reports a server that never answered its connect
// packet at the time-out; a refusal comes at once.
constexpr auto kMargin = std::chrono::seconds(2);

// The text of a status made of this one code, in the client library's words.
std::string MessageOf(const ClientLibrary& client, ISC_STATUS code) {
    IStatus* status = client.master()->getStatus();
    const intptr_t vector[] = {isc_arg_gds, code, isc_arg_end};
    status->setErrors(vector);
    std::string text = FormatStatus(client, status);
    status->dispose();
    return text;
}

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
        ThrowStatusWrapper status(client.master()->getStatus());
        const auto started = Clock::now();
        try {
            const Utf8SystemNames utf8Names;  // this thread's, for the file name
            result.att = client.provider()->attachDatabase(
                &status, database.c_str(), static_cast<unsigned>(dpb.size()), dpb.data());
        } catch (const FbException& error) {
            result.code = GdsCode(error.getStatus());
            result.message = FormatStatus(client, error.getStatus());
            if (result.code == isc_connect_reject && Clock::now() - started >= kTimeout - kMargin)
                result.message = TimeoutText();
        }
        std::unique_lock lock(shared->mutex);
        if (shared->givenUp) {
            lock.unlock();
            if (result.att)
                EndQuietly(client, result.att, [](auto* att, auto* s) { att->detach(s); });
        } else {
            shared->result = std::move(result);
            shared->done = true;
            shared->changed.notify_all();
        }
        status.dispose();
    });
}

AttachAttempt::Result AttachAttempt::Wait() {
    std::unique_lock lock(shared_->mutex);
    const bool ended = shared_->changed.wait_for(lock, kTimeout + kMargin, [this] {
        return shared_->done || shared_->givenUp;
    });
    WatchExitFirst();
    if (shared_->done) return std::move(shared_->result);
    // Given up or timed out: the thread detaches whatever it still gets.
    shared_->givenUp = true;
    Result result;
    if (ended) {
        result.code = isc_cancelled;
        result.message = MessageOf(*shared_->client, isc_cancelled);
    } else {
        result.code = isc_connect_reject;
        result.message = TimeoutText();
    }
    return result;
}

void AttachAttempt::GiveUp() {
    std::lock_guard lock(shared_->mutex);
    if (shared_->done) return;
    shared_->givenUp = true;
    shared_->changed.notify_all();
}

} // namespace fbdriver
