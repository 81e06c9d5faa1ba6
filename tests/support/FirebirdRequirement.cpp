/*
 * Decides once per process why the Firebird tests cannot run, checking in order: the client
 * library loads, the server address is known, its port accepts a TCP connection, and a SYSDBA
 * password is found. The first failed check gives the reason text; an empty string means all of
 * them passed.
 */
#include "tests/support/FirebirdRequirement.h"

#include <dlfcn.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <fcntl.h>

namespace testsupport {
namespace {

// True when a TCP connection to host:port opens within two seconds.
bool PortAnswers(const std::string& host, const std::string& port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
    bool answered = false;
    // Tries each resolved address until one accepts.
    for (addrinfo* at = found; at && !answered; at = at->ai_next) {
        // Non-blocking, so connect returns EINPROGRESS instead of waiting on the system's own
        // timeout.
        const int fd = socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK, at->ai_protocol);
        if (fd < 0) continue;
        if (connect(fd, at->ai_addr, at->ai_addrlen) == 0) {
            answered = true;
        } else if (errno == EINPROGRESS) {
            pollfd wait{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            // Writable within 2000 ms only means the attempt ended; SO_ERROR of 0 confirms it
            // succeeded.
            answered = poll(&wait, 1, 2000) == 1 &&
                       getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        close(fd);
    }
    freeaddrinfo(found);
    return answered;
}

std::string FindReason() {
    // Loaded only to see that it exists, then closed again.
    if (void* client = dlopen("libfbclient.so.2", RTLD_NOW)) {
        dlclose(client);
    } else {
        return "Firebird client library libfbclient.so.2 not found";
    }
    ServerAddress server;
    try {
        server = TestServerAddress();
    } catch (const std::exception& error) {
        return error.what();
    }
    if (!PortAnswers(server.host, std::to_string(server.port)))
        return "Firebird server not answering at " + server.host + ":" +
               std::to_string(server.port) + " (start it with scripts/start-firebird.sh)";
    if (DbaCredentials().password.empty())
        return "no SYSDBA password: /etc/firebird/4.0 and 3.0/SYSDBA.password unreadable "
               "and TALVORA_TEST_DBA_PASSWORD unset";
    return {};
}

} // namespace

std::string FirebirdUnavailableReason() {
    // Computed on the first call only; later calls return the same reason even if the server has
    // started since.
    static const std::string reason = FindReason();
    return reason;
}

} // namespace testsupport
