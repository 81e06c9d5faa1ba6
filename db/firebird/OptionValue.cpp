/*
 * Copies option values into a caller's buffer: numbers as their raw bytes, and text as its bytes
 * plus a terminator when there is room for one. Each reports the bytes written through the
 * optional length, and returns DBXERR_INVALIDPARAM for a null or too small buffer.
 */
#include "db/firebird/OptionValue.h"

#include <algorithm>
#include <cstring>

namespace fbdriver {

namespace {

template <typename Number>
db::SQLResult WriteBytesOf(Number number, void* value, std::int32_t maxLength,
                           std::int32_t* length) {
    // A buffer smaller than the number fails outright rather than taking part of it, so
    // WriteNumber64 needs a maxLength of at least 8.
    if (!value || maxLength < static_cast<std::int32_t>(sizeof number))
        return db::DBXERR_INVALIDPARAM;
    std::memcpy(value, &number, sizeof number);
    if (length) *length = sizeof number;
    return db::SQL_SUCCESS;
}

} // namespace

db::SQLResult WriteNumber(std::int32_t number, void* value, std::int32_t maxLength,
                          std::int32_t* length) {
    return WriteBytesOf(number, value, maxLength, length);
}

db::SQLResult WriteNumber64(std::int64_t number, void* value, std::int32_t maxLength,
                            std::int32_t* length) {
    return WriteBytesOf(number, value, maxLength, length);
}

db::SQLResult WriteText(const std::string& text, void* value, std::int32_t maxLength,
                        std::int32_t* length) {
    if (!value || maxLength < 1) return db::DBXERR_INVALIDPARAM;
    // Text is cut to maxLength and the terminator goes in only when it fits: with maxLength 5,
    // "abc" gets a NUL at index 3 and "abcde" gets none.
    const auto size = std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxLength));
    std::memcpy(value, text.data(), size);
    if (size < static_cast<std::size_t>(maxLength)) static_cast<char*>(value)[size] = '\0';
    if (length) *length = static_cast<std::int32_t>(size);
    return db::SQL_SUCCESS;
}

} // namespace fbdriver
