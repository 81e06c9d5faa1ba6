// Keys typed while the window waits for the server, through a relay that
// holds the server's first answer on each link as a slow office network does.
// What counts is what the posting procedure received.
#include "app/Application.h"
#include "tests/support/ApplicationTestMain.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/support/FixtureCompany.h"
#include "tests/support/QtFirebirdRequirement.h"
#include "tests/support/RecordingProcedure.h"
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include <QPushButton> // before ModalBoxCatcher.h, which uses it

#include "tests/support/ModalBoxCatcher.h"
#include "tests/support/TcpRelay.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

const char* const kTitle = "Contabilizaci\xF3n ventas contado por NIT";
constexpr auto kFirstAnswerDelay = std::chrono::milliseconds(1500);
// The connect ends by itself or by its time-out well within this.
constexpr int kCeilingMs = 40000;

struct Key {
    Qt::Key key;
    QString text;
};

const Key kTab{Qt::Key_Tab, {}};
const Key kF{Qt::Key_F, QStringLiteral("F")};
const Key kV{Qt::Key_V, QStringLiteral("V")};
const Key kF2{Qt::Key_F2, {}};
const Key kEsc{Qt::Key_Escape, {}};
const Key kEnter{Qt::Key_Return, QStringLiteral("\r")};
const Key kSpace{Qt::Key_Space, QStringLiteral(" ")};

// Types at whatever has the focus now, as the keyboard does.
void Type(const std::vector<Key>& keys) {
    for (const Key& key : keys) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr);
        QTest::sendKeyEvent(QTest::Press, focus, key.key, key.text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, focus, key.key, key.text, Qt::NoModifier);
    }
}

} // namespace

class TypeAheadTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testsupport::FixtureCompany> company_;
    std::unique_ptr<TcpRelay> relay_;
    std::unique_ptr<Tfcontavtascontado> window_;

    Tfcontavtascontado& W() { return *window_; }

    void FillLogin(const std::string& password) {
        W().Servidor->addItem(QString::fromStdString(relay_->ServerEntry(company_->db.RootDir())));
        W().Servidor->setCurrentIndex(W().Servidor->count() - 1);
        W().Tusua->setText(QString::fromStdString(company_->user.Name()));
        W().TClave->setText(QString::fromStdString(password));
        W().Cia->setText(QString::fromStdString(company_->db.Company()));
        W().Cia->setFocus(Qt::MouseFocusReason);
    }

    // Tab out of Cia, and `during` typed 0.2 s later, while the connect waits
    // for the server's first answer; returns once the handler is done.
    void LeaveCiaTyping(const std::vector<Key>& during) {
        QTimer::singleShot(200, [during] { Type(during); });
        QTest::keyClick(W().Cia, Qt::Key_Tab);
    }

    testsupport::Rows Received() { return testsupport::RecordedPostingArguments(company_->db); }

private slots:
    void initTestCase() {
        TALVORA_QT_REQUIRE_FIREBIRD();
        company_ = std::make_unique<testsupport::FixtureCompany>();
        testsupport::RecordPostingArguments(company_->db);
    }

    void cleanupTestCase() { company_.reset(); }

    void init() {
        testsupport::ExecuteSql(company_->db.ConnectionString(), {"delete from recibido"});
        const testsupport::ServerAddress server = testsupport::TestServerAddress();
        relay_ = std::make_unique<TcpRelay>(server.host, server.port);
        relay_->DelayFirstAnswer(kFirstAnswerDelay);
        relay_->Start();
        window_ = std::make_unique<Tfcontavtascontado>();
        W().show();
        W().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    void cleanup() {
        window_.reset();
        relay_.reset();
    }

    // Tab, FV and F2 typed during the connect: after it the focus moves on to
    // the prefix, FV lands there and F2 posts FV, through one link.
    void keysTypedDuringTheConnectActAfterIt() {
        FillLogin(company_->user.Password());
        ModalBoxCatcher boxes;
        LeaveCiaTyping({kTab, kF, kV, kF2});
        QTRY_VERIFY_WITH_TIMEOUT(!W().isVisible(), kCeilingMs);
        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(W().Pref->text(), QStringLiteral("FV"));
        const testsupport::Rows received = Received();
        QCOMPARE(received.size(), std::size_t{1});
        QCOMPARE(received[0][2], std::string("FV"));
        QCOMPARE(received[0][0], received[0][1]); // today, as the connect set both
        QCOMPARE(relay_->LinksAccepted(), 1);
    }

    // Tab during the connect, FV and F2 right after it: the Tab still comes first.
    void keysStraddlingTheEndOfTheConnectKeepTheirOrder() {
        FillLogin(company_->user.Password());
        ModalBoxCatcher boxes;
        LeaveCiaTyping({kTab});
        Type({kF, kV, kF2});
        QTRY_VERIFY_WITH_TIMEOUT(!W().isVisible(), kCeilingMs);
        QCOMPARE(boxes.Count(), 0);
        const testsupport::Rows received = Received();
        QCOMPARE(received.size(), std::size_t{1});
        QCOMPARE(received[0][2], std::string("FV"));
    }

    void twoF2sPostOnce() {
        FillLogin(company_->user.Password());
        ModalBoxCatcher boxes;
        LeaveCiaTyping({kTab, kF, kV, kF2, kF2});
        QTRY_VERIFY_WITH_TIMEOUT(!W().isVisible(), kCeilingMs);
        QTest::qWait(300); // a second run would have started by now
        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(Received().size(), std::size_t{1});
    }

    // Esc among the keys cancels the connect at once; none of the keys, the
    // Escs after it included, answers the box or closes the window.
    void escAmongTheKeysCancelsAndDropsThemAll() {
        FillLogin(company_->user.Password());
        ModalBoxCatcher boxes;
        bool boxOpenAfterAWhile = false;
        boxes.OnBox([&](QMessageBox& box) {
            QTest::qWait(300);
            boxOpenAfterAWhile = box.isVisible();
        });
        LeaveCiaTyping({kTab, kF, kEsc, kV, kEnter, kEsc, kEsc, kF2});
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(boxOpenAfterAWhile);
        QVERIFY2(boxes.Last().Text.contains("operation was cancelled"), qPrintable(boxes.Last().Text));
        QTest::qWait(300);
        QVERIFY(W().isVisible());
        QVERIFY(!W().Talvora.Connected());
        QCOMPARE(W().Pref->text(), QString());
        QCOMPARE(Received().size(), std::size_t{0});
    }

    // A refused login: the box stays until it is answered after it shows.
    void aFailedConnectDropsTheKeys() {
        FillLogin("wrong");
        ModalBoxCatcher boxes;
        bool boxOpenAfterAWhile = false;
        boxes.OnBox([&](QMessageBox& box) {
            QTest::qWait(300);
            boxOpenAfterAWhile = box.isVisible();
        });
        LeaveCiaTyping({kTab, kF, kV, kEnter, kSpace, kF2});
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(boxOpenAfterAWhile);
        QVERIFY2(boxes.Last().Text.contains("password"), qPrintable(boxes.Last().Text));
        QTest::qWait(300);
        QVERIFY(W().isVisible());
        QCOMPARE(W().Pref->text(), QString());
        QVERIFY(!W().SpeedButton3->isEnabled());
        QCOMPARE(Received().size(), std::size_t{0});
    }
};

int main(int argc, char** argv) {
    qputenv("LC_ALL", "es_CO.UTF-8");
    return RunApplicationTest<TypeAheadTest>(argc, argv, kTitle);
}

#include "TypeAheadTest.moc"
