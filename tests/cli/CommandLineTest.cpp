/*
 * Checks cli::ParseArguments and cli::ParseIsoDate without any server. Each test builds an
 * argument vector, parses it, and then checks either the resulting Options fields or the exact
 * text of the cli::UsageError thrown. The accepted forms are the spaced, the joined "=" and the
 * short spellings. The rejections cover a missing user or company, a missing value, unknown
 * options, stray arguments and password-like options, whose values must never appear in the
 * message. ParseIsoDate must accept only real calendar dates written as four-digit year, two-digit
 * month and two-digit day.
 */
#include "contabilizar-contado/CommandLine.h"
#include "contabilizar-contado/IsoDate.h"

#include <gtest/gtest.h>

namespace {

using cli::ParseArguments;

TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
    // All three spellings must yield identical Options.
    const cli::Options spaced = ParseArguments({"--servidor", "db1/3051:/srv/t", "--usuario", "ana",
                                                "--cia", "01", "--desde", "2024-03-01", "--hasta",
                                                "2024-03-31", "--prefijo", " O'K "});
    const cli::Options joined = ParseArguments({"--servidor=db1/3051:/srv/t", "--usuario=ana", "--cia=01",
                                                "--desde=2024-03-01", "--hasta=2024-03-31",
                                                "--prefijo= O'K "});
    const cli::Options shortForm =
        ParseArguments({"-s", "db1/3051:/srv/t", "-u", "ana", "-c", "01", "--desde", "2024-03-01",
                        "--hasta", "2024-03-31", "--prefijo", " O'K "});
    for (const cli::Options& o : {spaced, joined, shortForm}) {
        ASSERT_TRUE(o.server.has_value());
        EXPECT_EQ(*o.server, "db1/3051:/srv/t");
        EXPECT_EQ(o.user, "ana");
        EXPECT_EQ(o.company, "01");
        EXPECT_EQ(o.startDate, "2024-03-01");
        EXPECT_EQ(o.endDate, "2024-03-31");
        // Leading and trailing blanks and the quote all survive parsing.
        EXPECT_EQ(o.prefix, " O'K ");  // kept as typed, blanks and quote included
        EXPECT_FALSE(o.help);
    }
}

TEST(CommandLine, TakesThePasswordFileInBothSpellings) {
    for (const auto& arguments : {std::vector<std::string>{"-u", "ana", "-c", "01", "--clave-archivo", "/etc/t/c"},
                                  std::vector<std::string>{"-u", "ana", "-c", "01", "--clave-archivo=/etc/t/c"}})
        EXPECT_EQ(ParseArguments(arguments).passwordFile, std::optional<std::string>("/etc/t/c"));
    // Without the option, passwordFile stays empty.
    EXPECT_FALSE(ParseArguments({"-u", "ana", "-c", "01"}).passwordFile.has_value());
}

TEST(CommandLine, LeavesServerDatesAndPrefixToTheDefaults) {
    const cli::Options o = ParseArguments({"-u", "ana", "-c", "01"});
    EXPECT_FALSE(o.server.has_value());
    // Empty strings leave the dates and prefix to the program's defaults.
    EXPECT_EQ(o.startDate, "");
    EXPECT_EQ(o.endDate, "");
    EXPECT_EQ(o.prefix, "");
    // An explicitly empty server is an entry of its own, as an empty line of the list.
    EXPECT_EQ(ParseArguments({"-u", "ana", "-c", "01", "--servidor="}).server, std::optional<std::string>(""));
}

TEST(CommandLine, HelpNeedsNothingElse) {
    // A help option alone is accepted, even without -u and -c.
    for (const char* spelling : {"-h", "--help", "--ayuda"})
        EXPECT_TRUE(ParseArguments({spelling}).help) << spelling;
}

TEST(CommandLine, RejectsWhatItCannotUse) {
    // Every entry must throw UsageError. The last two carry a password as a value.
    const std::vector<std::vector<std::string>> wrong = {
        {"-c", "01"},                              // no user
        {"-u", "ana"},                             // no company
        {"-u", "ana", "-c", "01", "--prefijo"},    // value missing
        {"-u", "ana", "-c", "01", "--hora", "3"},  // unknown option
        {"-u", "ana", "-c", "01", "extra"},        // stray argument
        {"-u", "ana", "-c", "01", "--clave", "secreta"},
        {"-u", "ana", "-c", "01", "--password=secreta"},
    };
    for (const auto& arguments : wrong) {
        try {
            ParseArguments(arguments);
            // ADD_FAILURE, unlike FAIL, lets the loop go on to the remaining entries.
            ADD_FAILURE() << "accepted: " << testing::PrintToString(arguments);
        } catch (const cli::UsageError& error) {
            // The password given on the command line is never repeated back.
            EXPECT_EQ(std::string(error.what()).find("secreta"), std::string::npos);
        }
    }
}

TEST(CommandLine, TakesATimeLimitOfWholeSecondsFromOne) {
    EXPECT_FALSE(ParseArguments({"-u", "ana", "-c", "01"}).limitSeconds.has_value());
    EXPECT_EQ(ParseArguments({"-u", "ana", "-c", "01", "--limite", "600"}).limitSeconds, 600);
    EXPECT_EQ(ParseArguments({"-u", "ana", "-c", "01", "--limite=1"}).limitSeconds, 1);
    // Zero, negatives, fractions, suffixes, empty text, a leading blank, an explicit plus sign and
    // an out-of-range number all yield the same message.
    for (const char* wrong : {"0", "-5", "1.5", "10s", "", " 7", "+3", "99999999999"}) {
        try {
            ParseArguments({"-u", "ana", "-c", "01", "--limite", wrong});
            ADD_FAILURE() << "accepted: '" << wrong << "'";
        } catch (const cli::UsageError& error) {
            // The whole text is compared, with its accented letters as single 8-bit bytes.
            EXPECT_EQ(std::string(error.what()),
                      "El l\xEDmite (--limite) debe ser un n\xFAmero entero de segundos, de 1 en "
                      "adelante.");
        }
    }
}

struct UsageCase {
    std::vector<std::string> arguments;
    const char* message;  // 8-bit, the whole text
};

// What follows -p is a password typed out of habit from isql-fb; an unknown
// option's value may be one too. Neither is ever repeated back.
TEST(CommandLine, NamesNoValueInItsErrors) {
    // All three -p forms, whether spaced, joined or bare, share this one message.
    const std::string noP =
        "La opci\xF3n -p no existe: la clave se toma de --clave-archivo, de la variable TALVORA_CLAVE o se "
        "pide en la terminal. El prefijo se da con --prefijo.";
    // Unknown options are named without their value, whether joined by "=", spaced or glued to a
    // short option. An option typed in UTF-8 is reported in 8-bit bytes, and a stray argument is
    // reported without its text.
    const UsageCase cases[] = {
        {{"-u", "SYSDBA", "-p", "Zq9SecretPw7", "-c", "01"}, noP.c_str()},
        {{"-u", "SYSDBA", "-c", "01", "-pZq9SecretPw7"}, noP.c_str()},
        {{"-u", "SYSDBA", "-c", "01", "-p"}, noP.c_str()},
        {{"-u", "ana", "-c", "01", "--pass=Zq9SecretPw7"}, "Opci\xF3n desconocida: --pass."},
        {{"-u", "ana", "-c", "01", "--pass", "Zq9SecretPw7"}, "Opci\xF3n desconocida: --pass."},
        {{"-u", "ana", "-c", "01", "-xZq9SecretPw7"}, "Opci\xF3n desconocida: -x."},
        {{"-u", "ana", "--compa\xC3\xB1\xC3\xAD" "a=01"}, "Opci\xF3n desconocida: --compa\xF1\xED" "a."},
        {{"-u", "ana", "-c", "01", "Zq9SecretPw7"}, "Sobra un argumento que no es una opci\xF3n."},
    };
    for (const UsageCase& c : cases) {
        try {
            ParseArguments(c.arguments);
            ADD_FAILURE() << "accepted: " << testing::PrintToString(c.arguments);
        } catch (const cli::UsageError& error) {
            // Exact equality fails on any echo of the value.
            EXPECT_EQ(std::string(error.what()), c.message) << testing::PrintToString(c.arguments);
        }
    }
}

TEST(IsoDate, AcceptsOnlyRealDatesInIsoForm) {
    using namespace std::chrono;
    // 2024 is a leap year, so its 29 February is accepted, while 2023-02-29 below is not.
    EXPECT_EQ(cli::ParseIsoDate("2024-02-29"), year_month_day(2024y, February, 29d));
    EXPECT_EQ(cli::ParseIsoDate("1999-12-31"), year_month_day(1999y, December, 31d));
    // The rejects cover a month of 13 or 0, an unpadded month, a two-digit year, the slash form, a
    // trailing blank, a non-digit and empty text.
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "2024-1-05", "24-01-05",
                            "05/01/2024", "2024-01-05 ", "2024-01-0x", ""})
        EXPECT_FALSE(cli::ParseIsoDate(bad).has_value()) << bad;
}

} // namespace
