#include "vadezozeviziriduz/Tfcontavtascontado.h"

// Placeholder until the stored layout is built.
Tfcontavtascontado* fcontavtascontado = nullptr;

Tfcontavtascontado::Tfcontavtascontado(QWidget* parent)
    : QWidget(parent), Talvora("Talvora"), SQLQuery1("SQLQuery1", &Talvora),
      PRepArticulos("PRepArticulos", &SQLQuery1), CRepArticulos("CRepArticulos", &Components) {}
Tfcontavtascontado::~Tfcontavtascontado() = default;
void Tfcontavtascontado::FormClose(TCloseAction& action) { action = caFree; }
void Tfcontavtascontado::FormKeyDown(int, Qt::KeyboardModifiers) {}
void Tfcontavtascontado::SpeedButton2Click() { close(); }
void Tfcontavtascontado::ShowBusyPanel(const std::string&) {}
void Tfcontavtascontado::HideBusyPanel() {}
void Tfcontavtascontado::RepaintSynchronously() {}
