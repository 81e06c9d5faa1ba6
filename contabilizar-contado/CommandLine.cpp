#include "contabilizar-contado/CommandLine.h"

#include "common/AnsiText.h"

#include <charconv>
#include <string_view>

namespace cli {
namespace {

struct ValueOption {
    std::string_view longName;
    std::string_view shortName;
    std::string* (*field)(Options&);
};

const ValueOption kValueOptions[] = {
    {"--usuario", "-u", [](Options& o) { return &o.user; }},
    {"--cia", "-c", [](Options& o) { return &o.company; }},
    {"--desde", "", [](Options& o) { return &o.startDate; }},
    {"--hasta", "", [](Options& o) { return &o.endDate; }},
    // No short form: -p is the password in the database tools.
    {"--prefijo", "", [](Options& o) { return &o.prefix; }},
};

// Matches "--name value", "-n value" and "--name=value"; `value` is set when
// the value was joined to the name.
bool Matches(std::string_view argument, std::string_view longName, std::string_view shortName,
             std::optional<std::string>& joined) {
    joined.reset();
    if (argument == longName || (!shortName.empty() && argument == shortName)) return true;
    if (argument.size() > longName.size() && argument.starts_with(longName) &&
        argument[longName.size()] == '=') {
        joined = std::string(argument.substr(longName.size() + 1));
        return true;
    }
    return false;
}

// What an error may repeat of an argument that is no option of ours: its name
// only ("--name" of "--name=value", "-x" of "-xvalue"), never a value, which
// may be a password.
std::string OptionName(std::string_view argument) {
    if (argument.starts_with("--")) return std::string(argument.substr(0, argument.find('=')));
    return std::string(argument.substr(0, 2));
}

const char* const kPasswordSource = "la clave se toma de --clave-archivo, de la variable "
                                    "TALVORA_CLAVE o se pide en la terminal.";

// A whole number of seconds from 1 up, digits only. The value is not
// repeated, as no value is.
int LimitSeconds(const std::string& text) {
    int seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || text.front() == '-' || error != std::errc() ||
        end != text.data() + text.size() || seconds < 1)
        throw UsageError("El l\xEDmite (--limite) debe ser un n\xFAmero entero de segundos, de 1 "
                         "en adelante.");
    return seconds;
}

} // namespace

Options ParseArguments(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help" || argument == "--ayuda") {
            options.help = true;
            continue;
        }
        std::optional<std::string> joined;
        auto takeValue = [&]() -> std::string {
            if (joined) return *joined;
            if (i + 1 >= arguments.size())
                throw UsageError("Falta el valor de la opci\xF3n " + common::utf8ToAnsi(argument) +
                                 ".");
            return arguments[++i];
        };
        if (Matches(argument, "--servidor", "-s", joined)) {
            options.server = takeValue();
            continue;
        }
        if (Matches(argument, "--clave-archivo", "", joined)) {
            options.passwordFile = takeValue();
            continue;
        }
        if (Matches(argument, "--limite", "", joined)) {
            options.limitSeconds = LimitSeconds(takeValue());
            continue;
        }
        bool known = false;
        for (const ValueOption& option : kValueOptions) {
            if (Matches(argument, option.longName, option.shortName, joined)) {
                *option.field(options) = takeValue();
                known = true;
                break;
            }
        }
        if (known) continue;
        if (argument == "--clave" || argument.starts_with("--clave=") || argument == "--password" ||
            argument.starts_with("--password="))
            throw UsageError("La clave no se da en la l\xEDnea de \xF3rdenes: use un archivo "
                             "(--clave-archivo), la variable TALVORA_CLAVE o escr\xED" "bala cuando "
                             "se pida.");
        // Typed out of habit from isql-fb, -p is followed by a password.
        if (argument.starts_with("-p"))
            throw UsageError(std::string("La opci\xF3n -p no existe: ") + kPasswordSource +
                             " El prefijo se da con --prefijo.");
        if (!argument.starts_with("-") || argument == "-")
            throw UsageError("Sobra un argumento que no es una opci\xF3n.");
        // Arguments arrive in UTF-8; the messages are 8-bit.
        throw UsageError("Opci\xF3n desconocida: " + common::utf8ToAnsi(OptionName(argument)) + ".");
    }
    if (options.help) return options;
    if (options.user.empty()) throw UsageError("Falta el usuario (--usuario).");
    if (options.company.empty()) throw UsageError("Falta la compa\xF1" "\xED" "a (--cia).");
    return options;
}

std::string HelpText() {
    return "Modo de empleo: contabilizar-contado --usuario USUARIO --cia COMPA\xD1\xCD" "A [opciones]\n"
           "\n"
           "Contabiliza las ventas diarias de un punto de venta registradas con el NIT\n"
           "del cliente de contado, con el prefijo y en el rango de fechas indicados:\n"
           "llama al procedimiento contado_tarsil_nit de la base de datos de la compa\xF1\xED" "a,\n"
           "como el bot\xF3n \"F2: Ejecutar\" de la ventana.\n"
           "\n"
           "Opciones:\n"
           "  -s, --servidor SERVIDOR  servidor de bases de datos (por omisi\xF3n, el primero\n"
           "                           de SERVIDORES.cfg en el directorio de instalaci\xF3n)\n"
           "  -u, --usuario USUARIO    usuario de la base de datos\n"
           "  -c, --cia COMPA\xD1\xCD" "A       c\xF3" "digo de la compa\xF1\xED" "a\n"
           "      --desde AAAA-MM-DD   fecha inicial (por omisi\xF3n, hoy)\n"
           "      --hasta AAAA-MM-DD   fecha final (por omisi\xF3n, hoy)\n"
           "      --prefijo PREFIJO    prefijo de las facturas (por omisi\xF3n, vac\xEDo)\n"
           "      --limite SEGUNDOS    tiempo m\xE1ximo de toda la ejecuci\xF3n (conexi\xF3n y\n"
           "                           contabilizaci\xF3n); pasado, se cancela y no se\n"
           "                           contabiliza nada (sale con 2)\n"
           "      --clave-archivo RUTA\n"
           "                           archivo cuya primera l\xEDnea es la clave; solo su\n"
#ifdef _WIN32
           "                           due\xF1o, SYSTEM y Administradores pueden leerlo o\n"
           "                           cambiarlo (icacls)\n"
#else
           "                           due\xF1o puede leerlo o escribirlo (chmod 600)\n"
#endif
           "  -h, --help, --ayuda      muestra esta ayuda\n"
           "\n"
           "La clave se toma del archivo de --clave-archivo; si no se da, de la variable\n"
#ifdef _WIN32
           "de entorno TALVORA_CLAVE; si no est\xE1, de la credencial gen\xE9rica\n"
           "talvora-clave del Administrador de credenciales de Windows (cmdkey\n"
           "/generic:talvora-clave /user:USUARIO /pass); si tampoco la hay, se pide en la\n"
           "consola sin mostrarla. Nunca se da en la l\xEDnea de \xF3rdenes.\n"
#else
           "de entorno TALVORA_CLAVE; si no est\xE1, de la credencial talvora-clave que\n"
           "systemd entrega al servicio (LoadCredential=, en $CREDENTIALS_DIRECTORY); si\n"
           "tampoco la hay, se pide en la terminal sin mostrarla. Nunca se da en la\n"
           "l\xEDnea de \xF3rdenes.\n"
#endif
           "\n"
           "C\xF3" "digos de salida:\n"
           "  0  el procedimiento devolvi\xF3 filas: se contabiliz\xF3 (muestra cu\xE1ntas)\n"
           "  1  el procedimiento no devolvi\xF3 filas: no se pudo contabilizar las facturas\n"
           "  2  error (muestra su texto), o se pas\xF3 el l\xEDmite de --limite\n"
           "  130  interrumpido con SIGINT (Ctrl+C): se cancela lo que estaba en curso\n"
           "  143  interrumpido con SIGTERM o SIGHUP: igual\n"
           "\n"
           "Una conexi\xF3n que el servidor no contesta se abandona a los 20 segundos.\n"
           "Si la conexi\xF3n se pierde despu\xE9s de pedir la confirmaci\xF3n, el programa\n"
           "no sabe si se contabiliz\xF3: compru\xE9" "belo antes de repetir.\n"
           "\n"
#ifdef _WIN32
           "Entorno:\n"
           "  TALVORA_CLAVE       clave del usuario de la base de datos\n"
           "\n"
           "Las fechas se env\xED" "an al procedimiento en el formato de fecha corta de la\n"
           "configuraci\xF3n regional de Windows.\n"
           "\n"
           "Ficheros:\n"
           "  HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018\n"
           "                      clave del registro de Windows: su valor Directorio es\n"
           "                      el directorio de instalaci\xF3n\n"
#else
           "Entorno:\n"
           "  TALVORA_CLAVE       clave del usuario de la base de datos\n"
           "  CREDENTIALS_DIRECTORY\n"
           "                      directorio de credenciales de systemd: su archivo\n"
           "                      talvora-clave es la clave\n"
           "  TALVORA_REGISTRY    archivo de registro (por omisi\xF3n,\n"
           "                      /etc/talvora/registry.reg)\n"
           "  LC_ALL, LC_TIME, LANG\n"
           "                      configuraci\xF3n regional: el formato de fecha corta\n"
           "                      con que se env\xED" "an las fechas al procedimiento\n"
           "\n"
           "Ficheros:\n"
           "  /etc/talvora/registry.reg\n"
           "                      archivo de registro en el formato .reg de Windows; el\n"
           "                      valor Directorio de la clave\n"
           "                      HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018 es el\n"
           "                      directorio de instalaci\xF3n\n"
#endif
           "  SERVIDORES.cfg      en el directorio de instalaci\xF3n: la lista de\n"
           "                      servidores, una entrada por l\xEDnea; la primera es el\n"
           "                      servidor por omisi\xF3n\n"
           "\n"
#ifdef _WIN32
           "Ejemplos:\n"
           "  Una tarea programada cada noche, con la clave en el Administrador de\n"
           "  credenciales de la cuenta que la ejecuta (LEEME.txt lo explica; la orden\n"
           "  schtasks va en una sola l\xEDnea):\n"
           "  cmdkey /generic:talvora-clave /user:contador /pass\n"
           "  schtasks /Create /TN \"Contabilizar contado FV\" /SC DAILY /ST 23:30 /RU contador /RP\n"
           "    /TR \"\\\"C:\\Program Files (x86)\\KVT\\Contabilizar contado\\contabilizar-contado.exe\\\"\n"
           "    -u contador -c 01 --prefijo FV --limite 600\"\n"
#else
           "Ejemplos de una tarea nocturna con cron y con systemd: man contabilizar-contado.\n"
#endif
           ;
}

} // namespace cli
