// An ordered list of "name=value" entries: the connection's Params.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class ParamList {
public:
    ParamList() = default;
    explicit ParamList(std::vector<std::string> entries) : entries_(std::move(entries)) {}

    // The value after the first "=" of the first entry whose name equals `name`
    // without regard to case; empty when there is none.
    std::string Values(std::string_view name) const;

    // A non-empty value replaces the first matching entry in place (or is
    // appended); an empty value removes the first matching entry.
    void SetValue(std::string_view name, std::string_view value);

    // The index of the first entry whose name matches, or -1.
    std::ptrdiff_t IndexOfName(std::string_view name) const;

    std::size_t Count() const { return entries_.size(); }
    const std::vector<std::string>& Strings() const { return entries_; }

private:
    std::vector<std::string> entries_;
};

} // namespace db
