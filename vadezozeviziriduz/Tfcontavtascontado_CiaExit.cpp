// Leaving the company field connects to that company's database.
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include "common/QtAnsiText.h"
#include "db/posting/CompanyLogin.h"
#include "vadezozeviziriduz/BusyPanelGuard.h"
#include "vadezozeviziriduz/DatabaseCallLoop.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

namespace {

db::CompanyLogin LoginFromFields(const QComboBox& server, const QLineEdit& user,
                                 const QLineEdit& password, const QLineEdit& company) {
    return db::MakeCompanyLogin(common::ToAnsi(server.currentText()),
                                common::ToAnsi(company.text()), common::ToAnsi(user.text()),
                                common::ToAnsi(password.text()));
}

} // namespace

void Tfcontavtascontado::CiaExit() {
    // Blanks count as filled; the server is not looked at.
    if (Cia->text().isEmpty() || Tusua->text().isEmpty() || TClave->text().isEmpty()) return;
    OpenCompanyDatabase();
    const QDate today = QDate::currentDate();
    EFecIni->setDate(today);
    EFecFin->setDate(today);
    EFecIni->setFocus();
    SpeedButton3->setEnabled(true);
}

void Tfcontavtascontado::OpenCompanyDatabase() {
    const db::CompanyLogin login = LoginFromFields(*Servidor, *Tusua, *TClave, *Cia);
    // The panel goes when this ends, also when the connection fails: left on
    // screen it would cover the password the user has to correct.
    BusyPanelGuard busy(*this,
                        "Conectando a la base de datos " + common::ToAnsi(Cia->text()) + " ...");
    RunDatabaseCall(*this, Talvora, [this, &login] {
        Talvora.Close();
        db::WriteLogin(Talvora.Params, login);
        Talvora.Open();
    });
}

bool Tfcontavtascontado::ConnectionMatchesFields() const {
    return Talvora.Connected() &&
           db::HoldsLogin(Talvora.Params, LoginFromFields(*Servidor, *Tusua, *TClave, *Cia));
}
