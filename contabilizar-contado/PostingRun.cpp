#include "contabilizar-contado/PostingRun.h"

#include "db/posting/CompanyLogin.h"
#include "db/components/Component.h"
#include "db/components/DatabaseCall.h"
#include "db/posting/PostingStatement.h"
#include "db/packet/RowStore.h"
#include "db/components/TClientDataSet.h"
#include "db/components/TDataSetProvider.h"
#include "db/components/TSQLConnection.h"
#include "db/components/TSQLQuery.h"

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the call, cancelling it once a signal arrives or the limit
// passes; gives the signal (0 for the limit) when it was cancelled.
std::optional<int> WaitWithin(db::DatabaseCall& call, const RunBounds& bounds) {
    const auto started = Clock::now();
    std::optional<int> stoppedBy;
    while (!call.WaitFor(std::chrono::milliseconds(100))) {
        if (!stoppedBy) {
            const int signal = bounds.signal != nullptr ? bounds.signal->load() : 0;
            if (signal != 0)
                stoppedBy = signal;
            else if (bounds.limit && Clock::now() - started >= *bounds.limit)
                stoppedBy = 0;
            if (stoppedBy) call.Cancel();
        }
        call.AbortIfDue();
    }
    return stoppedBy;
}

} // namespace

std::size_t RunPosting(const PostingRequest& request, const RunBounds& bounds) {
    // Wired as the window wires its components.
    db::ComponentOwner components;
    db::TSQLConnection Talvora("Talvora");
    db::ConfigureCompanyConnection(Talvora);
    db::TSQLQuery SQLQuery1("SQLQuery1", &Talvora);
    db::TDataSetProvider PRepArticulos(db::kPostingProviderName, &SQLQuery1);
    components.Add(&PRepArticulos);
    db::TClientDataSet CRepArticulos("CRepArticulos", &components);
    CRepArticulos.ProviderName = db::kPostingProviderName;

    std::size_t rows = 0;
    db::DatabaseCall call(Talvora, [&] {
        // The connect step, as leaving the window's company field does it.
        Talvora.Close();
        db::WriteLogin(Talvora.Params, db::MakeCompanyLogin(request.server, request.company,
                                                             request.user, request.password));
        Talvora.Open();

        // The posting run.
        CRepArticulos.Close();
        CRepArticulos.SetCommandText(
            db::PostingStatement(request.startDate, request.endDate, request.prefix));
        CRepArticulos.Open();
        rows = CRepArticulos.IsEmpty() ? 0 : CRepArticulos.Rows()->RecordCount();
        CRepArticulos.Close();
    });
    const std::optional<int> stoppedBy = WaitWithin(call, bounds);
    if (!stoppedBy) {
        call.Finish();
        return rows;
    }
    try {
        call.Finish();
    } catch (const common::EDatabaseError& error) {
        throw RunStopped(*stoppedBy, error.Message(), error.Code() == db::DBXERR_COMMITUNKNOWN);
    } catch (const common::Exception& error) {
        throw RunStopped(*stoppedBy, error.Message(), false);
    }
    return rows; // it ended before the cancel could stop it
}

} // namespace cli
