/*
 * A commit-unknown result counts as a lost link, as does every code IsLinkLost accepts.
 */
#include "db/components/LostConnection.h"

#include "db/driver/LinkLost.h"

namespace db {

bool IsLostConnection(SQLResult code) {
    return code == DBXERR_COMMITUNKNOWN || IsLinkLost(code);
}

} // namespace db
