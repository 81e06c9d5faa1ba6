// Catches the message boxes that code under test opens, records what they
// showed and answers them, so a test can call a handler that shows a modal box
// without blocking.
//
// Usage (header-only; link Qt6::Widgets and Qt6::Test):
//
//     ModalBoxCatcher boxes;                  // start watching before the call
//     window.SpeedButton3Click();             // returns once the box is answered
//     QCOMPARE(boxes.Count(), 1);
//     QCOMPARE(boxes.Last().Caption, FromAnsi(theApplication->Title));
//     QCOMPARE(boxes.Last().Text, FromAnsi("No se pudo contabilizar las facturas."));
//     QCOMPARE(boxes.Last().Icon, QMessageBox::NoIcon);
//
// By default a box is answered by clicking its default button (else its first
// button). Answer("Cancel") clicks the button with that text instead, and
// OnBox(...) runs a check while the box is still open (for example, whether
// the main window was already visible); a check that closes the box itself
// (QTest::keyClick(&box, Qt::Key_Escape)) leaves no answer to give. Each box is answered as soon as
// it is the active modal widget; the catcher polls every few milliseconds from the box's own nested
// event loop, so it works with exec() and QT_QPA_PLATFORM=offscreen. Boxes that are still open when
// the catcher is destroyed are left alone.
#pragma once

#include "common/QtAnsiText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string_view>
#include <vector>

using common::FromAnsi;

class ModalBoxCatcher {
public:
    struct Box {
        QString Caption;
        QString Text;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        QStringList Buttons;   // button texts, in the box's order
        QString DefaultButton; // text of the default button, empty if none
        QString EscapeButton;  // text of the button that Esc presses, empty if none
    };

    ModalBoxCatcher() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ModalBoxCatcher(const ModalBoxCatcher&) = delete;
    ModalBoxCatcher& operator=(const ModalBoxCatcher&) = delete;

    // Clicks the button with this text in the boxes that follow.
    void Answer(const QString& buttonText) { answer_ = buttonText; }
    // Runs while the box is open, before it is answered.
    void OnBox(std::function<void(QMessageBox&)> inspect) { inspect_ = std::move(inspect); }

    int Count() const { return static_cast<int>(boxes_.size()); }
    const std::vector<Box>& Boxes() const { return boxes_; }
    const Box& Last() const { return boxes_.back(); }

private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box == answered_ || !box->isVisible())
            return;
        answered_ = box;
        boxes_.push_back(Record(*box));
        if (inspect_)
            inspect_(*box);
        if (!box->isVisible())
            return; // the check closed it (with a key, say)
        if (QAbstractButton* button = ButtonToPress(*box))
            button->click();
        else
            box->reject();
    }

    static Box Record(QMessageBox& box) {
        Box seen;
        seen.Caption = box.windowTitle();
        seen.Text = box.text();
        seen.Icon = box.icon();
        for (QAbstractButton* button : box.buttons())
            seen.Buttons << button->text();
        if (box.defaultButton() != nullptr)
            seen.DefaultButton = box.defaultButton()->text();
        if (box.escapeButton() != nullptr)
            seen.EscapeButton = box.escapeButton()->text();
        return seen;
    }

    QAbstractButton* ButtonToPress(QMessageBox& box) const {
        const QList<QAbstractButton*> buttons = box.buttons();
        if (!answer_.isEmpty()) {
            for (QAbstractButton* button : buttons)
                if (button->text() == answer_)
                    return button;
        }
        if (box.defaultButton() != nullptr)
            return box.defaultButton();
        return buttons.isEmpty() ? nullptr : buttons.first();
    }

    QTimer timer_;
    QPointer<QMessageBox> answered_;
    QString answer_;
    std::function<void(QMessageBox&)> inspect_;
    std::vector<Box> boxes_;
};
