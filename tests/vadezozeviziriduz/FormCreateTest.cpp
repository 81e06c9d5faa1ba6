// The creation handler through the real window, created as the program
// creates it: installation directory from a hive file, servers from the file
// in that directory, and the boxes shown on the way.
#include "config/InstallDirectory.h"
#include "app/Application.h"
#include "tests/support/ApplicationTestMain.h"
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include "tests/support/ModalBoxCatcher.h"

#include <QComboBox>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The caption every box raised by the window is expected to carry.
const char* const kTitle = "Contabilizaci\xF3n ventas contado por NIT";

// Creates any missing parent folders and replaces an existing file; binary mode writes the \r\n
// bytes exactly as given.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A hive in which the installation key holds `valueLine` (or is missing).
std::string Hive(const std::string& valueLine, bool withKey = true) {
    // The header and the CRLF line ends follow regedit's .reg export format. With withKey false
    // only the header is written, so the installation key is missing altogether.
    std::string hive = "Windows Registry Editor Version 5.00\r\n\r\n";
    if (withKey) hive += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KVT\\Talvora2018]\r\n" + valueLine + "\r\n";
    return hive;
}

// The REG_EXPAND_SZ form of ASCII text, as regedit exports it.
std::string ExpandSzLine(const std::string& text) {
    // Each character becomes two hex digits followed by 00, and a terminating NUL is added: "ab"
    // gives hex(2):61,00,62,00,00,00 once the final comma is dropped.
    std::string line = "\"Directorio\"=hex(2):";
    char byte[8];
    for (const char c : text + '\0') {
        // Each call writes six characters, and the 8-byte buffer also holds the terminator.
        std::snprintf(byte, sizeof byte, "%02x,00,", static_cast<unsigned char>(c));
        line += byte;
    }
    // Removes the comma left after the last byte.
    line.pop_back();
    return line;
}

// The combo box items in order, so a test can compare them with an expected QStringList in one
// step.
QStringList Entries(const QComboBox& box) {
    QStringList entries;
    for (int i = 0; i < box.count(); ++i) entries << box.itemText(i);
    return entries;
}

} // namespace

class FormCreateTest : public QObject {
    Q_OBJECT

private:
    // A fresh temporary folder for each test, made in init and removed in cleanup; it serves as
    // the installation directory.
    std::filesystem::path dir_;
    // Set by the box callback to show whether the window was already visible when a box appeared.
    bool windowVisibleAtBox_ = false;

    // Creates the window as start-up does, answering and recording its boxes.
    void CreateWindow(const std::string& hive, ModalBoxCatcher& boxes) {
        const auto hivePath = dir_ / "registry.reg";
        WriteFile(hivePath, hive);
        // Points TALVORA_REGISTRY at the hive just written before the window is created; cleanup
        // unsets it again.
        setenv("TALVORA_REGISTRY", hivePath.c_str(), 1);
        windowVisibleAtBox_ = false;
        boxes.OnBox([this](QMessageBox&) {
            // A box can appear while creation is still running, before fcontavtascontado has been
            // assigned, hence the null check.
            windowVisibleAtBox_ = fcontavtascontado != nullptr && fcontavtascontado->isVisible();
        });
        // Creates the window through the application as start-up does, storing it in the global
        // fcontavtascontado.
        theApplication->CreateForm<Tfcontavtascontado>(fcontavtascontado);
        QVERIFY(fcontavtascontado != nullptr);
    }

    // DirectoryLine() gives "Directorio"="<dir_>/" with the separator at the end, while a suffix
    // such as "/nowhere" points at a folder with no server list.
    std::string DirectoryLine(const std::string& suffix = "/") const {
        return "\"Directorio\"=\"" + dir_.string() + suffix + "\"";
    }

private slots:
    void init() {
        char pattern[] = "/tmp/talvora-window-XXXXXX";
        QVERIFY(mkdtemp(pattern) != nullptr);
        dir_ = pattern;
    }

    void cleanup() {
        // Setting the pointer back to null makes the box callback and the next CreateWindow start
        // without a window.
        delete fcontavtascontado;  // the application lets go of it by itself
        fcontavtascontado = nullptr;
        std::filesystem::remove_all(dir_);
        unsetenv("TALVORA_REGISTRY");
    }

    void serversFromTheFileFirstSelected_data() {
        QTest::addColumn<QString>("directory");  // relative to the test folder
        QTest::addColumn<bool>("expandSz");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("text");

        // Duplicate lines stay as separate entries, and the first entry is selected.
        QTest::newRow("three lines")
            << QString("/") << false << QByteArray("localhost:/srv/a\r\n/home/ana\r\nlocalhost:/srv/a\r\n")
            << QStringList{"localhost:/srv/a", "/home/ana", "localhost:/srv/a"}
            << QString("localhost:/srv/a");
        // An empty first line is still an entry, so index 0 is selected but the current text is
        // empty; the spaces around srv are kept.
        QTest::newRow("begins with a line end")
            << QString("/") << false << QByteArray("\r\n srv \r\n") << QStringList{"", " srv "}
            << QString();
        // A lone CR also ends a line, and a last line with no line end still counts.
        QTest::newRow("bare CR and no final line end")
            << QString("/") << false << QByteArray("srv1\rsrv2") << QStringList{"srv1", "srv2"}
            << QString("srv1");
        // Bytes that are not valid UTF-8 are shown decoded through an 8-bit code page.
        QTest::newRow("8-bit entries shown converted")
            << QString("/") << false << QByteArray("Compa\xF1\xED" "a\n") << QStringList{"Compañía"}
            << QString("Compañía");
        // A leading UTF-8 byte order mark is dropped and the rest is decoded as UTF-8.
        QTest::newRow("UTF-8 entries shown the same, mark dropped")
            << QString("/") << false << QByteArray("\xEF\xBB\xBF" "Compa\xC3\xB1\xC3\xAD" "a\n")
            << QStringList{"Compañía"} << QString("Compañía");
        // The stored path contains %HOME% literally and the file is written there, so the list is
        // found only if the value is not expanded.
        QTest::newRow("expand-sz taken as stored, trailing separator kept")
            << QString("/%HOME%/") << true << QByteArray("expanded-not\n")
            << QStringList{"expanded-not"} << QString("expanded-not");
        // An empty file gives no entries, index -1 and an empty text.
        QTest::newRow("empty file")
            << QString("/") << false << QByteArray("") << QStringList{} << QString();
    }

    void serversFromTheFileFirstSelected() {
        QFETCH(QString, directory);
        QFETCH(bool, expandSz);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, shown);
        QFETCH(QString, text);

        // stored is the installation directory exactly as written into the hive, and the server
        // file is placed inside it.
        const std::string stored = dir_.string() + directory.toStdString();
        WriteFile(std::filesystem::path(stored) / "SERVIDORES.cfg", file.toStdString());
        ModalBoxCatcher boxes;
        CreateWindow(Hive(expandSz ? ExpandSzLine(stored) : "\"Directorio\"=\"" + stored + "\""),
                     boxes);

        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(Entries(*fcontavtascontado->Servidor), shown);
        // QComboBox reports index -1 when it has no items.
        QCOMPARE(fcontavtascontado->Servidor->currentIndex(), shown.isEmpty() ? -1 : 0);
        QCOMPARE(fcontavtascontado->Servidor->currentText(), text);
        // ServerList holds one entry for each line shown in the combo box.
        QCOMPARE(static_cast<int>(fcontavtascontado->ServerList().size()), shown.size());
    }

    void listKeepsTheFileBytes() {
        // The 8-bit bytes are kept unconverted in ServerList, even though the combo box shows them
        // decoded.
        WriteFile(dir_ / "SERVIDORES.cfg", "Compa\xF1\xED" "a\r\n");
        ModalBoxCatcher boxes;
        CreateWindow(Hive(DirectoryLine()), boxes);
        QCOMPARE(fcontavtascontado->ServerList(), std::vector<std::string>{"Compa\xF1\xED" "a"});
    }

    void missingKeyToldBeforeTheWindowShows() {
        ModalBoxCatcher boxes;
        // A hive without the installation key must give exactly one box with no icon, shown before
        // the window becomes visible, and an empty list.
        CreateWindow(Hive("", false), boxes);

        QCOMPARE(boxes.Count(), 1);
        QCOMPARE(boxes.Last().Caption, FromAnsi(kTitle));
        QCOMPARE(boxes.Last().Text, FromAnsi(config::kInstallKeyMissingMessage));
        QCOMPARE(boxes.Last().Text,
                 QString("No se encontró la Clave HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018\\Directorio"));
        QCOMPARE(boxes.Last().Icon, QMessageBox::NoIcon);
        QVERIFY(!windowVisibleAtBox_);
        QCOMPARE(fcontavtascontado->Servidor->count(), 0);
        QCOMPARE(fcontavtascontado->Servidor->currentIndex(), -1);
    }

    void missingValueOrFileTellsNothing() {
        QVERIFY2(!std::filesystem::exists("/SERVIDORES.cfg"), "a server list at / would be read");
        // Three cases: the key present but without Directorio, an empty hex value, and a folder
        // that has no server list; none of them may raise a box.
        for (const std::string& line : {std::string("\"Otro\"=\"x\""), std::string("\"Directorio\"=hex:"),
                                        DirectoryLine("/nowhere")}) {
            ModalBoxCatcher boxes;
            CreateWindow(Hive(line), boxes);
            QCOMPARE(boxes.Count(), 0);
            QCOMPARE(fcontavtascontado->Servidor->count(), 0);
            QCOMPARE(fcontavtascontado->Servidor->currentText(), QString());
            // cleanup followed by init gives each case a fresh window, folder and environment
            // within this one test function.
            cleanup();
            init();
        }
    }

    void fileHeldByAnotherOpenerGivesAnEmptyList() {
        const auto file = dir_ / "SERVIDORES.cfg";
        WriteFile(file, "srv\r\n");
        const int held = open(file.c_str(), O_RDONLY);
        QVERIFY(held >= 0);
        // The test takes an exclusive flock first, and the QCOMPARE checks that the lock was
        // actually obtained; LOCK_NB makes the call return at once instead of waiting.
        QCOMPARE(flock(held, LOCK_EX | LOCK_NB), 0);

        ModalBoxCatcher boxes;
        CreateWindow(Hive(DirectoryLine()), boxes);
        // The lock is held only while the window is being created and reads its list.
        close(held);

        QCOMPARE(boxes.Count(), 0);
        QCOMPARE(fcontavtascontado->Servidor->count(), 0);
        QCOMPARE(fcontavtascontado->Servidor->currentIndex(), -1);
    }

    // Runs the event loop, which the program does once: keep it the last test.
    void lookupErrorShownThenTheWindowOpens() {
        WriteFile(dir_ / "SERVIDORES.cfg", "srv\r\n");
        ModalBoxCatcher boxes;
        // A dword value where a string is expected makes the directory lookup fail with a box.
        CreateWindow(Hive("\"Directorio\"=dword:00000001"), boxes);

        QCOMPARE(boxes.Count(), 1);
        // Ends in an apostrophe, so no period is added.
        QCOMPARE(boxes.Last().Text, QString("Invalid data type for 'Directorio'"));
        QCOMPARE(boxes.Last().Caption, FromAnsi(kTitle));
        QCOMPARE(boxes.Last().Icon, QMessageBox::Critical);
        QVERIFY(!windowVisibleAtBox_);
        QCOMPARE(fcontavtascontado->Servidor->count(), 0);
        QCOMPARE(fcontavtascontado->Servidor->currentIndex(), -1);
        QVERIFY(fcontavtascontado->ServerList().empty());

        // Start-up goes on: the window is the main window and is shown.
        QCOMPARE(theApplication->MainForm(), static_cast<QWidget*>(fcontavtascontado));
        bool shown = false;
        // The zero-delay timer fires once Run's event loop is running; it records whether the
        // window is visible and then quits, so Run returns.
        QTimer::singleShot(0, [&] {
            shown = fcontavtascontado->isVisible();
            theApplication->quit();
        });
        theApplication->Run();
        QVERIFY(shown);
        // Run sets the global to null, so the delete in cleanup acts on a null pointer and does
        // nothing.
        QVERIFY(fcontavtascontado == nullptr);  // Run destroyed it at the end
    }
};

int main(int argc, char** argv) {
    return RunApplicationTest<FormCreateTest>(argc, argv, kTitle);
}

#include "FormCreateTest.moc"
