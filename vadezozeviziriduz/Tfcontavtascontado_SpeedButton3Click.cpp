// The posting run: the company database posts the invoices of the date range
// and prefix on screen; the window closes once the run completes.
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include "common/Exception.h"
#include "common/QtAnsiText.h"
#include "common/RegionalSettings.h"
#include "db/driver/DriverInterface.h"
#include "db/posting/CommitQuestion.h"
#include "db/posting/PostingOutcome.h"
#include "db/posting/PostingStatement.h"
#include "app/Application.h"
#include "app/MessageBoxes.h"
#include "vadezozeviziriduz/BusyPanelGuard.h"
#include "vadezozeviziriduz/DatabaseCallLoop.h"

#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace {

std::string ShortDateText(const QDate& date) {
    const std::chrono::year_month_day day{std::chrono::year(date.year()),
                                          std::chrono::month(static_cast<unsigned>(date.month())),
                                          std::chrono::day(static_cast<unsigned>(date.day()))};
    return common::ShortDateText(day, common::RegionalSettings());
}

// The user waits for the box: the server is asked this long at most (Esc
// stops it sooner).
constexpr std::chrono::seconds kQuestionBound{6};

// A link lost after the commit was asked for leaves the posting made or
// not: the server is asked on a new link, within a bound of its own (Esc
// ends it sooner). Made: true. Rolled back: the error says nothing was
// posted. Not known: a blind retry could post twice, so the box asks for a
// check first.
bool PostedDespiteTheLostLink(QWidget& window, const db::TSQLConnection& lost,
                              const common::EDatabaseError& error) {
    db::CommitQuestion question(lost);
    db::CommitFate fate = db::CommitFate::Unknown;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&question] {
        question.Stop();
        question.Connection().Cancel(db::eCancelRaise);
    });
    bound.start(kQuestionBound);
    const auto until = std::chrono::steady_clock::now() + kQuestionBound;
    try {
        RunDatabaseCall(window, question.Connection(), [&] { fate = question.Ask(until); });
    } catch (const common::EAbort&) {
        throw;
    } catch (const common::Exception&) {
        fate = db::CommitFate::Unknown;
    }
    switch (fate) {
    case db::CommitFate::Committed:
        return true;
    case db::CommitFate::RolledBack:
        throw common::EDatabaseError(ErrorBoxText(error.Message()) + "\n\n" + db::kNothingWasPosted,
                                     db::kLinkLostNothingPosted);
    case db::CommitFate::Unknown:
        break;
    }
    throw common::EDatabaseError(ErrorBoxText(error.Message()) + "\n\n" + db::kOutcomeUnknown,
                                 error.Code());
}

} // namespace

void Tfcontavtascontado::SpeedButton3Click() {
    // Another company, server or user is on screen than the connection was
    // made with (or last tried): post into the company shown, or nowhere.
    if (!ConnectionMatchesFields())
        OpenCompanyDatabase();

    // Hidden again also when the run ends by an error.
    BusyPanelGuard busy(*this, "Generando informe. espere un momento...");
    const std::string statement =
        db::PostingStatement(ShortDateText(EFecIni->date()), ShortDateText(EFecFin->date()),
                             common::ToAnsi(Pref->text()));
    bool linkLostAfterCommit = false;
    try {
        RunDatabaseCall(*this, Talvora, [this, &statement] {
            CRepArticulos.Close();
            CRepArticulos.SetCommandText(statement);
            CRepArticulos.Open();
        });
    } catch (const common::EDatabaseError& error) {
        if (!db::OutcomeUnknown(error)) throw;
        linkLostAfterCommit = PostedDespiteTheLostLink(*this, Talvora, error);
    }
    HideBusyPanel();
    RepaintSynchronously();
    if (linkLostAfterCommit)
        ShowMessage(db::kPostedThenLinkLost);
    else if (CRepArticulos.IsEmpty())
        ShowMessage("No se pudo contabilizar las facturas.");
    CRepArticulos.Close();
    close();
}
