#include "db/TDataSetProvider.h"

namespace db {
// Placeholder until the result path is built.
TDataSetProvider::TDataSetProvider(std::string name, TSQLQuery* dataSet)
    : Component(std::move(name)), DataSet(dataSet) {}
TDataSetProvider::~TDataSetProvider() = default;
} // namespace db
