#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include <QToolButton>

void Tfcontavtascontado::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    if (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return;
    if (key == Qt::Key_F2) {
        if (SpeedButton3->isEnabled())
            SpeedButton3Click();
    } else if (key == Qt::Key_Escape) {
        SpeedButton2Click();
    }
}
