#include "contabilizar-contado/PostingRequest.h"

#include "common/AnsiText.h"
#include "common/Exception.h"
#include "common/RegionalSettings.h"
#include "common/ShortDate.h"
#include "config/InstallDirectory.h"
#include "config/ServerListFile.h"
#include "contabilizar-contado/IsoDate.h"
#include "contabilizar-contado/PasswordPrompt.h"

#include <cstdlib>

namespace cli {
namespace {

std::string ShortDate(const std::string& iso) {
    if (iso.empty()) return common::ShortDateText(Today(), common::RegionalSettings());
    const auto date = ParseIsoDate(iso);
    if (!date)
        throw common::Exception("La fecha '" + common::utf8ToAnsi(iso) +
                                "' no es v\xE1lida: escr\xED" "bala como AAAA-MM-DD.");
    return common::ShortDateText(*date, common::RegionalSettings());
}

std::string Password() {
    const char* fromEnvironment = std::getenv(kPasswordVariable);
    if (fromEnvironment != nullptr && *fromEnvironment != '\0')
        return common::utf8ToAnsi(fromEnvironment);
    const auto typed = ReadPasswordFromTerminal("Clave: ");
    if (!typed)
        throw common::Exception(std::string("Falta la clave: def\xED" "nala en la variable ") +
                                kPasswordVariable + " o ejecute el programa en una terminal.");
    return common::utf8ToAnsi(*typed);
}

} // namespace

std::string DefaultServer() {
    const auto registry = config::LocalMachine();
    const auto directory = config::ReadInstallDirectory(*registry);
    if (!directory) throw common::Exception(config::kInstallKeyMissingMessage);
    const std::string path = config::ServerListPath(*directory);
    const auto servers = config::ReadServerList(path);
    if (servers.empty())
        throw common::Exception("No hay servidores en " + path + ": indique uno con --servidor.");
    return servers.front();
}

PostingRequest BuildRequest(const Options& options) {
    PostingRequest request;
    request.server = options.server ? common::utf8ToAnsi(*options.server) : DefaultServer();
    request.user = common::utf8ToAnsi(options.user);
    request.company = common::utf8ToAnsi(options.company);
    request.startDate = ShortDate(options.startDate);
    request.endDate = ShortDate(options.endDate);
    request.prefix = common::utf8ToAnsi(options.prefix);
    // Asked last, once everything else is known to be right.
    request.password = Password();
    return request;
}

} // namespace cli
