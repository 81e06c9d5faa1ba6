// Reading an info answer (isc_transaction_info, isc_dsql_sql_info and their
// master-interface twins): clusters of item, 2-byte length, value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace fbdriver {

// The little-endian integer of `item` in the answer; none when it is absent.
std::optional<std::int64_t> InfoInteger(const unsigned char* answer, std::size_t size,
                                        unsigned char item);

} // namespace fbdriver
