#include "vadezozeviziriduz/Tfcontavtascontado.h"

// Placeholder until the configuration is built.
void Tfcontavtascontado::FormCreate() {}
std::string Tfcontavtascontado::diraplicacion() { return {}; }
