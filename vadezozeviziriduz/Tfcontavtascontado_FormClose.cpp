/*
 * Closing the window closes the posting dataset and lets the close proceed.
 */
#include "vadezozeviziriduz/Tfcontavtascontado.h"

void Tfcontavtascontado::FormClose(TCloseAction& action) {
    CRepArticulos.Close();
    action = caFree;
}
