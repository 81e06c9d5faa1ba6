// A folder for one test's files (a registry hive, a server list), removed at
// the end with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testsupport {

class TempFolder {
public:
    TempFolder() {
#ifdef _WIN32
        // No mkdtemp: a random name, created only if it is new.
        std::random_device random;
        for (int attempt = 0; path_.empty(); ++attempt) {
            if (attempt == 100) throw std::runtime_error("cannot create a temporary folder");
            const auto candidate = std::filesystem::temp_directory_path() /
                                   ("talvora-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) path_ = candidate.string();
        }
#else
        std::string pattern =
            (std::filesystem::temp_directory_path() / "talvora-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
#endif
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

    // Writes `bytes` exactly as given to `name` in the folder; returns its path.
    std::string Write(const std::string& name, std::string_view bytes) const {
        const std::filesystem::path file = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + file.string());
        return file.string();
    }

    // A hive whose installation directory is this folder, and SERVIDORES.cfg
    // in it with `servers` (each line ended by CR LF). Returns the hive's path.
    std::string WriteInstallation(const std::string& servers) const {
        Write("SERVIDORES.cfg", servers);
        return Write("registry.reg",
                     "Windows Registry Editor Version 5.00\r\n\r\n"
                     "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018]\r\n"
                     "\"Directorio\"=\"" + path_ + "\"\r\n");
    }

private:
    std::string path_;
};

} // namespace testsupport
