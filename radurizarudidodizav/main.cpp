#include "app/Application.h"
#include "common/AnsiText.h"
#include "radurizarudidodizav/Usage.h"
#include "vadezozeviziriduz/Tfcontavtascontado.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (AsksForUsage(argc, argv)) {
        const std::string usage = common::ansiToUtf8(UsageText());
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return 0;
    }
    Application application(argc, argv);
    application.Initialize();
    application.Title = "Contabilizaci\xF3n ventas contado por NIT";
    application.CreateForm<Tfcontavtascontado>(fcontavtascontado);
    return application.Run();
}
