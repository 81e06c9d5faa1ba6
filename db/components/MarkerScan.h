// Finds the parameter markers (":name") of a statement text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {

// The names of the markers, left to right. The three quote characters ' " `
// are not told apart: each one flips between inside and outside quoted text.
// A colon outside quotes not followed by another colon starts a marker whose
// name runs to the first blank , ; ) CR or LF outside quotes; "::" is none.
std::vector<std::string> ScanParamMarkers(std::string_view text);

} // namespace db
