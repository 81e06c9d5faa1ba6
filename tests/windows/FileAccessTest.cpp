// Who may read the password's file, on security descriptors built here from
// SDDL (Wine keeps no real access lists on its files): used or refused.
#include "ChildProcess.h"

#include "contabilizar-contado/WindowsFileAccess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>
// after windows.h, which it needs
#include <sddl.h>

#include <string>
#include <vector>

namespace {

std::string SidText(PSID sid) {
    LPSTR text = nullptr;
    if (!ConvertSidToStringSidA(sid, &text)) return {};
    std::string result = text;
    LocalFree(text);
    return result;
}

std::vector<std::string> OthersFor(const std::string& sddl, const std::vector<BYTE>& user) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        throw std::runtime_error("bad SDDL: " + sddl);
    std::vector<BYTE> copy = user;
    auto others = cli::OthersWithAccess(descriptor, copy.data());
    LocalFree(descriptor);
    return others;
}

TEST(PasswordFileAccess, OnlyTheUserSystemAndAdministratorsMayRead) {
    const std::vector<BYTE> user = cli::ProcessUserSid();
    ASSERT_FALSE(user.empty());
    const std::string me = SidText(const_cast<BYTE*>(user.data()));
    const std::string other = "S-1-5-21-1-2-3-1001";
    const struct {
        const char* name;
        std::string sddl;
        std::vector<std::string> others; // empty: the file is used
    } cases[] = {
        {"owner only", "O:" + me + "D:P(A;;FA;;;" + me + ")", {}},
        {"owner and Everyone reading", "O:" + me + "D:P(A;;FA;;;" + me + ")(A;;FR;;;WD)", {"Everyone"}},
        {"owner and Users reading", "O:" + me + "D:P(A;;FA;;;" + me + ")(A;;FR;;;BU)", {"Users"}},
        {"owner, Administrators and SYSTEM", "O:" + me + "D:P(A;;FA;;;" + me + ")(A;;FA;;;BA)(A;;FA;;;SY)", {}},
        // What a file in C:\ inherits: Users read, Authenticated Users change.
        {"the root folder's inheritance",
         "O:" + me + "D:AI(A;ID;FA;;;BA)(A;ID;FA;;;SY)(A;ID;0x1200a9;;;BU)(A;ID;0x1301bf;;;AU)",
         {"Users", "Authenticated Users"}},
        {"Everyone may write only", "O:" + me + "D:P(A;;FA;;;" + me + ")(A;;FW;;;WD)", {"Everyone"}},
        // Attributes and the list itself show nothing of the password.
        {"Everyone reads attributes", "O:" + me + "D:P(A;;FA;;;" + me + ")(A;;0x120080;;;WD)", {}},
        {"Everyone inherits it, only for new files", "O:" + me + "D:P(A;;FA;;;" + me + ")(A;OIIO;FR;;;WD)", {}},
        {"owned by Administrators, the user reads", "O:BAD:P(A;;FA;;;BA)(A;;FR;;;" + me + ")", {}},
        {"owned by another user", "O:" + other + "D:P(A;;FA;;;" + other + ")(A;;FR;;;" + me + ")", {other}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OthersFor(c.sddl, user), c.others);
    }
}

// No access list at all (a FAT drive's files): everyone may do anything.
TEST(PasswordFileAccess, NoAccessListLetsEveryoneIn) {
    std::vector<BYTE> user = cli::ProcessUserSid();
    ASSERT_FALSE(user.empty());
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorOwner(&descriptor, user.data(), FALSE));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE));
    EXPECT_EQ(cli::OthersWithAccess(&descriptor, user.data()), std::vector<std::string>{"Everyone"});
}

// The program itself, on a file whose access list is set here. Wine keeps
// what unix permissions can carry (the owner, Everyone) and drops the rest,
// so only those are tried end to end.
TEST(PasswordFileAccess, TheProgramRefusesAFileOthersMayRead) {
    const std::vector<BYTE> user = cli::ProcessUserSid();
    ASSERT_FALSE(user.empty());
    const std::string me = SidText(const_cast<BYTE*>(user.data()));
    testsupport::TempFolder folder;
    const std::string path = folder.Write("clave.txt", "secreta\r\n");
    const std::string program = wintest::ProgramFolder() + "\\contabilizar-contado.exe";
    const struct {
        const char* name;
        std::string dacl;
        std::string error;
    } cases[] = {
        {"owner only", "D:P(A;;FA;;;" + me + ")", "Unable to Load GDS32.DLL\n"},
        {"owner and Everyone reading", "D:P(A;;FA;;;" + me + ")(A;;FR;;;WD)",
         "El archivo de clave " + path + " lo pueden leer o escribir otros usuarios (permisos de Everyone): "
         "d\xC3\xA9jelo solo para su due\xC3\xB1o (icacls \"" + path +
         "\" /inheritance:r /grant:r \"%USERNAME%:F\").\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(c.dacl.c_str(), SDDL_REVISION_1,
                                                                         &descriptor, nullptr));
        const BOOL set = SetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor);
        LocalFree(descriptor);
        ASSERT_TRUE(set) << GetLastError();
        const auto run = wintest::Run(program, {"--servidor", "localhost:C:\\talvora.fdb", "--usuario", "SYSDBA",
                                                "--cia", "01", "--clave-archivo", path});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(wintest::Lf(run.err), c.error);
        EXPECT_EQ(run.err.find("secreta"), std::string::npos);
    }
}

} // namespace
