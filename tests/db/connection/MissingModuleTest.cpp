// Runs in a folder where libdbexpint.so is missing until the test puts the
// scripted module there: every attempt loads the module again by its name.
#include "LoadFailureTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

class ModuleBesideProgram {
public:
    ModuleBesideProgram() : path_(fs::read_symlink("/proc/self/exe").parent_path() / "libdbexpint.so") {
        fs::remove(path_);
    }
    ~ModuleBesideProgram() { fs::remove(path_); }
    void CopyFrom(const fs::path& module) { fs::copy_file(module, path_); }

private:
    fs::path path_;
};

TEST(MissingModule, EveryAttemptLoadsTheModuleAgain) {
    ModuleBesideProgram module;
    db::TSQLConnection connection("Talvora");
    db::ConfigureCompanyConnection(connection);
    connection.Params.SetValue("Database", "srv/datos/01/talvora.fdb");
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(OpenError(connection), "Unable to Load libdbexpint.so");
        EXPECT_FALSE(connection.Connected());
        EXPECT_EQ(connection.State(), db::csStateClosed);
        EXPECT_EQ(connection.LastErrorText(), "");
    }

    module.CopyFrom(SCRIPTED_DRIVER_PATH);
    EXPECT_EQ(OpenError(connection), "no error");
    EXPECT_TRUE(connection.Connected());
}
