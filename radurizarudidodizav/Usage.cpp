#include "radurizarudidodizav/Usage.h"

#include <string_view>

bool AsksForUsage(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "--ayuda" || argument == "-h") return true;
    }
    return false;
}

std::string UsageText() {
    return "Modo de empleo: radurizarudidodizav [--maximized | --minimized]\n"
           "\n"
           "Abre la ventana de contabilizaci\xF3n de ventas de contado por NIT. Con el\n"
           "servidor, el usuario, la clave, la compa\xF1\xED" "a, las fechas y el prefijo que se\n"
           "escriben en ella, F2 llama al procedimiento contado_tarsil_nit de la base de\n"
           "datos de la compa\xF1\xED" "a. La misma contabilizaci\xF3n, sin ventana, la hace\n"
           "contabilizar-contado.\n"
           "\n"
           "Mientras se conecta o contabiliza, Esc cancela la operaci\xF3n y la ventana\n"
           "sigue abierta; una conexi\xF3n que el servidor no contesta se abandona a los\n"
#ifdef _WIN32
           "20 segundos. Al cerrar la sesi\xF3n de Windows se cancela lo que est\xE9 en\n"
           "curso y se cierra la ventana.\n"
#else
           "20 segundos. SIGTERM, SIGINT y SIGHUP cancelan lo que est\xE9 en curso y\n"
           "cierran la ventana.\n"
#endif
           "\n"
           "Opciones:\n"
           "      --maximized          abre la ventana maximizada\n"
           "      --minimized          abre la ventana minimizada, sin activarla\n"
           "  -h, --help, --ayuda      muestra esta ayuda y termina sin abrir la ventana\n"
           "\n"
#ifdef _WIN32
           "Al iniciar lee el directorio de instalaci\xF3n del registro (valor Directorio\n"
           "de HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018) y, en ese directorio,\n"
           "la lista de servidores SERVIDORES.cfg; el primer servidor queda elegido.\n"
           "Si falta la clave, lo dice y empieza con la lista vac\xED" "a. El c\xF3" "digo de\n"
           "salida es siempre 0. Las fechas siguen la configuraci\xF3n regional de\n"
           "Windows. Junto al programa deben estar dbexpint.dll y, de 32 bits, el\n"
           "cliente de Firebird GDS32.DLL (o en la carpeta del sistema).\n"
           "\n"
           "Ficheros:\n"
#else
           "Al iniciar lee el directorio de instalaci\xF3n del archivo de registro y, en\n"
           "ese directorio, la lista de servidores SERVIDORES.cfg; el primer servidor\n"
           "queda elegido. Si falta el archivo o la clave, lo dice y empieza con la\n"
           "lista vac\xED" "a. El c\xF3" "digo de salida es siempre 0.\n"
           "\n"
           "Entorno:\n"
           "  TALVORA_REGISTRY    archivo de registro (por omisi\xF3n,\n"
           "                      /etc/talvora/registry.reg)\n"
           "  LC_ALL, LC_TIME, LANG\n"
           "                      configuraci\xF3n regional: el formato de fecha corta\n"
           "                      con que se muestran las fechas y se env\xED" "an al\n"
           "                      procedimiento\n"
           "\n"
           "Ficheros:\n"
           "  /etc/talvora/registry.reg\n"
           "                      archivo de registro en el formato .reg de Windows; el\n"
           "                      valor Directorio de la clave\n"
           "                      HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018 es el\n"
           "                      directorio de instalaci\xF3n\n"
#endif
           "  SERVIDORES.cfg      en el directorio de instalaci\xF3n: la lista de\n"
           "                      servidores, una entrada por l\xEDnea\n";
}
