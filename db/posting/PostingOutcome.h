// What a posting that ended early says it left behind. It runs in one
// transaction: nothing is posted, unless the link went after the commit had
// been asked for; then only the database can tell (CommitQuestion).
#pragma once

#include "common/Exception.h"
#include "db/driver/DriverInterface.h"

#include <chrono>

namespace db {

inline constexpr const char* kNothingWasPosted = "No se contabiliz\xF3 nada.";
inline constexpr const char* kOutcomeUnknown =
    "Se perdi\xF3 la conexi\xF3n despu\xE9s de pedir la confirmaci\xF3n: la contabilizaci\xF3n "
    "puede haberse hecho o no. Compru\xE9" "belo antes de repetirla.";
inline constexpr const char* kPostedThenLinkLost =
    "Se perdi\xF3 la conexi\xF3n despu\xE9s de pedir la confirmaci\xF3n; el servidor confirma que "
    "la contabilizaci\xF3n se hizo.";

// A lost link after which the server said the commit was not made.
inline constexpr SQLResult kLinkLostNothingPosted = 335544721;  // isc_network_error

// How long the command line asks the server about a lost commit when no
// --limite bounds it.
inline constexpr std::chrono::seconds kCommitQuestionBound{15};

// The link went after the commit was asked for: the server must be asked.
inline bool OutcomeUnknown(const common::EDatabaseError& error) {
    return error.Code() == DBXERR_COMMITUNKNOWN;
}

} // namespace db
