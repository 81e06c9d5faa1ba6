#include "app/MessageBoxes.h"

#include "app/BoxKeyGuard.h"
#include "common/QtAnsiText.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

using common::FromAnsi;

namespace {

class InformationBox : public QMessageBox {
public:
    InformationBox(const std::string& caption, const std::string& text)
        : QMessageBox(QMessageBox::NoIcon, FromAnsi(caption), FromAnsi(text)),
          clipboardText_(InformationBoxClipboardText(caption, text)) {
        setTextFormat(Qt::PlainText);
        QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        setDefaultButton(ok);
        setEscapeButton(ok);
        if (auto* buttons = findChild<QDialogButtonBox*>())
            buttons->setCenterButtons(true);
        setWindowModality(Qt::ApplicationModal);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
        if (event->key() == Qt::Key_C && held == Qt::ControlModifier) {
            QApplication::beep();
            QApplication::clipboard()->setText(FromAnsi(clipboardText_));
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // sizes the box to its text
        QWidget* active = QApplication::activeWindow();
        QScreen* screen = active != nullptr ? active->screen() : QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return;
        QRect frame = frameGeometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }

private:
    std::string clipboardText_;
};

// What a box changes for as long as it shows: the normal arrow, even in the
// middle of a database call's hourglass, and the active window. When it closes
// the caller's pointer comes back and the window that was active is activated
// again, so the keyboard focus (and a field the user leaves next) works there
// as before; without a window manager nothing else would reactivate it.
class ModalScope {
public:
    ModalScope() : active_(QApplication::activeWindow()) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ModalScope() {
        QApplication::restoreOverrideCursor();
        if (active_ != nullptr && active_->isVisible()) active_->activateWindow();
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    QPointer<QWidget> active_;
};

// Runs the box, guarded against keys when a failed call asked for it.
int ExecGuarded(QMessageBox& box) {
    if (BoxKeyGuard::TakeArmed()) new BoxKeyGuard(box);  // the box's child
    return box.exec();
}

} // namespace

std::string ErrorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

std::string InformationBoxClipboardText(const std::string& caption, const std::string& text) {
    const std::string rule(27, '-');
    std::string copy;
    for (const std::string& line : {rule, caption, rule, text, rule, std::string("OK   "), rule})
        copy += line + "\r\n";
    return copy;
}

void ShowErrorBox(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Critical, FromAnsi(caption), FromAnsi(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    ModalScope scope;
    ExecGuarded(box);
}

void ShowInformationBox(const std::string& caption, const std::string& text) {
    InformationBox box(caption, text);
    ModalScope scope;
    ExecGuarded(box);
}
