#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include <QToolButton>

void Tfcontavtascontado::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    if (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return;
    if (key == Qt::Key_F2)
        SpeedButton3->click(); // runs SpeedButton3Click; nothing while the button is greyed
    else if (key == Qt::Key_Escape)
        SpeedButton2Click();
}
