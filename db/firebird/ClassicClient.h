// The client calls on the classic API (ibase.h) that every InterBase and
// Firebird client exports, for a client without the master interface.
// Functions of newer clients are used when present: fb_cancel_operation
// (2.5; without it a running call cannot be stopped), fb_interpret (2.0;
// else isc_interprete) and the client version (1.5; UTF-8 names from 2.5).
#pragma once

#include "db/firebird/ClientLibrary.h"

namespace fbdriver {

namespace ClassicClient {
// Null when the library lacks a function the driver cannot do without.
std::shared_ptr<ClientLibrary> Load(void* library, EntryFinder find);
} // namespace ClassicClient

} // namespace fbdriver
