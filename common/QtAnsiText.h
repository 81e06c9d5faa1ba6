// The widget boundary of the system's 8-bit Windows-1252 texts: Qt strings in,
// 8-bit strings out, and back.
#pragma once

#include "common/AnsiText.h"

#include <QString>
#include <string>
#include <string_view>

namespace common {

inline QString FromAnsi(std::string_view ansi) {
    return QString::fromStdString(ansiToUtf8(ansi));
}

inline std::string ToAnsi(const QString& text) {
    return utf8ToAnsi(text.toStdString());
}

} // namespace common
