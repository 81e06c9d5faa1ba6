// The client calls on the master interface (Firebird 3 and later).
#pragma once

#include "db/firebird/ClientLibrary.h"

namespace fbdriver {

namespace MasterClient {
// Null when the library has no fb_get_master_interface.
std::shared_ptr<ClientLibrary> Load(void* library, EntryFinder find);
} // namespace MasterClient

} // namespace fbdriver
