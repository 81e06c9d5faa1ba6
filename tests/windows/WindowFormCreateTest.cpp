// The creation handler through the real window under Wine: the installation
// directory from the registry through the Windows API, SERVIDORES.cfg opened
// without sharing, and the boxes shown on the way.
#include "app/Application.h"
#include "config/InstallDirectory.h"
#include "tests/support/ApplicationTestMain.h"
#include "tests/support/TempFolder.h"
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include "InstallKey.h"
#include "tests/support/ModalBoxCatcher.h"

#include <windows.h>

#include <QComboBox>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <string>

namespace {

const char* const kTitle = "Contabilizaci\xF3n ventas contado por NIT";

// Keeps every item in its order, so the comparisons also catch reordering and dropped duplicates;
// an empty box gives an empty list.
QStringList Entries(const QComboBox& box) {
    QStringList entries;
    for (int i = 0; i < box.count(); ++i) entries << box.itemText(i);
    return entries;
}

// A string value's bytes as RegSetValueExA stores them: with the NUL.
std::string WithNul(const std::string& text) {
    // Adds the one terminating NUL. For example, "C:\\a" (4 characters) becomes 5 bytes.
    return text + '\0';
}

} // namespace

// Each test builds the form through theApplication's CreateForm, starting from a fresh temporary
// folder and install key. The form lives in the global fcontavtascontado, which cleanup deletes
// and sets back to null so that the next creation starts from null.
class WindowFormCreateTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testsupport::TempFolder> dir_;
    std::unique_ptr<wintest::InstallKey> key_;
    // Set by the box callback when a box appears; it stays false when no box is shown.
    bool windowVisibleAtBox_ = false;

    // The flag is reset and the callback is installed before CreateForm, because the boxes appear
    // during creation and a value from an earlier call must not carry over.
    void CreateTheWindow(ModalBoxCatcher& boxes) {
        windowVisibleAtBox_ = false;
        boxes.OnBox([this](QMessageBox&) {
            windowVisibleAtBox_ = fcontavtascontado != nullptr && fcontavtascontado->isVisible();
        });
        theApplication->CreateForm<Tfcontavtascontado>(fcontavtascontado);
        QVERIFY(fcontavtascontado != nullptr);
    }

private slots:
    void init() {
        dir_ = std::make_unique<testsupport::TempFolder>();
        key_ = std::make_unique<wintest::InstallKey>(); // removed before and after
    }

    // Deleting and nulling the global lets the next test's QVERIFY see only its own form. After
    // Run has left it null, delete on null does nothing.
    void cleanup() {
        delete fcontavtascontado;
        fcontavtascontado = nullptr;
        key_.reset();
        dir_.reset();
    }

    void serversFromTheFileFirstSelected_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("REG_SZ, CR LF lines, duplicates kept")
            << int(REG_SZ) << QByteArray("srv1:C:\\a\r\nsrv2\r\nsrv1:C:\\a\r\n")
            << QStringList{"srv1:C:\\a", "srv2", "srv1:C:\\a"};
        QTest::newRow("REG_EXPAND_SZ, bare LF and no final line end")
            << int(REG_EXPAND_SZ) << QByteArray("srv1\nsrv2") << QStringList{"srv1", "srv2"};
        QTest::newRow("8-bit entries shown converted")
            << int(REG_SZ) << QByteArray("Compa\xF1\xED" "a\r\n") << QStringList{"Compañía"};
        QTest::newRow("empty file") << int(REG_SZ) << QByteArray() << QStringList{};
    }

    void serversFromTheFileFirstSelected() {
        QFETCH(int, type);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, shown);
        dir_->Write("SERVIDORES.cfg", file.toStdString());
        key_->Set("Directorio", static_cast<DWORD>(type), WithNul(dir_->Path()));
        ModalBoxCatcher boxes;
        CreateTheWindow(boxes);

        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(Entries(*fcontavtascontado->Servidor), shown);
        // Qt reports -1 for a combo box with no items, so an empty file also means nothing is
        // selected.
        QCOMPARE(fcontavtascontado->Servidor->currentIndex(), shown.isEmpty() ? -1 : 0);
    }

    // REG_EXPAND_SZ is used as stored: %TEMP% is not a folder name.
    void expandSzNotExpanded() {
        // The file sits in a subfolder literally named %TEMP%. If the value were expanded, the
        // path would point somewhere else and the list would not hold "unexpanded".
        dir_->Write("%TEMP%\\SERVIDORES.cfg", "unexpanded\r\n");
        key_->Set("Directorio", REG_EXPAND_SZ, WithNul(dir_->Path() + "\\%TEMP%"));
        ModalBoxCatcher boxes;
        CreateTheWindow(boxes);
        QCOMPARE(Entries(*fcontavtascontado->Servidor), QStringList{"unexpanded"});
    }

    // init removed the key and nothing sets it here. The box must come with no icon, before the
    // window is visible, and leave the list empty.
    void missingKeyToldBeforeTheWindowShows() {
        ModalBoxCatcher boxes;
        CreateTheWindow(boxes);

        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().Caption, FromAnsi(kTitle));
        QCOMPARE(boxes.Last().Text,
                 QString("No se encontró la Clave HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018\\Directorio"));
        QCOMPARE(boxes.Last().Icon, QMessageBox::NoIcon);
        QVERIFY(!windowVisibleAtBox_);
        QCOMPARE(fcontavtascontado->Servidor->count(), 0);
    }

    void missingValueOrFileTellsNothing() {
        // "Otro" leaves Directorio absent, and "Directorio" names a folder without SERVIDORES.cfg.
        // Calling cleanup then init between rounds gives the second round a deleted form, a
        // removed key and a new folder.
        for (const std::string& value : {std::string("Otro"), std::string("Directorio")}) {
            key_->SetText(value, dir_->Path() + "\\nowhere");
            ModalBoxCatcher boxes;
            CreateTheWindow(boxes);
            QCOMPARE(boxes.Count(), 0);
            QCOMPARE(fcontavtascontado->Servidor->count(), 0);
            cleanup();
            init();
        }
    }

    // Any other handle with data access on the file, even one that shares
    // everything, keeps the exclusive open from succeeding.
    void fileHeldByAnotherOpenerGivesAnEmptyList() {
        const std::string path = dir_->Write("SERVIDORES.cfg", "srv\r\n");
        key_->SetText("Directorio", dir_->Path());
        const HANDLE held = CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        ModalBoxCatcher boxes;
        CreateTheWindow(boxes);
        // Closed only after creation, so the handle is held for the whole time the form opens the
        // file.
        CloseHandle(held);

        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(fcontavtascontado->Servidor->count(), 0);
    }

    // Runs the event loop, which the program does once: keep it the last test.
    void wrongTypeShownThenTheWindowOpens() {
        dir_->Write("SERVIDORES.cfg", "srv\r\n");
        // Four bytes of a REG_DWORD holding 1: not a string type, so creation shows the critical
        // box.
        key_->Set("Directorio", REG_DWORD, std::string("\x01\x00\x00\x00", 4));
        ModalBoxCatcher boxes;
        CreateTheWindow(boxes);

        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().Text, QString("Invalid data type for 'Directorio'"));
        QCOMPARE(boxes.Last().Icon, QMessageBox::Critical);
        QVERIFY(!windowVisibleAtBox_);
        QCOMPARE(fcontavtascontado->Servidor->count(), 0);

        // The created form is the application's main form, which is the window that Run shows.
        QCOMPARE(theApplication->MainForm(), static_cast<QWidget*>(fcontavtascontado));
        bool shown = false;
        // A zero-delay timer fires once the event loop is running, after the main form is shown.
        // It records whether the form is visible and then quits, so Run returns.
        QTimer::singleShot(0, [&] {
            shown = fcontavtascontado->isVisible();
            theApplication->quit();
        });
        theApplication->Run();
        QVERIFY(shown);
        QVERIFY(fcontavtascontado == nullptr);
    }
};

int main(int argc, char** argv) {
    return RunApplicationTest<WindowFormCreateTest>(argc, argv, kTitle);
}

#include "WindowFormCreateTest.moc"
