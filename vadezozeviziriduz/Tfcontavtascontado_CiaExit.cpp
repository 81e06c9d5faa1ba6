#include "vadezozeviziriduz/Tfcontavtascontado.h"

// Placeholder until the company connection is built.
void Tfcontavtascontado::CiaExit() {}
void Tfcontavtascontado::ConnectToCompany() {}
bool Tfcontavtascontado::ConnectionMatchesFields() const { return false; }
