#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include "common/QtAnsiText.h"

#include <QCoreApplication>
#include <QLabel>

void Tfcontavtascontado::ShowBusyPanel(const std::string& text) {
    Panel5->setText(common::FromAnsi(text));
    Panel5->show();
    RepaintSynchronously();
}

void Tfcontavtascontado::HideBusyPanel() {
    Panel5->hide();
}

// The panel is on screen before a database call starts and gone before a box
// opens: paint now. Never processEvents(): that would run other handlers in
// the middle of this one (the call's own loop lets no input through).
void Tfcontavtascontado::RepaintSynchronously() {
    // A control shown a moment ago is only marked for painting by an event
    // Qt posts for it; deliver just those, then paint the whole window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    repaint();
}
