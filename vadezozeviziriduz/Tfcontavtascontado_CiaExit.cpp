#include "vadezozeviziriduz/Tfcontavtascontado.h"

// Placeholder until the company connection is built.
void Tfcontavtascontado::CiaExit() {}
