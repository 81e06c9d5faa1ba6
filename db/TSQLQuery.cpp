#include "db/TSQLQuery.h"

#include "common/Exception.h"

namespace db {
// Placeholder until the result path is built.
TSQLQuery::TSQLQuery(std::string name, TSQLConnection* connection)
    : Component(std::move(name)), SQLConnection(connection) {}
TSQLQuery::~TSQLQuery() = default;
void TSQLQuery::SetSQLText(const std::string& text) { sql_ = text; }
void TSQLQuery::Open() { throw common::EDatabaseError("not built yet"); }
void TSQLQuery::Close() {}
} // namespace db
