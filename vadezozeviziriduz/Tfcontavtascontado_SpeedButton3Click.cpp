#include "vadezozeviziriduz/Tfcontavtascontado.h"

// Placeholder until the posting run is built.
void Tfcontavtascontado::SpeedButton3Click() {}
