/*
 * Matches "name=value" entries on the text before the first "=", compared with common::SameText.
 * Reading returns the text after that "="; setting replaces, appends or removes one entry.
 */
#include "db/components/ParamList.h"

#include "common/TextRules.h"

namespace db {

std::ptrdiff_t ParamList::IndexOfName(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::string& entry = entries_[i];
        // An entry without "=" has no name and never matches.
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos && common::SameText(std::string_view(entry).substr(0, equals), name))
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

std::string ParamList::Values(std::string_view name) const {
    const std::ptrdiff_t index = IndexOfName(name);
    if (index < 0) return {};
    const std::string& entry = entries_[static_cast<std::size_t>(index)];
    // find cannot fail here, since IndexOfName returns only entries that hold "=". Example: the
    // entry "User=sa=x" gives "sa=x".
    return entry.substr(entry.find('=') + 1);
}

void ParamList::SetValue(std::string_view name, std::string_view value) {
    const std::ptrdiff_t index = IndexOfName(name);
    if (value.empty()) {
        // Only the first match is removed; a later duplicate stays, and the next Values call finds
        // it.
        if (index >= 0) entries_.erase(entries_.begin() + index);
        return;
    }
    // The entry is rebuilt from the given name, so that spelling replaces the old entry's case.
    std::string entry = std::string(name) + "=" + std::string(value);
    if (index >= 0)
        entries_[static_cast<std::size_t>(index)] = std::move(entry);
    else
        entries_.push_back(std::move(entry));
}

} // namespace db
