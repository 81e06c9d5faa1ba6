// The application shell on real widgets: the error box and its period rule,
// the information box, an error in the creation handler, the show command and
// every way of closing the main window ending the event loop with 0.
#include "app/Application.h"
#include "common/Exception.h"
#include "db/components/HourGlass.h"
#include "app/MessageBoxes.h"
#include "tests/support/ApplicationTestMain.h"
#include "tests/support/ModalBoxCatcher.h"
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include <QClipboard>
#include <QCursor>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <stdexcept>

// Registers both types with Qt's meta-type system so data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(std::exception_ptr)
Q_DECLARE_METATYPE(ShowCommand)

namespace {

// Must match the title that RunApplicationTest is given, since box captions are compared with it.
const char* const title = "Contabilizaci\xF3n ventas contado por NIT";

// A subclass of EAbort, to check that the silence covers derived kinds and not only EAbort itself.
class Refusal : public common::EAbort {
public:
    using EAbort::EAbort;
};

// The window without the configuration lookup, so no box comes from it.
class QuietForm : public Tfcontavtascontado {
public:
    void FormCreate() {}
};

// A creation handler that does a part of its work and then fails.
class FailingForm : public Tfcontavtascontado {
public:
    // Sets a visible value first, then throws a common::Exception without a final period, which
    // the error box must add.
    void FormCreate() {
        Tusua->setText(QStringLiteral("antes"));
        throw common::Exception("No se pudo leer la configuraci\xF3n");
    }
};

// A control whose key handler raises, as a handler of the system may.
class FailingControl : public QWidget {
public:
    // Counts every key, including the one that throws, so a key after the error shows that events
    // still arrive.
    int keysSeen = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++keysSeen;
        if (event->key() == Qt::Key_X)
            throw common::EDatabaseError("Unable to complete network request to host \"srv\"");
    }
};

// Runs the event loop with `whileRunning` called once the main window shows.
int RunWith(std::function<void(Tfcontavtascontado&)> whileRunning) {
    // A zero-delay timer fires only once Run below has started the event loop; if the window never
    // becomes active, QVERIFY returns from the lambda and whileRunning is skipped.
    QTimer::singleShot(0, [whileRunning] {
        QVERIFY(QTest::qWaitForWindowActive(fcontavtascontado));
        whileRunning(*fcontavtascontado);
    });
    // A test that fails to close the window must not hang the suite.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { theApplication->Terminate(); });
    // Ten seconds; the guard lives in this stack frame, so it stops when RunWith returns and
    // cannot end a later test's loop.
    guard.start(10000);
    return theApplication->Run();
}

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void errorBox_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("shown");
        auto row = [](const char* name, const char* message, const char* shown) {
            QTest::newRow(name) << QByteArray(message) << QByteArray(shown);
        };
        // Each row traces ErrorBoxText: a period is added only when the last byte, read unsigned,
        // is above '.' (0x2E).
        row("letter", "Servidor no disponible", "Servidor no disponible.");
        // 0xED is above '.' only as an unsigned byte; read as a signed char it would be negative
        // and get no period.
        row("accented letter, read unsigned", "Compa\xF1\xED", "Compa\xF1\xED.");
        row("digit", "Error 335544344", "Error 335544344.");
        row("colon", "Detalle:", "Detalle:.");
        row("question mark", "\xBFSeguro?", "\xBFSeguro?.");
        // '/' is 0x2F, the first byte above '.', so it still takes the period.
        row("slash, just above the period", "datos/", "datos/.");
        row("period", "Hecho.", "Hecho.");
        // An apostrophe (0x27), like the double quote, comma, hyphen, '!' and ')', lies below '.',
        // so the text stays as it is.
        row("apostrophe", "Invalid data type for 'Directorio'",
            "Invalid data type for 'Directorio'");
        row("double quote", "host \"srv\"", "host \"srv\"");
        row("comma", "uno,", "uno,");
        row("hyphen", "uno-", "uno-");
        row("exclamation", "Alto!", "Alto!");
        row("parenthesis", "(nada)", "(nada)");
        row("space", "fin ", "fin ");
        // A final line break is below '.' too, so no period lands after it.
        row("line break", "primera\nsegunda\n", "primera\nsegunda\n");
        row("empty", "", "");
    }
    void errorBox() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, shown);
        ModalBoxCatcher boxes;
        // A null sender; the message alone decides the box.
        theApplication->HandleException(
            std::make_exception_ptr(common::Exception(message.toStdString())), nullptr);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().Text, FromAnsi(shown.toStdString()));
        QCOMPARE(boxes.Last().Caption, FromAnsi(title));
        QCOMPARE(boxes.Last().Icon, QMessageBox::Critical);
        // One button only, whatever its label; the label is checked in the next test.
        QCOMPARE(boxes.Last().Buttons.size(), 1);
    }

    // The error box's button in the platform's language, from Qt's own
    // translations (English where there are none, as on Windows).
    void errorBoxButtonInTheLocalesLanguage() {
        // Spanish translations are loaded only around the box, and the C locale is restored before
        // any check, so a failed QCOMPARE cannot leave them loaded for later tests.
        theApplication->LoadQtTranslations(QLocale(QStringLiteral("es_CO")));
        ModalBoxCatcher boxes;
        ShowErrorBox(title, "Servidor no disponible.");
        theApplication->LoadQtTranslations(QLocale::c());
        QCOMPARE(boxes.Count(), 1);
#ifdef _WIN32
        // the static Qt for Windows carries no translations
        QCOMPARE(boxes.Last().Buttons, QStringList{QStringLiteral("OK")});
#else
        QCOMPARE(boxes.Last().Buttons, QStringList{QStringLiteral("Aceptar")});
#endif
        // With the C locale loaded again, the same box falls back to "OK" on every platform.
        ShowErrorBox(title, "Servidor no disponible.");
        QCOMPARE(boxes.Last().Buttons, QStringList{QStringLiteral("OK")});
    }

    void abortKindShowsNothing_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::newRow("EAbort") << std::make_exception_ptr(common::EAbort("Operation aborted"));
        QTest::newRow("derived from EAbort") << std::make_exception_ptr(Refusal("no"));
    }
    void abortKindShowsNothing() {
        QFETCH(std::exception_ptr, error);
        ModalBoxCatcher boxes;
        theApplication->HandleException(error, nullptr);
        // Gives a box that might be posted to the event loop time to appear before counting none.
        QTest::qWait(50);
        QCOMPARE(boxes.Count(), 0);
    }

    void errorEscapingAnEventHandlerIsShownAndTheProgramGoesOn() {
        FailingControl control;
        control.setFocusPolicy(Qt::StrongFocus);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        ModalBoxCatcher boxes;
        // X makes keyPressEvent throw; the one box must carry the exception's text unchanged, with
        // no period, since it ends in a double quote.
        QTest::keyClick(&control, Qt::Key_X);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().Text, FromAnsi("Unable to complete network request to host \"srv\""));
        QCOMPARE(boxes.Last().Icon, QMessageBox::Critical);
        // A second key still reaches the control and adds no box, so the program went on after the
        // error.
        QTest::keyClick(&control, Qt::Key_Y);
        QCOMPARE(control.keysSeen, 2);
        QCOMPARE(boxes.Count(), 1);
    }

    void informationBox() {
        ModalBoxCatcher boxes;
        Qt::CursorShape pointerDuringBox = Qt::WaitCursor;
        bool buttonCentred = false;
        boxes.OnBox([&](QMessageBox& box) {
            pointerDuringBox = QApplication::overrideCursor()->shape();
            auto* buttons = box.findChild<QDialogButtonBox*>();
            buttonCentred = buttons != nullptr && buttons->centerButtons();
        });
        // The wait pointer stands for the one a database call sets; ShowMessage must replace it
        // with the arrow while the box shows and give it back afterwards.
        QApplication::setOverrideCursor(Qt::WaitCursor); // as during a database call
        ShowMessage("No se pudo contabilizar las facturas.");
        const Qt::CursorShape pointerAfter = QApplication::overrideCursor()->shape();
        // Pops the test's own override, so the pointer stack is empty for the next test.
        QApplication::restoreOverrideCursor();
        QCOMPARE(pointerDuringBox, Qt::ArrowCursor);
        QCOMPARE(pointerAfter, Qt::WaitCursor);
        QVERIFY(buttonCentred);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().Caption, FromAnsi(title));
        QCOMPARE(boxes.Last().Text, FromAnsi("No se pudo contabilizar las facturas."));
        QCOMPARE(boxes.Last().Icon, QMessageBox::NoIcon);
        QCOMPARE(boxes.Last().Buttons, QStringList{"OK"});
        QCOMPARE(boxes.Last().DefaultButton, QStringLiteral("OK"));
        QCOMPARE(boxes.Last().EscapeButton, QStringLiteral("OK"));
    }

    void informationBoxClosesByKeys_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void informationBoxClosesByKeys() {
        QFETCH(int, key);
        ModalBoxCatcher boxes;
        bool closedByKey = false;
        boxes.OnBox([&](QMessageBox& box) {
            // The key goes to the box itself while it runs; a box still visible after the key has
            // not closed.
            QTest::keyClick(&box, Qt::Key(key));
            closedByKey = !box.isVisible();
        });
        ShowMessage("Mensaje");
        QCOMPARE(boxes.Count(), 1);
        QVERIFY(closedByKey);
    }

    void ctrlCCopiesTheBox_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("copies");
        QTest::newRow("Ctrl+C") << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
        // With Shift or Alt also held, the modifiers are no longer Ctrl alone, so nothing is
        // copied.
        QTest::newRow("Ctrl+Shift+C") << (Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Alt+C") << (Qt::ControlModifier | Qt::AltModifier) << false;
        QTest::newRow("C alone") << Qt::KeyboardModifiers(Qt::NoModifier) << false;
    }
    void ctrlCCopiesTheBox() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, copies);
        // A known clipboard text shows when no copy was made.
        QApplication::clipboard()->setText(QStringLiteral("antes"));
        ModalBoxCatcher boxes;
        boxes.OnBox([&](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_C, modifiers); });
        ShowMessage("No existe la llave del registro.");
        QCOMPARE(boxes.Count(), 1);
        // 27 hyphens, the title, the text and the button label, each line ended by CR LF.
        const QString expected = FromAnsi(std::string("---------------------------\r\n") + title +
                                          "\r\n---------------------------\r\n"
                                          "No existe la llave del registro.\r\n"
                                          "---------------------------\r\n"
                                          "OK   \r\n"
                                          "---------------------------\r\n");
        QCOMPARE(QApplication::clipboard()->text(), copies ? expected : QStringLiteral("antes"));
    }

    void errorInTheCreationHandlerIsShownBeforeTheWindowWhichThenWorks() {
        ModalBoxCatcher boxes;
        bool windowVisibleDuringBox = true;
        // Records whether the window was already visible at the moment the error box came up.
        boxes.OnBox([&](QMessageBox&) {
            windowVisibleDuringBox = fcontavtascontado != nullptr && fcontavtascontado->isVisible();
        });
        // FailingForm's creation handler throws; CreateForm must show the error with the period
        // added and still make the window the main form.
        theApplication->CreateForm<FailingForm>(fcontavtascontado);
        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().Text, FromAnsi("No se pudo leer la configuraci\xF3n."));
        QCOMPARE(boxes.Last().Caption, FromAnsi(title));
        QVERIFY(!windowVisibleDuringBox);
        QCOMPARE(theApplication->MainForm(), static_cast<QWidget*>(fcontavtascontado));
        QCOMPARE(fcontavtascontado->Tusua->text(),
                 QStringLiteral("antes")); // done before the error stays done

        bool focusInStartDate = false;
        const int exitCode = RunWith([&](Tfcontavtascontado& window) {
            // The first control to hold focus once the window shows must be the start date.
            focusInStartDate = QApplication::focusWidget() == window.EFecIni;
            QTest::keyClicks(window.Cia, QStringLiteral("01"));
            QCOMPARE(window.Cia->text(), QStringLiteral("01"));
            // Esc on whichever control has focus closes the window and ends the loop.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QCOMPARE(exitCode, 0);
        QVERIFY(focusInStartDate);
        QVERIFY(fcontavtascontado == nullptr); // destroyed when the loop ended
    }

    void everyWayOfClosingEndsTheLoopWithZero_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("Cancel button") << "Cancel";
        QTest::newRow("close box") << "close box";
    }
    void everyWayOfClosingEndsTheLoopWithZero() {
        QFETCH(QString, how);
        theApplication->CreateForm<QuietForm>(fcontavtascontado);
        // A QPointer becomes null when the window is deleted, so it tells whether closing
        // destroyed it.
        QPointer<QWidget> window = fcontavtascontado;
        const int exitCode = RunWith([how](Tfcontavtascontado& form) {
            if (how == "Esc") {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else if (how == "Cancel") {
                QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
            } else {
                // A close event sent to the native window, as the window manager's close box sends
                // it.
                QCloseEvent close;
                QCoreApplication::sendEvent(form.windowHandle(), &close);
            }
        });
        QCOMPARE(exitCode, 0);
        QVERIFY(window.isNull());
        QVERIFY(fcontavtascontado == nullptr);
    }

    void databaseCallsShowTheHourglass() {
        // No override pointer may be left from earlier tests, or the checks below could pass on a
        // stale one.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        {
            // HourGlass(true) sets the wait pointer for its scope and takes it away when the scope
            // ends.
            db::HourGlass busy(true);
            QVERIFY(QApplication::overrideCursor() != nullptr);
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void showCommandFromArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<ShowCommand>("command");
        QTest::newRow("none") << QStringList{"prog"} << ShowCommand::Normal;
        QTest::newRow("maximized") << QStringList{"prog", "--maximized"} << ShowCommand::Maximized;
        QTest::newRow("minimized")
            << QStringList{"prog", "--minimized"} << ShowCommand::MinimizedNoActivate;
        // With several flags, the last one decides.
        QTest::newRow("last one counts")
            << QStringList{"prog", "--minimized", "--maximized"} << ShowCommand::Maximized;
        // An option not recognised leaves the Normal command.
        QTest::newRow("other options") << QStringList{"prog", "--normal"} << ShowCommand::Normal;
    }
    void showCommandFromArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(ShowCommand, command);
        QCOMPARE(int(ShowCommandFromArguments(arguments)), int(command));
    }

    void maximizedShowCommandStartsTheWindowMaximized() {
        // Set before CreateForm and reset to Normal before the checks, so a failing check does not
        // leave later windows maximized.
        theApplication->SetShowCommand(ShowCommand::Maximized);
        theApplication->CreateForm<QuietForm>(fcontavtascontado);
        bool maximized = false;
        const int exitCode = RunWith([&](Tfcontavtascontado& window) {
            maximized = window.isMaximized();
            window.close();
        });
        theApplication->SetShowCommand(ShowCommand::Normal);
        QCOMPARE(exitCode, 0);
        QVERIFY(maximized);
    }
};

int main(int argc, char** argv) {
    // Runs the test class under the application that RunApplicationTest sets up with this title.
    return RunApplicationTest<ApplicationTest>(argc, argv, title);
}

#include "ApplicationTest.moc"
