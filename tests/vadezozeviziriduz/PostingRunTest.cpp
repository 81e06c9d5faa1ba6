// The posting run through the real window against a throwaway company database
// on the Firebird server, under a locale whose short date is day/month/year.
#include "common/RegionalSettings.h"
#include "app/Application.h"
#include "tests/support/ApplicationTestMain.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/support/FixtureCompany.h"
#include "tests/support/QtFirebirdRequirement.h"
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include <QPushButton> // before ModalBoxCatcher.h, which uses it

#include "tests/support/ModalBoxCatcher.h"
#include "tests/support/TcpRelay.h"
#include "db/posting/PostingOutcome.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <chrono>
#include <functional>
#include <memory>

using testsupport::ExecuteSql;
using Clock = std::chrono::steady_clock;
using testsupport::QueryRows;

namespace {

const char* const kTitle = "Contabilizaci\xF3n ventas contado por NIT";
const char* const kNothingPosted = "No se pudo contabilizar las facturas.";
// A cancel comes back within 10 s of the key; the ceiling is generous.
constexpr auto kCancelCeiling = std::chrono::seconds(15);

// Runs `act` from the event loop the window waits in, once `ready` says so;
// polled every 100 ms while it lives.
class DuringTheCall {
public:
    DuringTheCall(std::function<bool()> ready, std::function<void()> act)
        : ready_(std::move(ready)), act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (done_ || !ready_())
                return;
            done_ = true;
            actedAt_ = Clock::now();
            act_();
        });
        timer_.start(100);
    }
    bool Acted() const { return done_; }
    Clock::duration SinceActing() const { return Clock::now() - actedAt_; }

private:
    std::function<bool()> ready_;
    std::function<void()> act_;
    QTimer timer_;
    bool done_ = false;
    Clock::time_point actedAt_;
};

} // namespace

class PostingRunTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testsupport::FixtureCompany> company_;
    std::unique_ptr<Tfcontavtascontado> window_;

    Tfcontavtascontado& W() { return *window_; }
    std::string Database() const { return company_->db.ConnectionString(); }
    std::string Count(const std::string& database, const std::string& select) {
        return QueryRows(database, select).at(0).at(0);
    }

    void AddInvoice(const std::string& database, const std::string& prefix, int number,
                    const std::string& isoDate) {
        ExecuteSql(database,
                   {"insert into facturas values ('" + prefix + "', " + std::to_string(number) +
                    ", '" + isoDate + "', '222222222', 100.00, 'N')"});
    }
    void FailAfterInserting(bool fail) {
        ExecuteSql(Database(), {std::string("update configuracion set valor = '") +
                                (fail ? "S" : "N") + "' where clave = 'FALLAR_CONTABILIZACION'"});
    }

    // The user connects to the company of `entry`, then sets dates and prefix.
    void Connect(const std::string& entry, const std::string& company) {
        W().Servidor->addItem(QString::fromStdString(entry));
        W().Servidor->setCurrentIndex(W().Servidor->count() - 1);
        W().Tusua->setText(QString::fromStdString(company_->user.Name()));
        W().TClave->setText(QString::fromStdString(company_->user.Password()));
        W().Cia->setText(QString::fromStdString(company));
        W().CiaExit();
        QVERIFY(W().Talvora.Connected());
        QVERIFY(W().SpeedButton3->isEnabled());
    }
    void SetRange(QDate from, QDate to, const QString& prefix) {
        W().EFecIni->setDate(from);
        W().EFecFin->setDate(to);
        W().Pref->setText(prefix);
    }
    void Execute() { QTest::mouseClick(W().SpeedButton3, Qt::LeftButton); }
    void ExpectOpenAfterError(const ModalBoxCatcher& boxes, int count) {
        QCOMPARE(boxes.Count(), count);
        QCOMPARE(boxes.Last().Icon, QMessageBox::Critical);
        QVERIFY(W().isVisible());
        QVERIFY(!W().Panel5->isVisible());
        QVERIFY(!W().CRepArticulos.Active());
        QVERIFY(W().SpeedButton3->isEnabled());
    }

private:
    // A login to the company through `relay`, short of leaving the company field.
    void FillLoginThrough(const TcpRelay& relay) {
        W().Servidor->addItem(QString::fromStdString(relay.ServerEntry(company_->db.RootDir())));
        W().Servidor->setCurrentIndex(W().Servidor->count() - 1);
        W().Tusua->setText("ana");
        W().TClave->setText("x");
        W().Cia->setText(QString::fromStdString(company_->db.Company()));
    }

private slots:
    void initTestCase() {
        TALVORA_QT_REQUIRE_FIREBIRD();
        // A server that refuses the login fails the suite here, with its message.
        try {
            company_ = std::make_unique<testsupport::FixtureCompany>();
        } catch (const std::exception& error) {
            QFAIL(error.what());
        }
    }

    void cleanupTestCase() {
        company_.reset();
    }

    void init() {
        ExecuteSql(Database(),
                   {"delete from movimientos", "delete from comprobantes", "delete from facturas"});
        FailAfterInserting(false);
        company_->SlowDownPosting(0);
        company_->SlowDownCommit(0);
        window_ = std::make_unique<Tfcontavtascontado>();
        W().Talvora.VendorLib = testsupport::TestClientLibrary();
        W().show();
        W().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    void cleanup() { window_.reset(); }

    // The date fields show the regional short date as the statement sends it
    // (es_CO: d/MM/yy); a two-digit year typed in is the one the statement's
    // reader takes, in the hundred years around the current one.
    void dateFieldsShowTheShortDateAsSent() {
        QCOMPARE(W().EFecIni->text(), QStringLiteral("20/01/03"));
        const int year = QDate::currentDate().year();
        const struct {
            const char* typed;
            int expected;
        } cases[] = {{"03", 2003}, {"99", 1999}, {"60", 2060}};
        for (const auto& c : cases) {
            W().EFecIni->setFocus();
            W().EFecIni->setSelectedSection(QDateTimeEdit::YearSection);
            QTest::keyClicks(W().EFecIni, QString::fromLatin1(c.typed));
            QTest::keyClick(W().EFecIni, Qt::Key_Return);
            const int expected = c.expected > year + 49 ? c.expected - 100
                                 : c.expected < year - 50 ? c.expected + 100
                                                          : c.expected;
            QCOMPARE(W().EFecIni->date().year(), expected);
        }
    }

    void postingCommitsAndClosesTheWindow() {
        AddInvoice(Database(), "FV", 1, "2026-03-01");
        AddInvoice(Database(), "FV", 2, "2026-03-31");
        AddInvoice(Database(), "FV", 3, "2026-04-01");
        Connect(company_->db.ServerEntry(), company_->db.Company());
        SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), "FV");
        ModalBoxCatcher boxes;
        Execute();

        QCOMPARE(boxes.Count(), 0);
        QVERIFY(!W().isVisible());
        QVERIFY(!W().CRepArticulos.Active());
        // es_CO writes the short date d/MM/yy.
        QCOMPARE(W().CRepArticulos.CommandText(),
                 std::string("select * from contado_tarsil_nit('1/03/26', '31/03/26', 'FV')"));
        // Another attachment sees the journal entries and the invoices posted.
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("2"));
        QCOMPARE(Count(Database(), "select count(*) from movimientos"), std::string("4"));
        QCOMPARE(
            QueryRows(Database(), "select numero, contabilizada from facturas order by numero"),
            (testsupport::Rows{{"1", "S"}, {"2", "S"}, {"3", "N"}}));
    }

    void postingTheSameRangeAgainSaysNothingWasPostedAndEnds() {
        AddInvoice(Database(), "FV", 1, "2026-03-05");
        for (int run = 0; run < 2; ++run) {
            window_ = std::make_unique<Tfcontavtascontado>();
            W().show();
            Connect(company_->db.ServerEntry(), company_->db.Company());
            SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), "FV");
            ModalBoxCatcher boxes;
            bool panelHiddenAtBox = false;
            boxes.OnBox([&](QMessageBox&) { panelHiddenAtBox = !W().Panel5->isVisible(); });
            W().SpeedButton3Click();
            QCOMPARE(boxes.Count(), run); // the second run finds nothing left
            if (run == 1) {
                QCOMPARE(boxes.Last().Text, FromAnsi(kNothingPosted));
                QCOMPARE(boxes.Last().Caption, FromAnsi(kTitle));
                QCOMPARE(boxes.Last().Icon, QMessageBox::NoIcon);
                QVERIFY(panelHiddenAtBox);
            }
            QVERIFY(!W().isVisible());
        }
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("1"));
    }

    void failingProcedureLeavesNothingPostedAndARetryWorks() {
        AddInvoice(Database(), "FV", 1, "2026-03-05");
        AddInvoice(Database(), "FV", 2, "2026-03-06");
        FailAfterInserting(true);
        Connect(company_->db.ServerEntry(), company_->db.Company());
        SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), "FV");
        ModalBoxCatcher boxes;
        Execute();
        ExpectOpenAfterError(boxes, 1);
        QVERIFY2(boxes.Last().Text.contains("E_CONTABILIZACION"), qPrintable(boxes.Last().Text));
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("0"));
        QCOMPARE(Count(Database(), "select count(*) from facturas where contabilizada = 'S'"),
                 std::string("0"));

        FailAfterInserting(false);
        Execute();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(!W().isVisible());
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("2"));
    }

    void f2RunsThePostingOnce() {
        AddInvoice(Database(), "FV", 1, "2026-03-05");
        FailAfterInserting(true);
        Connect(company_->db.ServerEntry(), company_->db.Company());
        SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), "FV");
        ModalBoxCatcher boxes;
        QTest::keyClick(W().EFecIni, Qt::Key_F2);
        ExpectOpenAfterError(boxes, 1); // one run, one error box
        FailAfterInserting(false);
        W().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QTest::keyClick(W().EFecIni, Qt::Key_F2);
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(!W().isVisible());
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("1"));
    }

    void aPrefixThatLooksLikeSqlIsPlainText() {
        const std::string prefix = "');delete";
        AddInvoice(Database(), "FV", 1, "2026-03-05");
        ExecuteSql(Database(), {"insert into facturas values (''');delete', 2, '2026-03-05', "
                                "'222222222', 5.00, 'N')"});
        Connect(company_->db.ServerEntry(), company_->db.Company());
        SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), QString::fromStdString(prefix));
        ModalBoxCatcher boxes;
        Execute();
        QCOMPARE(boxes.Count(), 0);
        QVERIFY(!W().isVisible());
        QCOMPARE(
            QueryRows(Database(), "select prefijo, contabilizada from facturas order by numero"),
            (testsupport::Rows{{"FV", "N"}, {prefix, "S"}}));
    }

    void accentedPrefixGoesAsWindows1252() {
        AddInvoice(Database(),
                   "\xD1"
                   "A",
                   1, "2026-03-05"); // a WIN1252 database: "ÑA"
        Connect(company_->db.ServerEntry(), company_->db.Company());
        SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral(u"ÑA"));
        ModalBoxCatcher boxes;
        Execute();
        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(W().CRepArticulos.CommandText(),
                 std::string("select * from contado_tarsil_nit('1/03/26', '31/03/26', '\xD1"
                             "A')"));
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("1"));
    }

    void theRunUsesTheRegionalSettingsInForceWhenItStarts() {
        AddInvoice(Database(), "FV", 1, "2026-03-05");
        Connect(company_->db.ServerEntry(), company_->db.Company());
        SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), "FV");
        common::DateSettings changed = common::RegionalSettings();
        changed.ShortDateFormat = "dd/mm/yyyy";
        changed.DateSeparator = '-';
        common::SetRegionalSettings(changed); // as after a change of the user's settings
        ModalBoxCatcher boxes;
        Execute();
        common::ReloadRegionalSettings();
        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(W().CRepArticulos.CommandText(),
                 std::string("select * from contado_tarsil_nit('01-03-2026', '31-03-2026', 'FV')"));
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("1"));
    }

    void fieldsNamingAnotherCompanyReconnectFirst() {
        testsupport::ThrowawayDatabase other(testsupport::Engine::Server, "OTRA");
        testsupport::LoadCompanyFixture(other);
        company_->user.GrantRole(other);
        AddInvoice(Database(), "FV", 1, "2026-03-05");
        AddInvoice(other.ConnectionString(), "FV", 1, "2026-03-05");
        const QString otherEntry = QString::fromStdString(other.ServerEntry());
        ModalBoxCatcher boxes;

        // A company that does not exist typed, Execute without leaving the
        // field: the reconnect fails and nothing is posted anywhere.
        Connect(company_->db.ServerEntry(), company_->db.Company());
        W().Cia->setText("NOPE");
        SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), "FV");
        Execute();
        ExpectOpenAfterError(boxes, 1);
        QVERIFY(!W().Talvora.Connected());

        // Connected again, then another server and company picked: the posting
        // goes to the company on screen, for the dates on screen.
        Connect(company_->db.ServerEntry(), company_->db.Company());
        W().Servidor->addItem(otherEntry);
        W().Servidor->setCurrentIndex(W().Servidor->count() - 1);
        W().Cia->setText(QString::fromStdString(other.Company()));
        SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), "FV");
        Execute();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(!W().isVisible());
        QCOMPARE(Count(other.ConnectionString(), "select count(*) from comprobantes"),
                 std::string("1"));
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("0"));
        window_.reset(); // detach before the database goes
    }

    // Esc while the posting runs: the statement is cancelled, nothing is
    // posted, the window stays open; keys, clicks and closing meanwhile do nothing.
    void escCancelsASlowPostingAndARetryPostsOnce() {
        AddInvoice(Database(), "FV", 1, "2026-03-05");
        company_->SlowDownPosting(120);
        Connect(company_->db.ServerEntry(), company_->db.Company());
        SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), "FV");
        ModalBoxCatcher boxes;
        bool panelShown = false;
        DuringTheCall esc([this] { return company_->WaitForRunningPosting(std::chrono::seconds(0)); },
                          [&] {
                              panelShown = W().Panel5->isVisible();
                              QTest::keyClick(W().Pref, Qt::Key_X); // swallowed
                              QTest::keyClick(W().Pref, Qt::Key_F2); // no second run
                              QTest::mouseClick(W().SpeedButton3, Qt::LeftButton);
                              W().close(); // as the close box: swallowed
                              QTest::keyClick(W().Pref, Qt::Key_Escape);
                          });
        Execute();
        QVERIFY(esc.Acted());
        QVERIFY(esc.SinceActing() < kCancelCeiling);
        QVERIFY(panelShown);
        ExpectOpenAfterError(boxes, 1); // the Esc did not also close the window
        QVERIFY2(boxes.Last().Text.contains("cancelled"), qPrintable(boxes.Last().Text));
        QCOMPARE(W().Pref->text(), QStringLiteral("FV"));
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("0"));
        QCOMPARE(Count(Database(), "select count(*) from facturas where contabilizada = 'S'"),
                 std::string("0"));

        company_->SlowDownPosting(0);
        Execute();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(!W().isVisible());
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("1"));
    }

    // A client without fb_cancel_operation cannot stop the server: Esc gives
    // the call up at once, the box says the posting may or may not be made,
    // and the server's work is rolled back once it ends.
    void escWithAClientThatCannotCancelGivesUpWithTheOutcomeUnknown() {
        if (testsupport::TestClientCanCancel())
            QSKIP("the client stops the server's work (escCancelsASlowPosting...)");
        AddInvoice(Database(), "FV", 1, "2026-03-05");
        company_->SlowDownPosting(6);
        Connect(company_->db.ServerEntry(), company_->db.Company());
        SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), "FV");
        ModalBoxCatcher boxes;
        DuringTheCall esc([this] { return company_->WaitForRunningPosting(std::chrono::seconds(0)); },
                          [&] { QTest::keyClick(W().Pref, Qt::Key_Escape); });
        Execute();
        QVERIFY(esc.Acted());
        QVERIFY(esc.SinceActing() < std::chrono::seconds(3));  // not the server's 6 s
        ExpectOpenAfterError(boxes, 1);
        QVERIFY2(boxes.Last().Text.contains("puede haberse hecho o no"),
                 qPrintable(boxes.Last().Text));

        // The retry waits for the given-up work to be rolled back, then posts once.
        company_->SlowDownPosting(0);
        Execute();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(!W().isVisible());
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("1"));
    }

    // The link stalls in the middle of the posting: the cancel cannot reach
    // the server, so the link is closed and the connection counts as lost.
    void escWithAFrozenLinkGivesUpAndTheNextTryReconnects() {
        TcpRelay relay = TcpRelay::InFrontOfTestServer();
        relay.Start();
        AddInvoice(Database(), "FV", 1, "2026-03-05");
        company_->SlowDownPosting(8); // the stalled attachment's locks go with it
        Connect(relay.ServerEntry(company_->db.RootDir()),
                company_->db.Company());
        SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), "FV");
        ModalBoxCatcher boxes;
        DuringTheCall esc([this] { return company_->WaitForRunningPosting(std::chrono::seconds(0)); },
                          [&] {
                              relay.Freeze();
                              QTest::keyClick(W().Pref, Qt::Key_Escape);
                          });
        Execute();
        QVERIFY(esc.Acted());
        QVERIFY(esc.SinceActing() < kCancelCeiling);
        ExpectOpenAfterError(boxes, 1);
        QVERIFY(!W().Talvora.Connected());
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("0"));

        relay.Thaw();
        company_->SlowDownPosting(0);
        Execute();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(!W().isVisible());
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("1"));
        window_.reset();
    }

    // A server that accepts and never answers: the window keeps running its
    // event loop, and the connect ends at its time-out with a text that says so.
    void aSilentServerIsGivenUpAtTheConnectTimeout() {
        TcpRelay silent = TcpRelay::InFrontOfTestServer();
        silent.Freeze();
        silent.Start();
        ModalBoxCatcher boxes;
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(500);
        const auto started = Clock::now();
        FillLoginThrough(silent);
        RunHandler(W().Cia, [this] { W().CiaExit(); });
        QVERIFY(Clock::now() - started < std::chrono::seconds(20 + 10));
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks))); // alive all along
        QCOMPARE(boxes.Count(), 1);
        QVERIFY2(boxes.Last().Text.contains(
                     "connect time-out: the server did not answer within 20 seconds"),
                 qPrintable(boxes.Last().Text));
        QVERIFY(!W().Talvora.Connected());
        QVERIFY(!W().Panel5->isVisible());
    }

    void escGivesUpAConnect() {
        TcpRelay silent = TcpRelay::InFrontOfTestServer();
        silent.Freeze();
        silent.Start();
        ModalBoxCatcher boxes;
        const auto started = Clock::now();
        DuringTheCall esc([&] { return Clock::now() - started > std::chrono::seconds(1); },
                          [this] { QTest::keyClick(W().Cia, Qt::Key_Escape); });
        FillLoginThrough(silent);
        RunHandler(W().Cia, [this] { W().CiaExit(); });
        QVERIFY(esc.Acted());
        QVERIFY(esc.SinceActing() < kCancelCeiling);
        QCOMPARE(boxes.Count(), 1);
        QVERIFY2(boxes.Last().Text.contains("operation was cancelled"),
                 qPrintable(boxes.Last().Text));
        QVERIFY(W().isVisible());
        QVERIFY(!W().Talvora.Connected());
        QVERIFY(!W().SpeedButton3->isEnabled());
    }

    // The link goes after the commit was asked for, cut or frozen and then
    // Esc: the box says that the posting may or may not be made, and both
    // happen. A cut link's attachment is shut down, its commit with it; a
    // frozen one's server side still stands, and the commit ends.
    void aLinkLostDuringTheCommitLeavesTheOutcomeUnknown_data() {
        QTest::addColumn<bool>("frozen");
        QTest::addColumn<std::string>("posted");
        QTest::newRow("cut") << false << std::string("0");
        QTest::newRow("frozen, then Esc") << true << std::string("1");
    }
    void aLinkLostDuringTheCommitLeavesTheOutcomeUnknown() {
        QFETCH(bool, frozen);
        QFETCH(std::string, posted);
        TcpRelay relay = TcpRelay::InFrontOfTestServer();
        relay.Start();
        AddInvoice(Database(), "FV", 1, "2026-03-05");
        // SET GENERATOR sets the current value on Firebird 3 and 4 alike; RESTART
        // WITH 0 leaves it at -1 on Firebird 4, whose next value is the one given.
        ExecuteSql(Database(), {"set generator gen_confirmando to 0"});
        company_->SlowDownCommit(6);
        Connect(relay.ServerEntry(company_->db.RootDir()),
                company_->db.Company());
        SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), "FV");
        ModalBoxCatcher boxes;
        DuringTheCall lose([this] { return company_->WaitForSlowCommit(std::chrono::seconds(0)); },
                           [&] {
                               if (!frozen) {
                                   relay.Stop();
                                   return;
                               }
                               relay.Freeze();
                               QTest::keyClick(W().Pref, Qt::Key_Escape);
                           });
        Execute();
        QVERIFY(lose.Acted());
        QVERIFY(lose.SinceActing() < kCancelCeiling);
        ExpectOpenAfterError(boxes, 1);
        QVERIFY2(boxes.Last().Text.contains(
                     "la contabilización puede haberse hecho o no. Compruébelo antes de repetirla."),
                 qPrintable(boxes.Last().Text));
        QVERIFY(!W().Talvora.Connected());

        // The cut one is checked once the server has let its attachment go;
        // the frozen one's attachment stays while the relay holds the link.
        if (!frozen)
            QTRY_COMPARE_WITH_TIMEOUT(Count(Database(), "select count(*) from mon$attachments where "
                                                        "mon$attachment_id <> current_connection and "
                                                        "mon$system_flag = 0"),
                                      std::string("0"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(Count(Database(), "select count(*) from comprobantes"), posted,
                                  30000);
        company_->SlowDownCommit(0);
        window_.reset();
    }

    // The commit's request reaches the server, its answer does not; Esc.
    // The server is asked on a new link: the box says what the database
    // holds (Firebird 3 cannot tell: then the outcome is unknown).
    void aCommitWhoseAnswerIsLostIsAskedAbout() {
        TcpRelay relay = TcpRelay::InFrontOfTestServer();
        relay.Start();
        AddInvoice(Database(), "FV", 1, "2026-03-05");
        ExecuteSql(Database(), {"set generator gen_confirmando to 0"});
        company_->SlowDownCommit(3);
        Connect(relay.ServerEntry(company_->db.RootDir()),
                company_->db.Company());
        SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), "FV");
        ModalBoxCatcher boxes;
        DuringTheCall lose([this] { return company_->WaitForSlowCommit(std::chrono::seconds(0)); },
                           [&] {
                               relay.WithholdAnswersNow();
                               QTest::qWait(4000);  // the commit ends meanwhile
                               QTest::keyClick(W().Pref, Qt::Key_Escape);
                           });
        Execute();
        QVERIFY(lose.Acted());
        QCOMPARE(boxes.Count(), 1);
        const std::string posted = Count(Database(), "select count(*) from comprobantes");
        const bool firebird4 =
            std::atoi(Count(Database(), "select rdb$get_context('SYSTEM', 'ENGINE_VERSION') "
                                        "from rdb$database").c_str()) >= 4;
        if (!firebird4) {
            QVERIFY2(boxes.Last().Text.contains("puede haberse hecho o no"), qPrintable(boxes.Last().Text));
        } else if (posted == "1") {
            QCOMPARE(boxes.Last().Text, FromAnsi(db::kPostedThenLinkLost));
            QTRY_VERIFY(!W().isVisible());  // as after any posting
        } else {
            QVERIFY2(boxes.Last().Text.contains("No se contabiliz\u00f3 nada."), qPrintable(boxes.Last().Text));
        }
        company_->SlowDownCommit(0);
        window_.reset();
    }

    void aServerThatStopsAnsweringGivesItsErrorAndARetryWorks() {
        TcpRelay relay = TcpRelay::InFrontOfTestServer();
        relay.Start();
        AddInvoice(Database(), "FV", 1, "2026-03-05");
        Connect(relay.ServerEntry(company_->db.RootDir()),
                company_->db.Company());
        SetRange(QDate(2026, 3, 1), QDate(2026, 3, 31), "FV");

        relay.Stop();
        ModalBoxCatcher boxes;
        Execute();
        ExpectOpenAfterError(boxes, 1);
        QVERIFY2(boxes.Last().Text.startsWith("SQL Server Error: Error "),
                 qPrintable(boxes.Last().Text));
        QVERIFY(!W().Talvora.Connected()); // a dead link is not kept as open
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("0"));

        relay.Start();
        Execute();
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(!W().isVisible());
        QCOMPARE(Count(Database(), "select count(*) from comprobantes"), std::string("1"));
        window_.reset();
    }
};

int main(int argc, char** argv) {
    // Day before month, two-digit year ("d/MM/yy"): what the posting procedure reads.
    qputenv("LC_ALL", "es_CO.UTF-8");
    return RunApplicationTest<PostingRunTest>(argc, argv, kTitle);
}

#include "PostingRunTest.moc"
