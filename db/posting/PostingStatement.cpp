/*
 * Builds the posting's select statement from three texts, each quoted by QuotedStr.
 */
#include "db/posting/PostingStatement.h"

namespace db {

std::string QuotedStr(std::string_view value) {
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted += '\'';
    for (char c : value) {
        // Doubling keeps the quote inside the literal: O'Brien becomes 'O''Brien'.
        if (c == '\'')
            quoted += '\'';
        quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string PostingStatement(std::string_view startDateText, std::string_view endDateText,
                             std::string_view prefix) {
    return "select * from contado_tarsil_nit(" + QuotedStr(startDateText) + ", " +
           QuotedStr(endDateText) + ", " + QuotedStr(prefix) + ")";
}

} // namespace db
