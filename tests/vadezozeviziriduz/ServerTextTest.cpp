// The server's own texts in the window's error box, whole and readable, from
// databases of every default character set.
#include "app/Application.h"
#include "tests/support/ApplicationTestMain.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/support/FixtureCompany.h"
#include "tests/support/QtFirebirdRequirement.h"
#include "tests/support/RecordingProcedure.h"
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include <QPushButton> // before ModalBoxCatcher.h, which uses it

#include "tests/support/ModalBoxCatcher.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

const char* const kTitle = "Contabilizaci\xF3n ventas contado por NIT";

// What the procedure raises, in UTF-8.
const char* const kTexts[] = {
    "Per\xC3\xADodo cerrado: a\xC3\xB1o 2024 \xE2\x80\x94 compa\xC3\xB1\xC3\xAD" "a",
    "Saldo 5 \xE2\x82\xAC en \xE2\x80\x9C" "comillas\xE2\x80\x9D",
    "Cuenta \xC3\xA1rbol \xC3\xB1" "and\xC3\xBA",
    "Plain ASCII text",
};

} // namespace

// Each data row builds its own fixture company with that row's default character set, so the four
// sets never share a database.
class ServerTextTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TALVORA_QT_REQUIRE_FIREBIRD();
    }

    // Rows are named after the character set, so a failure names the set whose texts came out
    // wrong.
    void exceptionTextsShowAsRaised_data() {
        QTest::addColumn<QString>("charset");
        for (const char* charset : {"NONE", "WIN1252", "ISO8859_1", "UTF8"})
            QTest::newRow(charset) << QString::fromLatin1(charset);
    }

    void exceptionTextsShowAsRaised() {
        QFETCH(QString, charset);
        // The company lives for the whole row, and the window is scoped inside it so that it
        // detaches before the database goes.
        testsupport::FixtureCompany company(testsupport::Engine::Server, false,
                                            charset.toStdString());
        // The raising procedure is set up once per company; RaisedText then changes only the text
        // raised on each pass of the loop.
        testsupport::RaiseFromPosting(company.db);
        {
            Tfcontavtascontado window;
            window.show();
            window.Servidor->addItem(QString::fromStdString(company.db.ServerEntry()));
            window.Servidor->setCurrentIndex(0);
            window.Tusua->setText(QString::fromStdString(company.user.Name()));
            window.TClave->setText(QString::fromStdString(company.user.Password()));
            window.Cia->setText(QString::fromStdString(company.db.Company()));
            window.CiaExit();
            QVERIFY(window.Talvora.Connected());
            ModalBoxCatcher boxes;
            // The window stays connected across texts: each run of the posting must fail, keep the
            // window open and show a critical box.
            for (const char* text : kTexts) {
                testsupport::RaisedText(company.db, text);
                RunHandler(&window, [&window] { window.SpeedButton3Click(); });
                QVERIFY(window.isVisible());
                QCOMPARE(boxes.Last().Icon, QMessageBox::Critical);
                // The exception's own line, exactly as raised.
                const QStringList lines = boxes.Last().Text.split(QLatin1Char('\n'));
                // The raised text must appear as a whole line of the box, prefixed by '-', so a
                // cut or misread character fails the match.
                QVERIFY2(lines.contains(QLatin1Char('-') + QString::fromUtf8(text)),
                         qPrintable(boxes.Last().Text));
            }
            // Exactly one box per text: no run showed a second box or none.
            QCOMPARE(boxes.Count(), static_cast<int>(std::size(kTexts)));
        } // detached before the database goes
    }
};

// No locale is forced here, since nothing checked depends on date formatting.
int main(int argc, char** argv) {
    return RunApplicationTest<ServerTextTest>(argc, argv, kTitle);
}

#include "ServerTextTest.moc"
