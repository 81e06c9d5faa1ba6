// Texts handed to the client library at attach time. The caller's texts are
// 8-bit Windows-1252; the Firebird client on Linux takes file names, user
// names and passwords in UTF-8 (as isql-fb sends them from a UTF-8 terminal),
// while the Windows client takes the ANSI bytes as they are.
#pragma once

#include <string>

namespace fbdriver {

#ifdef _WIN32
inline constexpr bool kClientTextIsUtf8 = false;
#else
inline constexpr bool kClientTextIsUtf8 = true;
#endif

// `ansi` as the client library takes it: in UTF-8 when it takes UTF-8 names
// (ClientLibrary::TakesUtf8Names), else as it is; null gives an empty text.
std::string ClientText(const char* ansi, bool utf8);

// While it lives, this thread tells the client library that the system's
// file names are UTF-8, as they are here: the client converts a UTF-8 file
// name to the character set of the thread's locale, and a program started
// without a locale (cron, env -i) would have it as ASCII. Does nothing on
// Windows.
class Utf8SystemNames {
public:
    Utf8SystemNames();
    ~Utf8SystemNames();
    Utf8SystemNames(const Utf8SystemNames&) = delete;
    Utf8SystemNames& operator=(const Utf8SystemNames&) = delete;

private:
    void* utf8_ = nullptr;      // locale_t, opaque here
    void* previous_ = nullptr;  // locale_t
};

// A message of the client library or the server back in the caller's 8-bit
// text: Firebird 3 and later send a connection of character set NONE the
// server's texts in UTF-8, and this client takes file names in UTF-8; older
// servers and raw bytes are not UTF-8 and stay as they are.
std::string TextFromClient(std::string message);

} // namespace fbdriver
