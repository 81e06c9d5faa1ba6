// The vendor's client library, loaded by name at run time, reached through
// the master interface when it offers one (Firebird 3 and later) and through
// the classic API otherwise; TALVORA_CLIENT_API=classic picks the classic API
// on any client. The library is never unloaded: its own threads and exit
// handlers do not survive a dlclose.
#pragma once

#include "db/firebird/ClientCalls.h"

#include <memory>
#include <string>

namespace fbdriver {

// Finds an entry point of the loaded library by name; null when it has none.
using EntryFinder = void (*(*)(void* library, const char* name))();

class ClientLibrary {
public:
    // Null when the library cannot be loaded or offers neither API.
    static std::shared_ptr<ClientLibrary> Load(const std::string& name);
    virtual ~ClientLibrary() = default;

    // Throws ClientError.
    virtual std::unique_ptr<ClientAttachment> Attach(const std::string& database,
                                                     const ParameterBlock& dpb) const = 0;
    // The client's text of a status made of this one code.
    virtual std::string TextOf(db::SQLResult code) const = 0;
    // Firebird 4's types cannot be described (NewerTypes.h).
    virtual bool PredatesNewerTypes() const = 0;
    // Takes file names, users and passwords in UTF-8 (isc_dpb_utf8_filename).
    virtual bool TakesUtf8Names() const = 0;
    // Can ask the server to stop a running call (fb_cancel_operation).
    virtual bool CanCancel() const = 0;
};

} // namespace fbdriver
