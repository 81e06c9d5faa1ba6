// A company connection whose "libdbexpint.so" ("dbexpint.dll" on Windows) is
// the scripted driver module beside the test program, and the script that
// module answers from.
#pragma once

#include "Script.h"
#include "common/Exception.h"
#include "db/components/TSQLConnection.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ScriptedConnection : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        HMODULE module = LoadLibraryA("dbexpint.dll");
        ASSERT_NE(module, nullptr) << "error " << GetLastError();
        auto scriptFunc = reinterpret_cast<scripted::Script* (*)()>(
            reinterpret_cast<void*>(GetProcAddress(module, kScriptFunc)));
#else
        void* module = dlopen("libdbexpint.so", RTLD_NOW);
        ASSERT_NE(module, nullptr) << dlerror();
        auto scriptFunc = reinterpret_cast<scripted::Script* (*)()>(dlsym(module, kScriptFunc));
#endif
        ASSERT_NE(scriptFunc, nullptr) << "libdbexpint.so here is not the scripted module";
        script = scriptFunc();
        // A fresh connection each time: its last error text lives as long as it.
        connection.reset();
        script->Reset();
        hourGlass.clear();
        connection = std::make_unique<db::TSQLConnection>("Talvora");
        db::ConfigureCompanyConnection(*connection);
        // As the window writes them.
        connection->Params.SetValue("Database", " localhost:/srv/talvora /datos/01/talvora.fdb\t");
        connection->Params.SetValue("User_Name", " ana ");
        connection->Params.SetValue("password", " p=w ");
        db::SetHourGlassHook([this](bool busy) { hourGlass.push_back(busy); });
    }

    void TearDown() override {
        connection.reset();
        db::SetHourGlassHook(nullptr);
    }

    // The message of the error that Open raises, or "no error".
    std::string OpenError() {
        try {
            connection->Open();
        } catch (const common::EDatabaseError& error) {
            return error.Message();
        }
        return "no error";
    }

    scripted::Script* script = nullptr;
    std::unique_ptr<db::TSQLConnection> connection;
    std::vector<bool> hourGlass;
};
