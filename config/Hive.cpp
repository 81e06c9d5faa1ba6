#include "config/Hive.h"

#include "common/AnsiText.h"
#include "common/TextRules.h"
#include "config/HiveData.h"
#include "config/HiveText.h"

#include <optional>
#include <string>

namespace config {
namespace {

constexpr std::string_view kVersion5Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view kVersion4Header = "REGEDIT4";
constexpr std::string_view kLocalMachine = "hkey_local_machine";

std::string_view TrimLeft(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view TrimRight(std::string_view text) {
    const auto last = text.find_last_not_of(" \t");
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// Lines end at CR LF, LF or CR. A line whose last character is a backslash
// goes on in the next line (regedit wraps long hex data that way); comment
// lines are left out. One line at a time, so that memory stays that of the
// text whatever the number of lines.
class LogicalLines {
public:
    explicit LogicalLines(std::string_view text) : text_(text) {}

    // The next line, trimmed; nothing at the end of the text.
    std::optional<std::string> Next() {
        for (;;) {
            const auto physical = NextPhysical();
            if (!physical) return std::nullopt;
            if (TrimLeft(*physical).starts_with(';')) continue;
            std::string line(TrimRight(TrimLeft(*physical)));
            while (line.ends_with('\\') && !line.starts_with('[') && !AtEnd()) {
                line.pop_back();
                line += TrimRight(TrimLeft(*NextPhysical()));
            }
            return line;
        }
    }

private:
    // The text ends with a line of its own: "a\n" is "a" and "".
    bool AtEnd() const { return start_ > text_.size(); }

    std::optional<std::string_view> NextPhysical() {
        if (AtEnd()) return std::nullopt;
        std::size_t i = start_;
        while (i < text_.size() && text_[i] != '\n' && text_[i] != '\r') ++i;
        const std::string_view line = text_.substr(start_, i - start_);
        if (i + 1 < text_.size() && text_[i] == '\r' && text_[i + 1] == '\n') ++i;
        start_ = i + 1;
        return line;
    }

    std::string_view text_;
    std::size_t start_ = 0;
};

} // namespace

Hive Hive::Parse(std::string_view fileBytes) {
    Hive hive;
    const std::string text = DecodeHiveFile(fileBytes);
    LogicalLines lines(text);
    auto first = lines.Next();
    while (first && TrimLeft(*first).empty()) first = lines.Next();
    if (!first) return hive;
    const auto header = TrimLeft(*first);
    if (header != kVersion5Header && header != kVersion4Header) return hive;
    const bool wide = header == kVersion5Header;
    hive.recognised_ = true;

    Values* key = nullptr;  // where value lines go; null under a key not taken
    while (const auto next = lines.Next()) {
        const auto line = TrimLeft(*next);
        if (line.starts_with('[')) {
            key = hive.EnterKey(line);
        } else if (key && (line.starts_with('"') || line.starts_with('@'))) {
            AddValue(*key, line, wide);
        }
    }
    return hive;
}

Hive::Values* Hive::EnterKey(std::string_view line) {
    if (!line.ends_with(']')) return nullptr;
    auto path = line.substr(1, line.size() - 2);
    const bool remove = path.starts_with('-');
    if (remove) path.remove_prefix(1);
    const auto slash = path.find('\\');
    if (common::AnsiLowerCase(path.substr(0, slash)) != kLocalMachine) return nullptr;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const std::string folded = common::AnsiLowerCase(common::utf8ToAnsi(path));
    if (!remove) return &keys_[folded];
    // A leading minus deletes the key with everything beneath it.
    if (folded.empty()) keys_.clear();
    for (auto it = keys_.lower_bound(folded); it != keys_.end();) {
        if (it->first != folded && !it->first.starts_with(folded + '\\')) break;
        it = keys_.erase(it);
    }
    return nullptr;
}

void Hive::AddValue(Values& key, std::string_view line, bool wide) {
    std::size_t pos = 1;
    std::string name;
    if (line.starts_with('"')) {
        pos = 0;
        auto quoted = ParseQuoted(line, pos);
        if (!quoted) return;
        name = std::move(*quoted);
    }
    const auto rest = TrimLeft(line.substr(pos));
    if (!rest.starts_with('=')) return;
    const auto data = TrimLeft(rest.substr(1));
    const std::string folded = common::AnsiLowerCase(common::utf8ToAnsi(name));
    if (data == "-")
        key.erase(folded);
    else
        key.insert_or_assign(folded, ParseValueData(data, wide));
}

bool Hive::HasKey(const std::string& path) const {
    if (!recognised_) return false;
    if (path.empty()) return true;
    const std::string folded = common::AnsiLowerCase(path);
    if (keys_.contains(folded)) return true;
    const auto below = keys_.lower_bound(folded + '\\');
    return below != keys_.end() && below->first.starts_with(folded + '\\');
}

Hive::Values Hive::ValuesOf(const std::string& path) const {
    const auto it = keys_.find(common::AnsiLowerCase(path));
    return it == keys_.end() ? Values{} : it->second;
}

} // namespace config
