// The vendor's client library, loaded by name at run time. Only
// fb_get_master_interface is resolved; everything else is reached through
// the master interface. The library is never unloaded: its own threads and
// exit handlers do not survive a dlclose.
#pragma once

#include <firebird/Interface.h>

#include <memory>
#include <string>

namespace fbdriver {

class ClientLibrary {
public:
    // Null when the library cannot be loaded or lacks the master interface.
    static std::shared_ptr<ClientLibrary> Load(const std::string& name);
    ~ClientLibrary();
    ClientLibrary(const ClientLibrary&) = delete;
    ClientLibrary& operator=(const ClientLibrary&) = delete;

    Firebird::IMaster* master() const { return master_; }
    Firebird::IUtil* util() const { return util_; }
    Firebird::IProvider* provider() const { return provider_; }

private:
    explicit ClientLibrary(Firebird::IMaster* master);

    Firebird::IMaster* master_;
    Firebird::IUtil* util_;
    Firebird::IProvider* provider_;
};

} // namespace fbdriver
