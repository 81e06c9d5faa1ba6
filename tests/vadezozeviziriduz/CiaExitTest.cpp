// Leaving the company field through the real window, against a throwaway
// company database on the Firebird server.
#include "app/Application.h"
#include "tests/support/ApplicationTestMain.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/support/FixtureCompany.h"
#include "tests/support/QtFirebirdRequirement.h"
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include <QPushButton>  // before ModalBoxCatcher.h, which uses it

#include "tests/support/ModalBoxCatcher.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

const char* const kTitle = "Contabilizaci\xF3n ventas contado por NIT";
// The EFecIni date that the checks after a failed or skipped connection expect to find still in
// place; a successful connection replaces it with today.
const QDate kStoredDate(2003, 1, 20);

} // namespace

class CiaExitTest : public QObject {
    Q_OBJECT

private:
    // Created once for the whole suite in initTestCase and shared by every test, while window_ is
    // built fresh for each test in init.
    std::unique_ptr<testsupport::FixtureCompany> company_;
    std::unique_ptr<Tfcontavtascontado> window_;

    Tfcontavtascontado& W() { return *window_; }

    void Fill(const QString& user, const QString& password, const QString& company) {
        W().Tusua->setText(user);
        W().TClave->setText(password);
        W().Cia->setText(company);
    }

    // Uses the fixture's user, password and company, which the server accepts.
    void FillValid() {
        Fill(QString::fromStdString(company_->user.Name()), QString::fromStdString(company_->user.Password()),
             QString::fromStdString(company_->db.Company()));
    }

    // The user leaves Cia: Tab goes on to EFecIni, Shift+Tab back to TClave.
    void LeaveCia(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // A message box takes the activation away, and without activating the window again the
        // focus check below would fail.
        if (!W().isActiveWindow()) {  // an error box was closed a moment ago
            W().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        }
        // Focus is set directly so the Tab always leaves from Cia, whatever the previous step did;
        // the QCOMPARE confirms the focus actually moved there.
        W().Cia->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(W().Cia));
        QTest::keyClick(W().Cia, Qt::Key_Tab, modifiers);
    }

    // The state after a successful exit from Cia: connected, both dates set to today, focus on
    // EFecIni, the execute button enabled and the status panel hidden again.
    void ExpectConnectedNow() {
        QVERIFY(W().Talvora.Connected());
        QCOMPARE(W().EFecIni->date(), QDate::currentDate());
        QCOMPARE(W().EFecFin->date(), QDate::currentDate());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(W().EFecIni));
        QVERIFY(W().SpeedButton3->isEnabled());
        QVERIFY(!W().Panel5->isVisible());
    }

private slots:
    void initTestCase() {
        TALVORA_QT_REQUIRE_FIREBIRD();
        // A server that refuses the login fails the suite here, with its message.
        try {
            company_ = std::make_unique<testsupport::FixtureCompany>();
        } catch (const std::exception& error) {
            // When initTestCase fails, QtTest skips every test function, so one refused login
            // stops the whole suite.
            QFAIL(error.what());
        }
    }

    void cleanupTestCase() {
        company_.reset();
    }

    void init() {
        window_ = std::make_unique<Tfcontavtascontado>();
        // The fixture's ServerEntry is the only entry in the server list, so every connection
        // attempt goes to the throwaway database.
        W().Servidor->addItem(QString::fromStdString(company_->db.ServerEntry()));
        W().Servidor->setCurrentIndex(0);
        W().show();
        W().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    void cleanup() { window_.reset(); }

    void emptyFieldDoesNothing_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("company");
        QTest::newRow("no company") << "ana" << "x" << "";
        QTest::newRow("no user") << "" << "x" << "EMPRESA";
        QTest::newRow("no password") << "ana" << "" << "EMPRESA";
    }

    void emptyFieldDoesNothing() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, company);
        Fill(user, password, company);
        // A copy of the connection parameters: an empty field must leave them untouched, not just
        // avoid connecting.
        const auto params = W().Talvora.Params.Strings();
        ModalBoxCatcher boxes;
        LeaveCia();
        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(W().Talvora.Params.Strings(), params);
        QVERIFY(!W().Talvora.Connected());
        QVERIFY(!W().Panel5->isVisible());
        QVERIFY(!W().SpeedButton3->isEnabled());
        QCOMPARE(W().EFecIni->date(), kStoredDate);
    }

    void successSetsDatesFocusAndExecute() {
        FillValid();
        ModalBoxCatcher boxes;
        // Shift+Tab shows that the handler runs whichever way Cia is left, and that the handler
        // moves the focus to EFecIni.
        LeaveCia(Qt::ShiftModifier);  // the focus goes to TClave; the handler moves it on
        QCOMPARE(boxes.Count(), 0);
        ExpectConnectedNow();
        QCOMPARE(W().Panel5->text(),
                 FromAnsi("Conectando a la base de datos " + company_->db.Company() + " ..."));
        const auto& params = W().Talvora.Params.Strings();
        // The three indices are the only parameters checked: database at 3, password at 6 and user
        // name at 11.
        QCOMPARE(params.size(), std::size_t{13});
        QCOMPARE(params[3], "Database=" + company_->db.ConnectionString());
        QCOMPARE(params[6], "password=" + company_->user.Password());
        QCOMPARE(params[11], "User_Name=" + company_->user.Name());
        QVERIFY(W().ConnectionMatchesFields());

        // Editing one field after connecting must make the fields stop matching the live
        // connection.
        W().TClave->setText("other");
        QVERIFY(!W().ConnectionMatchesFields());
    }

    void failureShowsTheTextAndHidesThePanel() {
        // A password of blanks counts as filled: the server refuses it.
        Fill(QString::fromStdString(company_->user.Name()), "   ",
             QString::fromStdString(company_->db.Company()));
        ModalBoxCatcher boxes;
        bool panelVisibleAtBox = true;
        // The callback runs while the box is open, so it records whether the panel was already
        // hidden at that moment.
        boxes.OnBox([&](QMessageBox&) { panelVisibleAtBox = W().Panel5->isVisible(); });
        LeaveCia();
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().Caption, FromAnsi(kTitle));
        QCOMPARE(boxes.Last().Icon, QMessageBox::Critical);
        QCOMPARE(boxes.Last().Text,
                 FromAnsi("SQL Server Error: Your user name and password are not defined. Ask "
                          "your database administrator to set up a Firebird login."));
        QVERIFY(!panelVisibleAtBox);
        QVERIFY(!W().Panel5->isVisible());
        QVERIFY(!W().SpeedButton3->isEnabled());
        QVERIFY(!W().Talvora.Connected());
        QCOMPARE(W().EFecIni->date(), kStoredDate);
        // The refused password, blanks included, stays in Params, so the failed attempt did set
        // the parameters before trying.
        QCOMPARE(W().Talvora.Params.Values("password"), std::string("   "));

        // Corrected, the next attempt connects.
        FillValid();
        LeaveCia();
        // Still one box in total: the corrected attempt raised none.
        QCOMPARE(boxes.Count(), 1);
        ExpectConnectedNow();
    }

    void failureAfterASuccessKeepsExecuteEnabled() {
        FillValid();
        ModalBoxCatcher boxes;
        LeaveCia();
        ExpectConnectedNow();
        // Puts the date back so the last check can show that the failed reconnect below leaves the
        // dates alone.
        W().EFecIni->setDate(kStoredDate);

        W().Cia->setText("NOPE");
        LeaveCia();
        QCOMPARE(boxes.Count(), 1);
        // An unknown company points at a database file that does not exist, so the server reports
        // an open error.
        QVERIFY(boxes.Last().Text.startsWith("SQL Server Error: I/O error during \"open\" operation"));
        // Unlike a failure on the first attempt, a failure after a success leaves the execute
        // button enabled.
        QVERIFY(W().SpeedButton3->isEnabled());
        QVERIFY(!W().Talvora.Connected());
        QVERIFY(!W().Panel5->isVisible());
        QCOMPARE(W().EFecIni->date(), kStoredDate);
    }
};

int main(int argc, char** argv) {
    return RunApplicationTest<CiaExitTest>(argc, argv, kTitle);
}

#include "CiaExitTest.moc"
