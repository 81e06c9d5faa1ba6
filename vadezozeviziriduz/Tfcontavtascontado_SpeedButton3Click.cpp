// The posting run: the company database posts the invoices of the date range
// and prefix on screen; the window closes once the run completes.
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include "common/Exception.h"
#include "common/QtAnsiText.h"
#include "common/RegionalSettings.h"
#include "db/driver/DriverInterface.h"
#include "db/posting/PostingOutcome.h"
#include "db/posting/PostingStatement.h"
#include "app/Application.h"
#include "app/MessageBoxes.h"
#include "vadezozeviziriduz/BusyPanelGuard.h"
#include "vadezozeviziriduz/DatabaseCallLoop.h"

#include <QDate>
#include <QDateEdit>
#include <QLineEdit>

#include <functional>

namespace {

std::string ShortDateText(const QDate& date) {
    const std::chrono::year_month_day day{std::chrono::year(date.year()),
                                          std::chrono::month(static_cast<unsigned>(date.month())),
                                          std::chrono::day(static_cast<unsigned>(date.day()))};
    return common::ShortDateText(day, common::RegionalSettings());
}

// A link lost after the commit was asked for leaves the posting made or
// not: a blind retry could post twice, so the box asks for a check first.
void TellWhenTheOutcomeIsUnknown(const std::function<void()>& posting) {
    try {
        posting();
    } catch (const common::EDatabaseError& error) {
        if (error.Code() != db::DBXERR_COMMITUNKNOWN) throw;
        throw common::EDatabaseError(ErrorBoxText(error.Message()) + "\n\n" + db::kOutcomeUnknown,
                                     error.Code());
    }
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
    TellWhenTheOutcomeIsUnknown([this, &statement] {
        RunDatabaseCall(*this, Talvora, [this, &statement] {
            CRepArticulos.Close();
            CRepArticulos.SetCommandText(statement);
            CRepArticulos.Open();
        });
    });
    HideBusyPanel();
    RepaintSynchronously();
    if (CRepArticulos.IsEmpty())
        ShowMessage("No se pudo contabilizar las facturas.");
    CRepArticulos.Close();
    close();
}
