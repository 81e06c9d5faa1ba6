// Leaving the company field connects to that company's database.
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include "common/AnsiText.h"
#include "vadezozeviziriduz/BusyPanelGuard.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

namespace {

std::string Ansi(const QString& text) { return common::utf8ToAnsi(text.toUtf8().toStdString()); }

// What the fields on screen give for the connection's Params. Nothing is
// trimmed or tested: an empty server gives a name that begins with "/datos/".
struct CompanyLogin {
    std::string database;
    std::string userName;
    std::string password;
};

CompanyLogin LoginFromFields(const QComboBox& server, const QLineEdit& user,
                             const QLineEdit& password, const QLineEdit& company) {
    return {Ansi(server.currentText()) + "/datos/" + Ansi(company.text()) + "/talvora.fdb",
            Ansi(user.text()), Ansi(password.text())};
}

} // namespace

void Tfcontavtascontado::CiaExit() {
    // Blanks count as filled; the server is not looked at.
    if (Cia->text().isEmpty() || Tusua->text().isEmpty() || TClave->text().isEmpty()) return;
    ConnectToCompany();
}

void Tfcontavtascontado::ConnectToCompany() {
    const CompanyLogin login = LoginFromFields(*Servidor, *Tusua, *TClave, *Cia);
    {
        // The panel goes when this block ends, also when the connection fails:
        // left on screen it would cover the password the user has to correct.
        BusyPanelGuard busy(*this, "Conectando a la base de datos " + Ansi(Cia->text()) + " ...");
        Talvora.Close();
        Talvora.Params.SetValue("Database", login.database);
        Talvora.Params.SetValue("User_Name", login.userName);
        Talvora.Params.SetValue("password", login.password);
        Talvora.Open();
        const QDate today = QDate::currentDate();
        EFecIni->setDate(today);
        EFecFin->setDate(today);
    }
    EFecIni->setFocus();
    SpeedButton3->setEnabled(true);
}

bool Tfcontavtascontado::ConnectionMatchesFields() const {
    if (!Talvora.Connected()) return false;
    const CompanyLogin login = LoginFromFields(*Servidor, *Tusua, *TClave, *Cia);
    const db::ParamList& params = Talvora.Params;
    return params.Values("Database") == login.database &&
           params.Values("User_Name") == login.userName &&
           params.Values("password") == login.password;
}
