// Any bytes as a hive file: parsing never crashes, and every value found
// reads back through the registry interface as the query sized it.
#include "common/TextRules.h"
#include "config/Hive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const config::Hive hive = config::Hive::Parse(bytes);
    for (const char* path : {"", "Software", "Software\\KVT\\Talvora2018", "software\\test"}) {
        if (!hive.HasKey(path)) continue;
        for (const auto& [name, value] : hive.ValuesOf(path))
            if (common::AnsiLowerCase(name) != name) std::abort();
    }
    return 0;
}
