/*
 * Builds a PostingRequest from the parsed options. The server comes from the option or from the
 * installation's server list. User, company and prefix are converted from UTF-8 to 8-bit text.
 * Dates are taken from ISO text, with empty meaning today, and must survive the short-date format
 * and be in order. The password is found last, from the first source that has one. Every refusal
 * throws common::Exception with an 8-bit message, so nothing is returned half built.
 */
#include "contabilizar-contado/PostingRequest.h"

#include "common/AnsiText.h"
#include "common/Exception.h"
#include "common/RegionalSettings.h"
#include "common/ShortDate.h"
#include "config/InstallDirectory.h"
#include "config/ServerLines.h"
#include "config/ServerListFile.h"
#include "contabilizar-contado/IsoDate.h"
#include "contabilizar-contado/PasswordFile.h"
#include "contabilizar-contado/PasswordPrompt.h"
#include "contabilizar-contado/ProgramText.h"
#include "contabilizar-contado/StoredCredential.h"

namespace cli {
namespace {

std::chrono::year_month_day DateOf(const std::string& iso) {
    // An empty option means today, so leaving out both dates posts only today's invoices.
    if (iso.empty()) return Today();
    const auto date = ParseIsoDate(iso);
    if (!date)
        throw common::Exception("La fecha '" + common::utf8ToAnsi(iso) +
                                "' no es v\xE1lida: escr\xED" "bala como AAAA-MM-DD.");
    return *date;
}

// The short-date text, refused when a two-digit year would read back as
// another date: 1926 written as "26" posts 2026's invoices.
std::string ShortDate(std::chrono::year_month_day date) {
    const common::DateSettings& settings = common::RegionalSettings();
    const std::chrono::year currentYear = Today().year();
    // The check depends on the current year, so a date accepted now may be refused in a later
    // year.
    if (!common::ShortDateCarries(date, settings, currentYear)) {
        // The window's first and last years give the user the range that would have been accepted.
        const common::CenturyWindow window = common::TwoDigitYearWindow(currentYear);
        throw common::Exception(
            "La fecha " + IsoText(date) + " no cabe en el formato de fecha corta " +
            settings.ShortDateFormat + ": con el a\xF1o en dos cifras se leer\xED" "a como otra "
            "fecha. Solo caben los a\xF1os " + std::to_string(static_cast<int>(window.first)) +
            " a " + std::to_string(static_cast<int>(window.last)) + ".");
    }
    return common::ShortDateText(date, settings);
}

// The option, then the variable, then the platform's stored credential, then
// the terminal.
std::string Password(const Options& options) {
    // A password file, when named, wins outright: the other sources are not even looked at.
    if (options.passwordFile) return ReadPasswordFile(*options.passwordFile, true);
    const auto fromEnvironment = EnvironmentText(kPasswordVariable);
    // A variable that is set but empty counts as unset and falls through to the stored credential.
    if (fromEnvironment && !fromEnvironment->empty()) return common::utf8ToAnsi(*fromEnvironment);
    // The stored password is already 8-bit text, so it is returned without conversion.
    if (auto stored = StoredPassword()) return *stored;
    const auto typed = ReadPasswordFromTerminal("Clave: ");
    if (!typed)
        throw common::Exception(std::string("Falta la clave: d\xE9" "la con --clave-archivo, en la "
                                            "variable ") +
                                kPasswordVariable + ", " + CredentialPlace() +
                                " o ejecute el programa en una terminal.");
    // The terminal gives UTF-8, converted here like the other texts taken from outside.
    return common::utf8ToAnsi(*typed);
}

} // namespace

std::string DefaultServer() {
    const auto registry = config::LocalMachine();
    const auto directory = config::ReadInstallDirectory(*registry);
    if (!directory) throw common::Exception(config::kInstallKeyMissingMessage);
    // The file is read once; a missing file, a lock or a permission problem all end as the same
    // unreadable case.
    const auto bytes = config::ReadFileExclusively(config::ServerListPath(*directory));
    const std::string path = config::PathForMessage(config::ServerListPath(*directory));
    if (!bytes)
        throw common::Exception("No se puede leer el archivo " + path +
                                " (no existe, no es un archivo, no hay permiso o est\xE1 "
                                "bloqueado por otro programa): indique el servidor con --servidor.");
    const auto servers = config::ServerEntries(*bytes);
    if (servers.empty())
        throw common::Exception("No hay servidores en " + path + ": indique uno con --servidor.");
    // An empty entry would open "/datos/..." on this machine's embedded engine.
    if (servers.front().find_first_not_of(' ') == std::string::npos)
        throw common::Exception("La primera entrada de " + path +
                                " est\xE1 vac\xED" "a: indique el servidor con --servidor.");
    // The entry is returned as the list gives it, with no UTF-8 conversion, unlike a server named
    // with --servidor.
    return servers.front();
}

PostingRequest BuildRequest(const Options& options) {
    PostingRequest request;
    // Only a server given as an option is converted; the default already comes in the list's own
    // bytes.
    request.server = options.server ? common::utf8ToAnsi(*options.server) : DefaultServer();
    // As an empty list entry: it would open "/datos/..." on the embedded engine.
    if (request.server.find_first_not_of(' ') == std::string::npos)
        throw common::Exception("El servidor (--servidor) est\xE1 vac\xEDo: indique uno.");
    request.user = common::utf8ToAnsi(options.user);
    request.company = common::utf8ToAnsi(options.company);
    const auto start = DateOf(options.startDate);
    const auto end = DateOf(options.endDate);
    // Both dates are checked against the short-date format before their order, so a date that
    // cannot be written is reported first. For example, 2024-05-10 to 2024-05-01 passes both
    // checks and only then fails on the order.
    request.startDate = ShortDate(start);
    request.endDate = ShortDate(end);
    if (start > end)
        throw common::Exception("La fecha inicial " + IsoText(start) +
                                " es posterior a la final " + IsoText(end) + ".");
    request.prefix = common::utf8ToAnsi(options.prefix);
    // Asked last, once everything else is known to be right.
    request.password = Password(options);
    return request;
}

} // namespace cli
