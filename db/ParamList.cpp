#include "db/ParamList.h"

namespace db {
// Placeholder until the parameter-list rules are built.
std::string ParamList::Values(std::string_view) const { return {}; }
void ParamList::SetValue(std::string_view, std::string_view) {}
} // namespace db
