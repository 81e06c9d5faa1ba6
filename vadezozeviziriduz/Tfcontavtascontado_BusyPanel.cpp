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

// The caller is about to block the thread in a database call: paint now, as
// nothing else will until it returns. Never processEvents(): that would run
// other handlers in the middle of this one.
void Tfcontavtascontado::RepaintSynchronously() {
    // A control shown a moment ago is only marked for painting by an event
    // Qt posts for it; deliver just those, then paint the whole window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    repaint();
}
