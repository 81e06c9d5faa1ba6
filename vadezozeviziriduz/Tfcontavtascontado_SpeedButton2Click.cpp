/*
 * Esc or the Cancel button closes the window through closeEvent and FormClose.
 */
#include "vadezozeviziriduz/Tfcontavtascontado.h"

void Tfcontavtascontado::SpeedButton2Click() {
    close();
}
