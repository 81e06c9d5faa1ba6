/*
 * Walks the text once, flipping a quoted flag at every quote character and, outside quotes, taking
 * each colon's following run up to an ending character as one name. Example: "select :id, :n"
 * gives "id" and "n".
 */
#include "db/components/MarkerScan.h"

namespace db {
namespace {

bool isQuote(char c) {
    return c == '\'' || c == '"' || c == '`';
}

bool endsName(char c) {
    return c == ' ' || c == ',' || c == ';' || c == ')' || c == '\r' || c == '\n';
}

} // namespace

std::vector<std::string> ScanParamMarkers(std::string_view text) {
    std::vector<std::string> names;
    bool quoted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isQuote(c)) {
            quoted = !quoted;
            ++i;
        } else if (c == ':' && !quoted) {
            // "::" is skipped whole, so "a::int" starts no marker.
            if (i + 1 < text.size() && text[i + 1] == ':') {
                i += 2;
                continue;
            }
            const std::size_t start = ++i;
            // A quote inside a name flips the flag too, so ending characters inside the quotes do
            // not end the name. A colon at the very end gives an empty name.
            while (i < text.size() && (quoted || !endsName(text[i]))) {
                if (isQuote(text[i]))
                    quoted = !quoted;
                ++i;
            }
            names.emplace_back(text.substr(start, i - start));
        } else {
            ++i;
        }
    }
    return names;
}

} // namespace db
