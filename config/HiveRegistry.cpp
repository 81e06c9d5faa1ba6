#include "config/HiveRegistry.h"

#include "common/TextRules.h"
#include "config/Hive.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace config {
namespace {

// The key's values as they were when it was opened.
class HiveKey : public RegistryKey {
public:
    explicit HiveKey(Hive::Values values) : values_(std::move(values)) {}

    std::optional<ValueInfo> QueryValue(const std::string& name) override {
        const auto* value = Find(name);
        if (!value) return std::nullopt;
        return ValueInfo{value->type, static_cast<std::uint32_t>(value->data.size())};
    }

    bool ReadValue(const std::string& name, std::string& buffer, RegType& type) override {
        const auto* value = Find(name);
        if (!value || value->data.size() > buffer.size()) return false;
        buffer = value->data;
        type = value->type;
        return true;
    }

private:
    const HiveValue* Find(const std::string& name) const {
        const auto it = values_.find(common::AnsiLowerCase(name));
        return it == values_.end() ? nullptr : &it->second;
    }

    Hive::Values values_;
};

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Read as it comes, not sized from the file: a file still growing past
    // the limit is caught too, and a small one costs only its own size.
    std::string bytes;
    char block[64 * 1024];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kLargestHiveFile) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

} // namespace

std::unique_ptr<RegistryKey> HiveRegistry::OpenLocalMachineKey(const std::string& path) {
    const auto bytes = ReadWholeFile(filePath_);
    if (!bytes) return nullptr;
    const Hive hive = Hive::Parse(*bytes);
    if (!hive.HasKey(path)) return nullptr;
    return std::make_unique<HiveKey>(hive.ValuesOf(path));
}

} // namespace config
