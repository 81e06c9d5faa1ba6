/*
 * Converts the caller's 8-bit texts for the client library and back. On systems other than Windows
 * it also sets the calling thread's character-type locale to C.UTF-8 for a scope.
 */
#include "db/firebird/ClientText.h"

#include "common/AnsiText.h"

#ifndef _WIN32
#include <locale.h>
#endif

namespace fbdriver {

std::string ClientText(const char* ansi, bool utf8) {
    if (!ansi) return {};
    if (utf8) return common::ansiToUtf8(ansi);
    return ansi;
}

#ifdef _WIN32

Utf8SystemNames::Utf8SystemNames() = default;
Utf8SystemNames::~Utf8SystemNames() = default;

#else

Utf8SystemNames::Utf8SystemNames() {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!utf8) return;  // no such locale: the process's own stays
    utf8_ = utf8;
    // uselocale changes only this thread; the locale it replaces is kept so the destructor can
    // restore it before freeing the UTF-8 one.
    previous_ = uselocale(utf8);
}

Utf8SystemNames::~Utf8SystemNames() {
    if (!utf8_) return;
    uselocale(static_cast<locale_t>(previous_));
    freelocale(static_cast<locale_t>(utf8_));
}

#endif

std::string TextFromClient(std::string message) {
    return common::utf8OrAnsiToAnsi(message);
}

} // namespace fbdriver
