/*
 * Gives the connection its name and reports it connected only in state csStateOpen. Asking to
 * connect, or calling RaiseError, always throws EDatabaseError. Dataset registration, the
 * hourglass hook and the company setup take their arguments and do nothing.
 */
#include "db/TSQLConnection.h"

#include "common/Exception.h"

namespace db {
// Placeholder until the connect sequence is built.
void SetHourGlassHook(HourGlassHook) {}
TSQLConnection::TSQLConnection(std::string name) : Name(std::move(name)) {}
TSQLConnection::~TSQLConnection() = default;
bool TSQLConnection::Connected() const { return state_ == csStateOpen; }
void TSQLConnection::SetConnected(bool value) {
    // Setting false does nothing, so state_ never changes here.
    if (value) throw common::EDatabaseError("not built yet");
}
void TSQLConnection::RegisterDataSet(TSQLQuery*) {}
void TSQLConnection::UnregisterDataSet(TSQLQuery*) {}
void TSQLConnection::RaiseError(SQLResult, ISQLErrorSource*) {
    throw common::EDatabaseError("not built yet");
}
void ConfigureCompanyConnection(TSQLConnection&) {}
} // namespace db
