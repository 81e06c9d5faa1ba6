// The main window's own behaviour on real widgets: stored layout, focus order,
// key preview, leaving Cia, the busy panel, stretching and closing.
#include "app/Application.h"
#include "tests/support/ApplicationTestMain.h"
#include "tests/support/ModalBoxCatcher.h"
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace {

// Counts the events of one type that reach a widget (key presses: of one key).
class EventCounter : public QObject {
public:
    // The filter sees every event sent to the watched object before the object does. A key of 0
    // counts every event of the type. Any other key counts only presses of that key, which is why
    // a key is given only with a key event type.
    EventCounter(QObject* watched, QEvent::Type type, int key = 0) : type_(type), key_(key) {
        watched->installEventFilter(this);
    }
    // Public so that a test can reset it between two steps, as the busy panel test does before
    // showing a second text.
    int count = 0;

protected:
    // Returns false, so the event still goes on to the watched widget. Counting never changes what
    // the widget receives.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_ && (key_ == 0 || static_cast<QKeyEvent*>(event)->key() == key_))
            ++count;
        return false;
    }

private:
    QEvent::Type type_;
    int key_;
};

// The family a font resolves to: the first it asks for that this machine has
// (Debian 13 installs the narrow family on its own), else fontconfig's pick.
void VerifyResolvedFamily(const QFont& font, const QString& wanted) {
    // QCOMPARE and QVERIFY only return from this helper, so callers check QTest::currentTestFailed
    // afterwards. The first requested family must be the wanted one. The font must then resolve to
    // the first requested family that is installed, in the order the font lists them. If none is
    // installed, any non-empty substitute passes.
    QCOMPARE(font.families().value(0), wanted);
    const QString resolved = QFontInfo(font).family();
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : font.families()) {
        if (installed.contains(family)) {
            QCOMPARE(resolved, family);
            return;
        }
    }
    QVERIFY2(!resolved.isEmpty(), "none of the families asked for, and no substitute");
}

} // namespace

// A new window is built in init and destroyed in cleanup for every test function and every data
// row, so no focus, geometry or list contents carry over from one test to the next.
class WindowShellTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Tfcontavtascontado> window;

    // Searches all descendants by object name and returns nullptr when no widget has that name.
    // Every name passed here comes from the data tables or literal strings in this class.
    QWidget* Control(const QString& name) const { return window->findChild<QWidget*>(name); }

    // The Execute button enabled, with its handler taken off so that F2 and
    // clicks can be watched without running a posting.
    void EnableExecuteWithoutPosting() {
        // Disconnects every connection from the button's clicked signal to slots of the window.
        // The signal itself still fires, so a QSignalSpy can count clicks without a posting
        // starting.
        QObject::disconnect(window->SpeedButton3, &QToolButton::clicked, window.get(), nullptr);
        window->SpeedButton3->setEnabled(true);
    }

private slots:
    // Waits until the window is active so that QApplication::focusWidget is set and key clicks
    // reach the focused control.
    void init() {
        window = std::make_unique<Tfcontavtascontado>();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup() { window.reset(); }

    // Checks the fresh window before any input. The height of 255 is the sum of the four stacked
    // bands from the layout table: 57 + 105 + 41 + 52.
    void startsWithFocusInStartDateExecuteGreyedAndTheStoredDates() {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->EFecIni));
        QVERIFY(!window->SpeedButton3->isEnabled());
        QVERIFY(window->SpeedButton2->isEnabled());
        QCOMPARE(window->EFecIni->date(), QDate(2003, 1, 20));
        QCOMPARE(window->EFecFin->date(), QDate(2003, 1, 20));
        QVERIFY(window->EFecIni->calendarPopup());
        QVERIFY(!window->Panel5->isVisible());
        QCOMPARE(window->windowTitle(), FromAnsi("Contabilizar ventas de contado"));
        QCOMPARE(window->size(), QSize(346, 255));
        // The closest sans fonts to the original ones, at the original sizes.
        VerifyResolvedFamily(window->Tusua->font(), QStringLiteral("Liberation Sans"));
        // Stops here when the helper failed, because its failure does not end this function.
        if (QTest::currentTestFailed()) return;
        QCOMPARE(QFontInfo(window->Tusua->font()).pixelSize(), 11);
        VerifyResolvedFamily(window->SpeedButton2->font(), QStringLiteral("Liberation Sans Narrow"));
        if (QTest::currentTestFailed()) return;
        QCOMPARE(QFontInfo(window->SpeedButton2->font()).pixelSize(), 11);
        QCOMPARE(QFontInfo(window->Panel5->font()).pixelSize(), 13);
        // The tool buttons take no focus, so clicking them leaves the keyboard focus on the
        // control where it was.
        for (QToolButton* button : {window->SpeedButton3, window->SpeedButton2}) {
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QVERIFY(button->autoRaise());
            QVERIFY(!button->icon().isNull());
        }
    }

    // The data tag of each row is the control's object name, which storedLayout uses to look the
    // control up. A rectangle with zero width and height is empty, so only the position of that
    // control is compared.
    void storedLayout_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry"); // an empty size: the control sizes itself
        QTest::addColumn<QString>("text");
        auto row = [](const char* name, const char* parent, QRect geometry, const char* text) {
            QTest::newRow(name) << QString::fromLatin1(parent) << geometry << FromAnsi(text);
        };
        row("Label2", "Panel2", {16, 6, 333, 49},
            "Este programa genera la contabilizaci\xF3n de las ventas diarias de un punto de venta "
            "registradas "
            "con el NIT del cliente de contado y con el prefijo y punto de venta especificados.");
        row("GroupBox1", "fcontavtascontado", {0, 57, 346, 105}, "Origen:");
        row("Label5", "GroupBox1", {16, 16, 0, 0}, "Servidor : ");
        row("Servidor", "GroupBox1", {76, 8, 120, 21}, "");
        row("Label8", "GroupBox1", {16, 40, 0, 0}, "Usuario : ");
        row("Tusua", "GroupBox1", {76, 32, 97, 21}, "");
        row("Label9", "GroupBox1", {17, 64, 0, 0}, "Clave : ");
        row("TClave", "GroupBox1", {76, 56, 97, 21}, "");
        row("Label6", "GroupBox1", {17, 88, 0, 0},
            "Compa\xF1\xED"
            "a:");
        row("Cia", "GroupBox1", {76, 80, 45, 21}, "");
        row("GroupBox2", "fcontavtascontado", {0, 162, 346, 41}, "Par\xE1metros ");
        row("Label4", "GroupBox2", {8, 24, 0, 0}, "Desde:");
        row("EFecIni", "GroupBox2", {45, 16, 89, 21}, "");
        row("Label10", "GroupBox2", {136, 23, 0, 0}, "Hasta:");
        row("EFecFin", "GroupBox2", {173, 15, 89, 21}, "");
        row("Label7", "GroupBox2", {265, 24, 0, 0}, "Prefijo:");
        row("Pref", "GroupBox2", {300, 16, 45, 21}, "");
        // The button band starts at 57 + 105 + 41 = 203 and ends at the window's height of 255.
        row("Panel1", "fcontavtascontado", {0, 203, 346, 52}, "");
        row("SpeedButton3", "Panel1", {61, 1, 65, 50}, "F2: Ejecutar");
        row("SpeedButton2", "Panel1", {237, 1, 65, 50}, "Esc: Cancelar");
        // The busy panel is a child of the window itself. It lies over the lower half of the first
        // group box (y 98 to 139 inside 57 to 162) and stays hidden until it is shown.
        row("Panel5", "fcontavtascontado", {8, 98, 337, 41},
            "Generando informe. espere un momento...");
    }
    // The text column is compared against the property that holds text for each widget type: a
    // label's text, a group's title, a button's text or an edit's contents. A control of none of
    // these types is checked only for its parent and geometry.
    void storedLayout() {
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QWidget* control = Control(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(control != nullptr);
        // The window's own object name is the parent for the top-level bands.
        QCOMPARE(control->parentWidget()->objectName(), parent);
        if (geometry.isEmpty())
            QCOMPARE(control->pos(), geometry.topLeft());
        else
            QCOMPARE(control->geometry(), geometry);
        if (auto* label = qobject_cast<QLabel*>(control))
            QCOMPARE(label->text(), text);
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            QCOMPARE(group->title(), text);
        else if (auto* button = qobject_cast<QToolButton*>(control))
            QCOMPARE(button->text(), text);
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            QCOMPARE(edit->text(), text);
    }

    // Seven typed characters must show as seven stars. Checking the style hint as well shows that
    // the star comes from the style.
    void passwordShowsStars() {
        window->TClave->setFocus();
        QTest::keyClicks(window->TClave, QStringLiteral("secreto"));
        QCOMPARE(window->TClave->text(), QStringLiteral("secreto"));
        QCOMPARE(window->TClave->echoMode(), QLineEdit::Password);
        QCOMPARE(window->TClave->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                    window->TClave),
                 int('*'));
        QCOMPARE(window->TClave->displayText(), QStringLiteral("*******"));
    }

    // Focus starts in EFecIni, and seven Tabs come back to it. The backward list is that cycle
    // reversed. From EFecIni, Shift+Tab goes to Cia first, then TClave, Tusua, Servidor, EFecFin
    // and Pref, and finally back to EFecIni. That is why the reversed list drops its leading
    // EFecIni and ends with it instead.
    void tabCyclesInStoredOrderAndShiftTabGoesBack() {
        const QStringList forward{"Pref",   "EFecFin", "Servidor", "Tusua",
                                  "TClave", "Cia",     "EFecIni"};
        for (const QString& expected : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), expected);
        }
        QStringList backward = forward;
        std::reverse(backward.begin(), backward.end());
        backward.removeFirst();
        backward << "EFecIni";
        for (const QString& expected : backward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget()->objectName(), expected);
        }
    }

    // Each row gives the focused control, the key and its modifiers, whether Execute is enabled
    // first, and the expected outcome: whether the window closes and how many clicks Execute gets.
    // Only plain Esc and plain F2 act. F2 acts only while Execute is enabled.
    void keyPreview_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("executeEnabled");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("executeClicks");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        QTest::newRow("Esc in EFecIni closes")
            << "EFecIni" << int(Qt::Key_Escape) << none << false << true << 0;
        QTest::newRow("Esc in Cia closes")
            << "Cia" << int(Qt::Key_Escape) << none << false << true << 0;
        QTest::newRow("Esc in Servidor closes")
            << "Servidor" << int(Qt::Key_Escape) << none << false << true << 0;
        QTest::newRow("Shift+Esc ignored")
            << "Pref" << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false
            << false << 0;
        QTest::newRow("Ctrl+Esc ignored")
            << "Tusua" << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ControlModifier) << false
            << false << 0;
        QTest::newRow("Alt+Esc ignored")
            << "TClave" << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::AltModifier) << false
            << false << 0;
        QTest::newRow("F2 with Execute greyed does nothing")
            << "Cia" << int(Qt::Key_F2) << none << false << false << 0;
        QTest::newRow("F2 runs Execute") << "Cia" << int(Qt::Key_F2) << none << true << false << 1;
        QTest::newRow("F2 in a date runs Execute")
            << "EFecFin" << int(Qt::Key_F2) << none << true << false << 1;
        QTest::newRow("Shift+F2 ignored")
            << "Cia" << int(Qt::Key_F2) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << false
            << 0;
        QTest::newRow("Ctrl+F2 ignored")
            << "Pref" << int(Qt::Key_F2) << Qt::KeyboardModifiers(Qt::ControlModifier) << true
            << false << 0;
        QTest::newRow("Alt+F2 ignored")
            << "Tusua" << int(Qt::Key_F2) << Qt::KeyboardModifiers(Qt::AltModifier) << true << false
            << 0;
        QTest::newRow("other keys do nothing")
            << "Cia" << int(Qt::Key_F3) << none << true << false << 0;
    }
    // The counter is installed on the focused control itself. It shows whether the window previews
    // the key and still lets it through, whatever action the key triggers.
    void keyPreview() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, executeEnabled);
        QFETCH(bool, closes);
        QFETCH(int, executeClicks);
        if (executeEnabled)
            EnableExecuteWithoutPosting();
        QSignalSpy executeClicked(window->SpeedButton3, &QToolButton::clicked);
        QWidget* control = Control(focus);
        control->setFocus();
        QCOMPARE(QApplication::focusWidget(), control);
        EventCounter reached(control, QEvent::KeyPress, key);

        QTest::keyClick(control, Qt::Key(key), modifiers);

        // A closed window is a hidden one here; it is only destroyed in cleanup.
        QCOMPARE(!window->isVisible(), closes);
        QCOMPARE(executeClicked.count(), executeClicks);
        // Never consumed: the focused control still gets the key.
        QCOMPARE(reached.count, 1);
    }

    // The drop-down list is a separate top-level window. The Esc is sent to that popup, not to the
    // form, and the main window must still close.
    void escClosesWhileTheServerListIsDroppedDown() {
        window->Servidor->addItems({"localhost:/srv/talvora", "/home/ana/talvora"});
        window->Servidor->setFocus();
        window->Servidor->showPopup();
        QWidget* list = window->Servidor->view();
        QTRY_VERIFY(list->isVisible());
        QVERIFY(list->window() != window.get()); // a window of its own
        QTest::keyClick(list->window()->focusWidget() ? list->window()->focusWidget() : list,
                        Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    // However many servers the list holds, at most 8 show and the rest scroll.
    void serverListDropsDownAtMostEightEntries_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("shown");
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("8") << 8 << 8;
        QTest::newRow("15") << 15 << 8;
        QTest::newRow("40") << 40 << 8;
    }
    // Counts the rows whose whole rectangle lies inside the viewport. Partly visible rows do not
    // count. For 15 entries, 8 rows fit and the scroll bar gets a maximum above 0. For 8 entries,
    // 8 rows fit and the maximum stays 0.
    void serverListDropsDownAtMostEightEntries() {
        QFETCH(int, entries);
        QFETCH(int, shown);
        for (int i = 0; i < entries; ++i)
            window->Servidor->addItem(QStringLiteral("db%1:/srv/talvora").arg(i));
        window->Servidor->setFocus();
        window->Servidor->showPopup();
        QAbstractItemView* list = window->Servidor->view();
        QTRY_VERIFY(list->isVisible());
        const QRect viewport = list->viewport()->rect();
        int whole = 0;
        for (int row = 0; row < entries; ++row)
            if (viewport.contains(list->visualRect(list->model()->index(row, 0))))
                ++whole;
        QCOMPARE(whole, shown);
        QCOMPARE(list->verticalScrollBar()->maximum() > 0, entries > shown);
        // The last entry is reached by scrolling.
        list->scrollTo(list->model()->index(entries - 1, 0));
        QVERIFY(viewport.contains(list->visualRect(list->model()->index(entries - 1, 0))));
        window->Servidor->hidePopup();
    }

    // Long entries that differ only at their end: the list drops down wide
    // enough for each whole text; the closed field keeps its width.
    void serverListShowsWholeEntries() {
        // Two entries plus thirteen numbered ones make 15, more than the 8 shown. The shared long
        // folder means the entries differ only near their end, so a cut-off entry could not be
        // told apart.
        const QString folder = QStringLiteral("/srv/contabilidad/empresas/auditoria/historico");
        QStringList entries{"localhost:" + folder + "/srv", "localhost/3051:" + folder + "/srv"};
        for (int i = 1; i <= 13; ++i)
            entries << QStringLiteral("servidor%1:").arg(i, 2, 10, QLatin1Char('0')) + folder +
                           "/talvora";
        window->Servidor->addItems(entries);
        window->Servidor->setFocus();
        window->Servidor->showPopup();
        QAbstractItemView* list = window->Servidor->view();
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->textElideMode(), Qt::ElideNone);
        const QRect viewport = list->viewport()->rect();
        for (int row = 0; row < entries.size(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            // The size hint covers the text plus the item's margins. It must exceed the bare text
            // width and fit within the viewport, so nothing is cut off.
            const int needed = list->sizeHintForIndex(index).width();
            QVERIFY2(needed > list->fontMetrics().horizontalAdvance(entries[row]),
                     qPrintable(entries[row]));
            QVERIFY2(viewport.width() >= needed, qPrintable(QString::number(viewport.width())));
        }
        QVERIFY(list->verticalScrollBar()->isVisible()); // 15 entries, 8 shown
        QVERIFY(list->window()->width() <= window->screen()->availableGeometry().width());
        window->Servidor->hidePopup();
        // Widening the drop-down must not change the closed combo box, which keeps the 120 pixels
        // from the layout table.
        QCOMPARE(window->Servidor->width(), 120);

        // An entry longer than the screen is as wide as the screen allows.
        window->Servidor->addItem(QString(400, QLatin1Char('x')));
        window->Servidor->showPopup();
        QTRY_VERIFY(list->isVisible());
        QVERIFY(list->window()->width() <= window->screen()->availableGeometry().width());
        window->Servidor->hidePopup();
    }

    // The stored dates use a calendar popup (checked at start). It opens as its own top-level
    // window.
    void escClosesWhileTheCalendarIsDroppedDown() {
        window->EFecFin->setFocus();
        // A click on the drop-down button at the right edge opens the calendar.
        QTest::mouseClick(window->EFecFin, Qt::LeftButton, {},
                          QPoint(window->EFecFin->width() - 6, window->EFecFin->height() / 2));
        QWidget* calendar = window->EFecFin->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QWidget* popup = calendar->window();
        QVERIFY(popup != window.get());
        QTest::keyClick(popup->focusWidget() != nullptr ? popup->focusWidget() : popup,
                        Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    // The focus is put in Cia first; a click on Cancel from there must still close the window.
    void cancelButtonCloses() {
        window->Cia->setFocus();
        QTest::mouseClick(window->SpeedButton2, Qt::LeftButton);
        QVERIFY(!window->isVisible());
    }

    // Execute is enabled with its handler removed. Because the buttons take no focus, a click on
    // Execute neither moves the focus out of Cia nor emits CiaLeft.
    void toolButtonsLeaveTheFocusWhereItWas() {
        EnableExecuteWithoutPosting();
        QSignalSpy left(window.get(), &Tfcontavtascontado::CiaLeft);
        window->Cia->setFocus();
        QTest::mouseClick(window->SpeedButton3, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->Cia));
        QCOMPARE(left.count(), 0);
    }

    // Only a real move of the focus to another control emits CiaLeft once. Shift+Tab lands on
    // TClave, the control before Cia in the tab order. F2, a click inside Cia and a message box
    // leave the window's focused control on Cia and emit nothing.
    void leavingCia_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("newFocus");
        QTest::addColumn<int>("runsCiaExit");
        QTest::newRow("Tab") << "Tab"
                             << "EFecIni" << 1;
        QTest::newRow("Shift+Tab") << "Backtab"
                                   << "TClave" << 1;
        QTest::newRow("click on Tusua") << "click Tusua"
                                        << "Tusua" << 1;
        QTest::newRow("click on Pref") << "click Pref"
                                       << "Pref" << 1;
        QTest::newRow("F2") << "F2"
                            << "Cia" << 0;
        QTest::newRow("click in Cia itself") << "click Cia"
                                             << "Cia" << 0;
        QTest::newRow("a box opens") << "box"
                                     << "Cia" << 0;
    }
    // The signal spy is set up after Cia has the focus, so focusing Cia here is not counted.
    void leavingCia() {
        QFETCH(QString, how);
        QFETCH(QString, newFocus);
        QFETCH(int, runsCiaExit);
        EnableExecuteWithoutPosting();
        window->Cia->setFocus();
        QSignalSpy left(window.get(), &Tfcontavtascontado::CiaLeft);
        ModalBoxCatcher boxes;

        if (how == "Tab")
            QTest::keyClick(window->Cia, Qt::Key_Tab);
        else if (how == "Backtab")
            QTest::keyClick(window->Cia, Qt::Key_Backtab, Qt::ShiftModifier);
        else if (how == "F2")
            QTest::keyClick(window->Cia, Qt::Key_F2);
        else if (how.startsWith("click "))
            QTest::mouseClick(Control(how.mid(6)), Qt::LeftButton, {}, QPoint(5, 5));
        else if (how == "box")
            ShowMessage("Mensaje");

        // The window's focused control (the box may have left the window inactive).
        QTRY_COMPARE(window->focusWidget()->objectName(), newFocus);
        QCOMPARE(left.count(), runsCiaExit);
    }

    // Panel5 starts hidden. ShowBusyPanel must show and paint it before returning, because the
    // work that follows gives the event loop no chance to paint.
    void busyPanelIsPaintedBeforeShowReturnsAndHides() {
        EventCounter painted(window->Panel5, QEvent::Paint);
        window->ShowBusyPanel("Conectando a la compa\xF1\xED"
                              "a 01...");
        // No event processing in between: the panel was painted by the call itself.
        QVERIFY(window->Panel5->isVisible());
        QCOMPARE(window->Panel5->text(), FromAnsi("Conectando a la compa\xF1\xED"
                                                  "a 01..."));
        QVERIFY(painted.count > 0);
        QCOMPARE(window->Panel5->geometry(), QRect(8, 98, 337, 41));

        // A new text on the panel already showing is painted at once as well.
        painted.count = 0;
        window->ShowBusyPanel("Generando informe. espere un momento...");
        QVERIFY(painted.count > 0);

        // Hiding keeps the last caption on the panel.
        window->HideBusyPanel();
        QVERIFY(!window->Panel5->isVisible());
        QCOMPARE(window->Panel5->text(), FromAnsi("Generando informe. espere un momento..."));
    }

    // A company code is typed by the user: whatever it holds is shown as typed.
    void busyPanelShowsItsCaptionAsPlainText_data() {
        QTest::addColumn<QString>("company");
        QTest::newRow("bold tag") << "<b>01";
        QTest::newRow("closed tags") << "<i>01</i>";
        QTest::newRow("entity") << "01&amp;02";
        QTest::newRow("line break tag") << "01<br>02";
    }
    // The caption is converted with common::ToAnsi because ShowBusyPanel takes a std::string. If
    // the panel read "<b>01" or "01<br>02" as markup, the tags would not be drawn and the size
    // hint would be narrower than the full string.
    void busyPanelShowsItsCaptionAsPlainText() {
        QFETCH(QString, company);
        const std::string caption =
            "Conectando a la base de datos " + common::ToAnsi(company) + " ...";
        window->ShowBusyPanel(caption);
        const QString shown = FromAnsi(caption);
        // Every character takes its room: a tag read as markup would take none.
        QVERIFY2(window->Panel5->sizeHint().width() >=
                     window->Panel5->fontMetrics().horizontalAdvance(shown),
                 qPrintable(shown));
        QCOMPARE(window->Panel5->text(), shown);
    }

    // Grabs the window's pixels and counts those in the panel area that are exactly (0,0,128).
    // More than 20 are required, since anti-aliased edges of the glyphs blend into other colours.
    // QFont::pixelSize returns -1 when a font is sized in points, so 13 shows the size was set in
    // pixels.
    void busyPanelLooksBusy() {
        window->ShowBusyPanel("Generando informe. espere un momento...");
        const QImage shot = window->grab().toImage();
        const QRect panel = window->Panel5->geometry();
        int navy = 0;
        for (int y = panel.top(); y <= panel.bottom(); ++y)
            for (int x = panel.left(); x <= panel.right(); ++x)
                if (shot.pixelColor(x, y) == QColor(0, 0, 128))
                    ++navy;
        QVERIFY2(navy > 20, "the caption is drawn in navy");
        QCOMPARE(window->Panel5->alignment(), Qt::AlignCenter);
        QCOMPARE(window->Panel5->font().pixelSize(), 13);
    }

    // Bands that do not stretch take 57 + 105 + 52 = 214 pixels. At 346x150 the parameters group
    // gets max(0, 150 - 214) = 0. At 600x420 it gets 420 - 52 - 162 = 206 and the button band
    // starts at y 368. At 300x230 it gets 16.
    void resizing_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wider and taller") << QSize(600, 420);
        QTest::newRow("narrower and shorter") << QSize(300, 230);
        QTest::newRow("shorter than the fixed bands") << QSize(346, 150);
    }
    // Positions are read before resizing. Controls inside the bands must keep their places, and
    // the busy panel must keep its stored rectangle, while the bands follow the new width and the
    // button band stays at the bottom.
    void resizing() {
        QFETCH(QSize, size);
        const QPoint ciaAt = window->Cia->pos();
        const QPoint prefAt = window->Pref->pos();
        const QPoint cancelAt = window->SpeedButton2->pos();
        window->resize(size);
        // QTRY because a resize of a shown window may only take effect once the window system has
        // answered.
        QTRY_COMPARE(window->size(), size);

        const int w = size.width();
        const int h = size.height();
        QCOMPARE(window->Panel2->geometry(), QRect(0, 0, w, 57));
        QCOMPARE(window->GroupBox1->geometry(), QRect(0, 57, w, 105));
        QCOMPARE(window->Panel1->geometry(), QRect(0, h - 52, w, 52));
        QCOMPARE(window->GroupBox2->geometry(), QRect(0, 162, w, std::max(0, h - 52 - 162)));
        QCOMPARE(window->Panel5->geometry(), QRect(8, 98, 337, 41));
        QCOMPARE(window->Cia->pos(), ciaAt);
        QCOMPARE(window->Pref->pos(), prefAt);
        QCOMPARE(window->SpeedButton2->pos(), cancelAt);
    }

    // A QCloseEvent sent to the native window handle stands for the title-bar close box. The
    // window must end up hidden.
    void closeBoxCloses() {
        QWindow* handle = window->windowHandle();
        QVERIFY(handle != nullptr);
        QCloseEvent close;
        QCoreApplication::sendEvent(handle, &close);
        QVERIFY(!window->isVisible());
    }

    // Centred on the whole virtual desktop using the outer frame size, with integer halving. For
    // example, a 1920x1080 desktop and a 354x285 frame give (783, 397).
    void placedInTheMiddleOfTheDesktopAtFirstShowing() {
        const QRect desktop = window->screen()->virtualGeometry();
        const QSize outer = window->frameGeometry().size();
        QCOMPARE(
            window->frameGeometry().topLeft(),
            QPoint((desktop.width() - outer.width()) / 2, (desktop.height() - outer.height()) / 2));
        // Later showings keep the window where the user left it.
        window->move(10, 20);
        window->hide();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->pos(), QPoint(10, 20));
    }
};

int main(int argc, char** argv) {
    return RunApplicationTest<WindowShellTest>(argc, argv, "Contabilizaci\xF3n ventas contado por NIT");
}

#include "WindowShellTest.moc"
