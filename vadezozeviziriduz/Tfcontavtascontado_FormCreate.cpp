#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include "common/QtAnsiText.h"
#include "config/InstallDirectory.h"
#include "config/ServerListFile.h"
#include "app/Application.h"

#include <QComboBox>
#include <QString>

// Fills the server drop-down from the server list file in the installation
// directory. An error from the lookup ends it with the list empty.
void Tfcontavtascontado::FormCreate() {
    Lista.clear();
    const std::string directory = diraplicacion();
    const std::string NomArch = config::ServerListPath(directory);
    Lista = config::ReadServerList(NomArch);

    Servidor->clear();
    for (const std::string& entry : Lista)
        Servidor->addItem(common::FromAnsi(entry));
    Servidor->setCurrentIndex(0);
}

std::string Tfcontavtascontado::diraplicacion() {
    const auto registry = config::LocalMachine();
    const auto directory = config::ReadInstallDirectory(*registry);
    if (!directory) {
        ShowMessage(config::kInstallKeyMissingMessage);
        return {};
    }
    return *directory;
}
