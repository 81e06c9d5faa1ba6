/*
 * Turns a server list file's bytes into entries. DecodeServerList converts UTF-8 to 8-bit text,
 * then SplitServerLines cuts it into lines.
 */
#include "config/ServerLines.h"

#include "common/AnsiText.h"

namespace config {
namespace {

std::string UpToNul(std::string_view line) {
    return std::string(line.substr(0, line.find('\0')));
}

} // namespace

std::vector<std::string> SplitServerLines(std::string_view bytes) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        entries.push_back(UpToNul(bytes.substr(start, i - start)));
        // CR LF counts as one line end: "a\r\nb" gives "a" and "b", with no empty entry between
        // them.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A trailing line end leaves start at the end, so no empty entry follows it.
    if (start < bytes.size()) entries.push_back(UpToNul(bytes.substr(start)));
    return entries;
}

std::string DecodeServerList(std::string_view bytes) {
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Input that is not UTF-8 is returned whole, byte-order mark included.
    if (!common::IsUtf8(text)) return std::string(bytes);
    return common::utf8ToAnsi(text);
}

std::vector<std::string> ServerEntries(std::string_view bytes) {
    return SplitServerLines(DecodeServerList(bytes));
}

} // namespace config
