#include "app/Application.h"
#include "vadezozeviziriduz/Tfcontavtascontado.h"

int main(int argc, char** argv) {
    Application application(argc, argv);
    application.Initialize();
    application.Title = "Contabilizaci\xF3n ventas contado por NIT";
    application.CreateForm<Tfcontavtascontado>(fcontavtascontado);
    return application.Run();
}
