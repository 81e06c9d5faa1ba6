/*
 * Shows the program's two modal boxes. The error box is a QMessageBox with the critical icon and
 * one Ok button; the information box has no icon, one centred OK button and a Ctrl+C copy of its
 * text. Both show their text as plain text and keep an arrow pointer while open through
 * ArrowPointer, whose override is popped once exec returns. ErrorBoxText decides the period that
 * ends an error message.
 */
#include "radurizarudidodizav/MessageBoxes.h"

#include "common/QtAnsiText.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMessageBox>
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
        // The keypad flag is dropped so any C key counts, but Ctrl must be the only modifier left:
        // Ctrl+Shift+C falls through to the base handler.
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
        // Centres the frame on the active window's screen, or on the primary screen when no window
        // is active.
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

// The normal arrow while a box shows, even in the middle of a database call's
// hourglass; the caller's pointer comes back when the box closes.
class ArrowPointer {
public:
    ArrowPointer() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowPointer() { QApplication::restoreOverrideCursor(); }
    ArrowPointer(const ArrowPointer&) = delete;
    ArrowPointer& operator=(const ArrowPointer&) = delete;
};

} // namespace

std::string ErrorBoxText(const std::string& message) {
    // Compares the last byte unsigned, so bytes above '.' (0x2E) get a period: letters, digits,
    // '/', ':', '?' and accented bytes such as 0xED, but not '.', ',', '-', '!', quotes, ')',
    // spaces or line breaks. "datos/" becomes "datos/."; an empty message stays empty.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

std::string InformationBoxClipboardText(const std::string& caption, const std::string& text) {
    // Each line ends in CR LF; the rule is 27 hyphens around the caption, the text and the
    // button's label "OK   ".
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
    // Declared after the box and just before exec, so the arrow shows for exactly the time exec
    // runs.
    ArrowPointer arrow;
    box.exec();
}

void ShowInformationBox(const std::string& caption, const std::string& text) {
    InformationBox box(caption, text);
    ArrowPointer arrow;
    box.exec();
}
