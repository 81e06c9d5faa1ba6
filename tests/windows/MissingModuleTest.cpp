// Runs in a folder without dbexpint.dll until the test copies the module in:
// every attempt loads the module again by its name.
#include "common/Exception.h"
#include "db/components/TSQLConnection.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path ProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return fs::path(std::string(path, length)).parent_path();
}

std::string OpenError(db::TSQLConnection& connection) {
    try {
        connection.Open();
    } catch (const common::EDatabaseError& error) {
        return error.Message();
    }
    return "no error";
}

class ModuleBesideProgram {
public:
    ModuleBesideProgram() : path_(ProgramFolder() / "dbexpint.dll") { fs::remove(path_); }
    ~ModuleBesideProgram() {
        std::error_code ignored; // still loaded: Windows keeps the file
        fs::remove(path_, ignored);
    }
    // The module built for the programs, one folder up.
    void CopyIn() { fs::copy_file(ProgramFolder().parent_path() / "dbexpint.dll", path_); }

private:
    fs::path path_;
};

TEST(MissingModule, EveryAttemptLoadsTheModuleAgain) {
    ModuleBesideProgram module;
    db::TSQLConnection connection("Talvora");
    db::ConfigureCompanyConnection(connection);
    connection.Params.SetValue("Database", "localhost:C:\\datos\\01\\talvora.fdb");
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(OpenError(connection), "Unable to Load dbexpint.dll");
        EXPECT_FALSE(connection.Connected());
        EXPECT_EQ(connection.State(), db::csStateClosed);
    }

    module.CopyIn();
    EXPECT_EQ(OpenError(connection), "Unable to Load GDS32.DLL");
}

} // namespace
