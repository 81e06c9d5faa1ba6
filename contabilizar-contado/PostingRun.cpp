#include "contabilizar-contado/PostingRun.h"

#include "db/components/Component.h"
#include "db/components/DatabaseCall.h"
#include "db/components/LostConnection.h"
#include "db/components/TClientDataSet.h"
#include "db/components/TDataSetProvider.h"
#include "db/components/TSQLConnection.h"
#include "db/components/TSQLQuery.h"
#include "db/packet/RowStore.h"
#include "db/posting/CommitQuestion.h"
#include "db/posting/CompanyLogin.h"
#include "db/posting/PostingOutcome.h"
#include "db/posting/PostingStatement.h"

#include <algorithm>

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;

// The server is asked about a lost commit this long at least, also when the
// limit has passed: cancelling the commit itself took the limit and more.
constexpr auto kQuestionFloor = std::chrono::seconds(5);

// Waits for the call, cancelling it once a signal arrives or `until` passes;
// gives the signal (0 for the time) when it was cancelled.
std::optional<int> WaitWithin(db::DatabaseCall& call, const std::atomic<int>* signal,
                              std::optional<Clock::time_point> until) {
    std::optional<int> stoppedBy;
    while (!call.WaitFor(std::chrono::milliseconds(100))) {
        if (!stoppedBy) {
            const int arrived = signal != nullptr ? signal->load() : 0;
            if (arrived != 0)
                stoppedBy = arrived;
            else if (until && Clock::now() >= *until)
                stoppedBy = 0;
            if (stoppedBy) call.Cancel();
        }
        call.AbortIfDue();
    }
    return stoppedBy;
}

} // namespace

// Wired as the window wires its components.
struct PostingRun::Components {
    db::ComponentOwner owner;
    db::TSQLConnection Talvora{"Talvora"};
    db::TSQLQuery SQLQuery1{"SQLQuery1", &Talvora};
    db::TDataSetProvider PRepArticulos{db::kPostingProviderName, &SQLQuery1};
    db::TClientDataSet CRepArticulos{"CRepArticulos", &owner};

    Components() {
        db::ConfigureCompanyConnection(Talvora);
        owner.Add(&PRepArticulos);
        CRepArticulos.ProviderName = db::kPostingProviderName;
    }

    // After a signal the program is ending: the question gets the floor only.
    db::CommitFate AskAboutLostCommit(const RunBounds& bounds, Clock::time_point started,
                                      bool signalled) {
        db::CommitQuestion question(Talvora);
        const auto now = Clock::now();
        Clock::time_point until = now + db::kCommitQuestionBound;
        if (signalled)
            until = now + kQuestionFloor;
        else if (bounds.limit)
            until = std::max(started + *bounds.limit, now + kQuestionFloor);
        db::CommitFate fate = db::CommitFate::Unknown;
        db::DatabaseCall call(question.Connection(), [&] { fate = question.Ask(until); });
        if (WaitWithin(call, signalled ? nullptr : bounds.signal, until)) question.Stop();
        try {
            call.Finish();
        } catch (const common::Exception&) {
            return db::CommitFate::Unknown;
        }
        return fate;
    }
};

PostingRun::PostingRun() : components_(std::make_unique<Components>()) {}

PostingRun::~PostingRun() = default;

PostingResult PostingRun::Post(const PostingRequest& request, const RunBounds& bounds) {
    Components& c = *components_;
    PostingResult result;
    db::DatabaseCall call(c.Talvora, [&] {
        // The connect step, as leaving the window's company field does it.
        c.Talvora.Close();
        db::WriteLogin(c.Talvora.Params, db::MakeCompanyLogin(request.server, request.company,
                                                               request.user, request.password));
        c.Talvora.Open();

        // The posting run.
        c.CRepArticulos.Close();
        c.CRepArticulos.SetCommandText(
            db::PostingStatement(request.startDate, request.endDate, request.prefix));
        c.CRepArticulos.Open();
        result.rows = c.CRepArticulos.IsEmpty() ? 0 : c.CRepArticulos.Rows()->RecordCount();
        c.CRepArticulos.Close();
    });
    const auto started = Clock::now();
    std::optional<Clock::time_point> until;
    if (bounds.limit) until = started + *bounds.limit;
    const std::optional<int> stoppedBy = WaitWithin(call, bounds.signal, until);
    try {
        call.Finish();
    } catch (const common::EDatabaseError& error) {
        if (!db::OutcomeUnknown(error)) {
            if (stoppedBy) throw RunStopped(*stoppedBy, error.Message(), false);
            throw;
        }
        switch (c.AskAboutLostCommit(bounds, started, stoppedBy.value_or(0) != 0)) {
        case db::CommitFate::Committed:
            result.rows = c.SQLQuery1.RowsRead();
            result.linkLostAfterCommit = true;
            if (stoppedBy) result.stopped.emplace(*stoppedBy, error.Message(), false);
            return result;
        case db::CommitFate::RolledBack:
            if (stoppedBy) throw RunStopped(*stoppedBy, error.Message(), false);
            throw common::EDatabaseError(error.Message(), db::kLinkLostNothingPosted);
        case db::CommitFate::Unknown:
            if (stoppedBy) throw RunStopped(*stoppedBy, error.Message(), true);
            throw;
        }
    } catch (const common::Exception& error) {
        if (stoppedBy) throw RunStopped(*stoppedBy, error.Message(), false);
        throw;
    }
    // Without an error it ended before the cancel could stop it.
    return result;
}

void PostingRun::End(const RunBounds& bounds) {
    Components& c = *components_;
    db::DatabaseCall call(c.Talvora, [&] {
        c.CRepArticulos.Close();
        c.Talvora.Close();
    });
    // The driver gives up a detach that does not answer; a signal does sooner.
    WaitWithin(call, bounds.signal, std::nullopt);
    try {
        call.Finish();
    } catch (const common::Exception&) {
    }
}

} // namespace cli
