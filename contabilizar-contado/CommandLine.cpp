#include "contabilizar-contado/CommandLine.h"

#include "kCliHelp.h"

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

std::string HelpText() { return kCliHelp; }

} // namespace cli
