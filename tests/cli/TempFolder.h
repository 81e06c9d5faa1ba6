// A folder for one test's files (a registry hive, a server list), removed at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace testprocess {

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/talvora-cli-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string file = path_ + "/" + name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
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

} // namespace testprocess
