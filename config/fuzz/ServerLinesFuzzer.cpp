// Any bytes as a server list file: the entries never hold a line end or a
// NUL, and there are never more of them than lines the bytes could make.
#include "config/ServerLines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto entries = config::SplitServerLines(bytes);
    std::size_t total = 0;
    for (const auto& entry : entries) {
        if (entry.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) std::abort();
        total += entry.size();
    }
    if (entries.size() > size || total > size) std::abort();
    return 0;
}
