#include "radurizarudidodizav/Application.h"

int main(int argc, char** argv) {
    Application application(argc, argv);
    application.Initialize();
    return application.Run();
}
