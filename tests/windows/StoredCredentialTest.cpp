// The generic credential talvora-clave of the Credential Manager, as
// cmdkey /generic:talvora-clave stores it, found by name under Wine: by the
// code that reads it and by contabilizar-contado.exe when nothing else gives a
// password.
#include "ChildProcess.h"

#include "common/Exception.h"
#include "contabilizar-contado/StoredCredential.h"

#include <gtest/gtest.h>

#include <windows.h>
// after windows.h, which it needs
#include <wincred.h>

#include <string>
#include <vector>

namespace {

class StoredCredential : public ::testing::Test {
protected:
    StoredCredential() { Remove(); }
    ~StoredCredential() override { Remove(); }

    static void Remove() { CredDeleteW(L"talvora-clave", CRED_TYPE_GENERIC, 0); }

    // As cmdkey stores it: the password in UTF-16, without its terminator.
    static void Store(const wchar_t* name, const std::wstring& password) {
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = const_cast<wchar_t*>(name);
        credential.UserName = const_cast<wchar_t*>(L"contador");
        credential.CredentialBlobSize = static_cast<DWORD>(password.size() * sizeof(wchar_t));
        credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<wchar_t*>(password.data()));
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        ASSERT_TRUE(CredWriteW(&credential, 0)) << GetLastError();
    }
};

TEST_F(StoredCredential, FoundByNameAsEightBitText) {
    EXPECT_EQ(cli::StoredPassword(), std::nullopt);
    Store(L"talvora-clave-otra", L"no");
    EXPECT_EQ(cli::StoredPassword(), std::nullopt);
    CredDeleteW(L"talvora-clave-otra", CRED_TYPE_GENERIC, 0);
    Store(L"talvora-clave", L"contrase\u00F1a \u20AC");
    EXPECT_EQ(cli::StoredPassword(), std::string("contrase\xF1" "a \x80"));
    Store(L"talvora-clave", L"");
    EXPECT_THROW(cli::StoredPassword(), common::Exception);
}

// Without a console nobody could type: the run stops, naming where a
// password may come from; with the credential it goes on to the connection.
TEST_F(StoredCredential, TheProgramUsesItWhenNothingElseGivesAPassword) {
    const std::string program = wintest::ProgramFolder() + "\\contabilizar-contado.exe";
    const std::vector<std::string> arguments = {
        "--servidor", "localhost:C:\\datos\\01\\talvora.fdb", "--usuario", "SYSDBA", "--cia", "01"};
    const auto missing = wintest::Run(program, arguments, {{"TALVORA_CLAVE", ""}});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(wintest::Lf(missing.err),
              "Falta la clave: d\xC3\xA9la con --clave-archivo, en la variable TALVORA_CLAVE, en la "
              "credencial talvora-clave del Administrador de credenciales de Windows (cmdkey "
              "/generic:talvora-clave) o ejecute el programa en una terminal.\n");
    Store(L"talvora-clave", L"clave");
    const auto stored = wintest::Run(program, arguments, {{"TALVORA_CLAVE", ""}});
    EXPECT_EQ(stored.exitCode, 2);
    EXPECT_EQ(wintest::Lf(stored.err), "Unable to Load GDS32.DLL\n");
}

} // namespace
