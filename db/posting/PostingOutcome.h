// What a posting that ended early says it left behind. It runs in one
// transaction: nothing is posted, unless the link went after the commit had
// been asked for; then only the database can tell.
#pragma once

namespace db {

inline constexpr const char* kNothingWasPosted = "No se contabiliz\xF3 nada.";
inline constexpr const char* kOutcomeUnknown =
    "Se perdi\xF3 la conexi\xF3n despu\xE9s de pedir la confirmaci\xF3n: la contabilizaci\xF3n "
    "puede haberse hecho o no. Compru\xE9" "belo antes de repetirla.";

} // namespace db
