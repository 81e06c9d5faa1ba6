// The command-line front end's options, read from argv. Texts stay as the
// terminal gave them (UTF-8); the caller converts them to 8-bit text.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

struct Options {
    std::optional<std::string> server;  // absent: the first entry of the server list
    std::string user;
    std::string company;
    std::string startDate;  // YYYY-MM-DD; empty: today
    std::string endDate;    // YYYY-MM-DD; empty: today
    std::string prefix;
    std::optional<int> limitSeconds;  // --limite: the whole run's bound
    std::optional<std::string> passwordFile;  // --clave-archivo: the password's file
    bool help = false;
};

// A wrong command line; the message is 8-bit Windows-1252 text.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Options ParseArguments(const std::vector<std::string>& arguments);

// The --help text, UTF-8 (contabilizar-contado/help.txt).
std::string HelpText();

} // namespace cli
