// The control of the scripted driver module: which calls it answers with which
// result code and message, and the log of every call it received, one line a
// call ("connection.connect(\"db\", \"user\", \"password\")").
#pragma once

#include "db/driver/DriverInterface.h"

#include <map>
#include <string>
#include <vector>

namespace scripted {

struct Answer {
    db::SQLResult code = db::SQL_SUCCESS;
    std::string message;  // the failed object's message; empty: it has none
};

struct Script {
    // Keyed by the call's name without its object: "getSQLDriverINTERBASE",
    // "getSQLConnection", "connect", "getSQLMetaData", "getSQLCommand",
    // "prepare", "execute", "getErrorMessageLen", "getErrorMessage". Calls
    // without an answer succeed; a cursor has no rows.
    std::map<std::string, Answer> answers;
    std::int32_t maxActiveComm = 0;

    std::vector<std::string> calls;
    int liveObjects = 0;  // created and not yet released

    void Reset() { *this = Script(); }
};

} // namespace scripted

// The client library the connection names to the driver module: a literal, so
// that tables of expected texts can be joined with it.
#ifdef _WIN32
#define SCRIPTED_VENDOR_LIB "GDS32.DLL"
#else
#define SCRIPTED_VENDOR_LIB "libfbclient.so.2"
#endif

// Resolved by the tests with dlsym (GetProcAddress) on the loaded module.
extern "C" scripted::Script* scriptedDriverScript();
inline constexpr const char* kScriptFunc = "scriptedDriverScript";
