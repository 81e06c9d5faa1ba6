// How the window's events reach its handlers: key preview, leaving Cia, the
// tool buttons, placement, the bands' stretching and closing. Every handler
// runs under RunHandler, so its errors go to the application's error box.
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include "app/Application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

void Tfcontavtascontado::WireHandlers() {
    connect(SpeedButton3, &QToolButton::clicked, this,
            [this] { RunHandler(this, [this] { SpeedButton3Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { RunHandler(this, [this] { SpeedButton2Click(); }); });
    connect(this, &Tfcontavtascontado::CiaLeft, this,
            [this] { RunHandler(Cia, [this] { CiaExit(); }); });
    // Key preview: the window sees a key before the focused control, also
    // inside the drop-down lists, which are windows of their own. The same
    // filter sees the focus leaving Cia.
    qApp->installEventFilter(this);
}

bool Tfcontavtascontado::IsKeyForThisWindow(const QObject* receiver) const {
    if (!receiver->isWidgetType())
        return false;
    // The event is offered to the application's filters again at every
    // parent it propagates to: take it only at the focused control of its
    // window (the window itself when nothing there has the focus).
    const auto* widget = static_cast<const QWidget*>(receiver);
    const QWidget* top = widget->window();
    const QWidget* first = top->focusWidget() != nullptr ? top->focusWidget() : top;
    if (widget != first)
        return false;
    // Parents, not window(): a drop-down list is a window whose parent is its control.
    for (; widget != nullptr; widget = widget->parentWidget())
        if (widget == this)
            return true;
    return false;
}

bool Tfcontavtascontado::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && IsKeyForThisWindow(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Esc held down to close a box must not close the window as well.
        if (key->key() == Qt::Key_Escape && key->isAutoRepeat()) return false;
        RunHandler(this, [this, key] { FormKeyDown(key->key(), key->modifiers()); });
        return false; // never consumed
    }
    if (watched == Cia && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool byUser = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::MouseFocusReason;
        QWidget* next = QApplication::focusWidget(); // already the new focus
        if (byUser && next != nullptr && next != Cia && isAncestorOf(next))
            emit CiaLeft();
    }
    return QWidget::eventFilter(watched, event);
}

void Tfcontavtascontado::showEvent(QShowEvent* event) {
    if (!placed_ && !event->spontaneous()) {
        placed_ = true;
        PlaceOnDesktop();
    }
    QWidget::showEvent(event);
}

void Tfcontavtascontado::PlaceOnDesktop() {
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // Centred on the rectangle spanning all monitors, never above or left of 0, 0.
    const QRect desktop = screen->virtualGeometry();
    const QSize outer = frameGeometry().size();
    move(std::max(0, (desktop.width() - outer.width()) / 2),
         std::max(0, (desktop.height() - outer.height()) / 2));
}

void Tfcontavtascontado::resizeEvent(QResizeEvent* event) {
    PlaceBands();
    QWidget::resizeEvent(event);
}

void Tfcontavtascontado::closeEvent(QCloseEvent* event) {
    TCloseAction action = caHide;
    if (!RunHandler(this, [this, &action] { FormClose(action); }) || action == caNone) {
        event->ignore(); // an error in the close handler keeps the window open
        return;
    }
    if (theApplication != nullptr && theApplication->MainForm() == this)
        theApplication->Terminate();
    event->accept();
}
