/*
 * Walks an info answer cluster by cluster and returns the requested item's value as a
 * little-endian integer. The walk stops at an end or truncation marker, or at a cluster that would
 * run past size.
 */
#include "db/firebird/InfoBlock.h"

#include <algorithm>

namespace fbdriver {

namespace {
constexpr unsigned char kEnd = 1;        // isc_info_end
constexpr unsigned char kTruncated = 2;  // isc_info_truncated
} // namespace

std::optional<std::int64_t> InfoInteger(const unsigned char* answer, std::size_t size,
                                        unsigned char item) {
    std::size_t at = 0;
    while (at + 3 <= size && answer[at] != kEnd && answer[at] != kTruncated) {
        // For the bytes item, 4, 0, 42, 0, 0, 0 the length is 4 and the value 42. Only the low 8
        // bytes of a longer value are kept.
        const unsigned length = answer[at + 1] | (answer[at + 2] << 8);
        if (at + 3 + length > size) break;
        if (answer[at] == item) {
            std::uint64_t value = 0;
            for (unsigned i = 0; i < std::min(length, 8u); ++i)
                value |= std::uint64_t{answer[at + 3 + i]} << (8 * i);
            return static_cast<std::int64_t>(value);
        }
        at += 3 + length;
    }
    return std::nullopt;
}

} // namespace fbdriver
