/*
 * Runs a loopback TCP relay on a background thread that copies bytes between each accepted client
 * and a fresh connection to the target server. Start opens the listener and a pipe. Run then loops
 * on poll over the pipe, the listener and two sockets per link. The test thread steers the loop in
 * two ways: one-character commands written to the pipe ('s' stop, 'f' freeze, 't' thaw, 'a'
 * withhold answers), and atomics that are read only when a link is accepted. Each link keeps its
 * own first-answer delay, count of answers left and whether requests still pass once it stalls.
 * Stop writes 's' and joins the thread, which closes every socket on its way out.
 */
#include "tests/support/TcpRelay.h"

#include "tests/support/TestSettings.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int Listen(std::uint16_t& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 8) != 0) {
        close(fd);
        throw std::runtime_error("the relay cannot listen");
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Tries each resolved address in turn until one connects; returns -1 when resolution fails or
// every address refuses.
int ConnectTo(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* at = found; at && fd < 0; at = at->ai_next) {
        fd = socket(at->ai_family, at->ai_socktype, at->ai_protocol);
        if (fd >= 0 && connect(fd, at->ai_addr, at->ai_addrlen) != 0) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

// Copies what `from` has to `to`; false when either side is done.
bool Pump(int from, int to) {
    // A single read of up to 16 KiB; the write loop goes on because write may take only part of
    // it. A read of 0 (peer closed) or an error ends the link.
    char buffer[16384];
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got <= 0)
        return false;
    for (ssize_t sent = 0; sent < got;) {
        const ssize_t n = write(to, buffer + sent, static_cast<std::size_t>(got - sent));
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

} // namespace

TcpRelay TcpRelay::InFrontOfTestServer() {
    const testsupport::ServerAddress server = testsupport::TestServerAddress();
    return TcpRelay(server.host, server.port);
}

TcpRelay::TcpRelay(std::string targetHost, std::uint16_t targetPort)
    : targetHost_(std::move(targetHost)), targetPort_(targetPort) {}

TcpRelay::~TcpRelay() {
    Stop();
}

// Starting while the thread runs does nothing.
void TcpRelay::Start() {
    if (thread_.joinable())
        return;
    const int listener = Listen(port_);
    if (pipe(wakeUp_) != 0) {
        close(listener);
        throw std::runtime_error("the relay cannot make its pipe");
    }
    // The thread gets its own copies of the listener and of the pipe's read end.
    thread_ = std::thread([this, listener, wakeUp = wakeUp_[0]] { Run(listener, wakeUp); });
}

void TcpRelay::Tell(char command) {
    (void)!write(wakeUp_[1], &command, 1);
}

// Before Start the flag only sets the state the loop begins in.
void TcpRelay::Freeze() {
    if (thread_.joinable())
        Tell('f');
    else
        frozenAtStart_ = true;
}

void TcpRelay::Thaw() {
    if (thread_.joinable())
        Tell('t');
    else
        frozenAtStart_ = false;
}

void TcpRelay::Stop() {
    if (!thread_.joinable())
        return;
    Tell('s');
    thread_.join();
    close(wakeUp_[0]);
    close(wakeUp_[1]);
}

void TcpRelay::Run(int listener, int wakeUp) {
    using Clock = std::chrono::steady_clock;
    struct Link {
        int client;
        int server;
        std::chrono::milliseconds delay; // of the server's first answer
        std::optional<Clock::time_point> heldUntil;
        bool answered = false;
        int answersLeft = -1; // -1: no end
        bool requestsPass = false; // once stalled, the client's requests still reach the server
        bool Held(Clock::time_point now) const { return heldUntil && now < *heldUntil; }
        bool Stalled() const { return answersLeft == 0; }
    };
    std::vector<Link> links;
    std::vector<int> unanswered; // accepted while frozen
    // Poll slots: 0 is the pipe, 1 the listener, and link i uses 2 + 2i for the client and 3 + 2i
    // for the server, as read back below.
    bool frozen = frozenAtStart_;
    for (;;) {
        const Clock::time_point now = Clock::now();
        std::vector<pollfd> fds{{wakeUp, POLLIN, 0}, {listener, POLLIN, 0}};
        // -1 blocks; a held link sets the wait to its remaining hold, rounded up so poll never
        // wakes just short of it: 2.3 ms left gives 3.
        int timeout = -1;
        // Frozen, nothing is read: the bytes wait in the sockets' buffers;
        // so does a first answer held back.
        for (const Link& link : links) {
            fds.push_back({link.client,
                           static_cast<short>(frozen || (link.Stalled() && !link.requestsPass) ? 0 : POLLIN),
                           0});
            fds.push_back({link.server,
                           static_cast<short>(frozen || link.Stalled() || link.Held(now) ? 0 : POLLIN),
                           0});
            if (link.Held(now)) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(*link.heldUntil - now);
                timeout = timeout < 0 ? static_cast<int>(left.count())
                                      : std::min(timeout, static_cast<int>(left.count()));
            }
        }
        // A failed poll, such as one interrupted by a signal, just starts the round again.
        if (poll(fds.data(), fds.size(), timeout) < 0)
            continue;
        // A command is handled on its own; sockets that were also ready wait for the next round.
        // If the read fails, the default 's' stops the loop.
        if (fds[0].revents) {
            char command = 's';
            (void)!read(wakeUp, &command, 1);
            if (command == 's')
                break;
            // Every open link stalls at once, but its client side stays polled, so requests still
            // reach the server; links accepted later take their settings from the atomics.
            if (command == 'a') {
                for (Link& link : links) {
                    link.answersLeft = 0;
                    link.requestsPass = true;
                }
                continue;
            }
            frozen = command == 'f';
            continue;
        }
        // While frozen a new client is accepted but no server connection is made; it sits in
        // `unanswered`, receiving nothing, until the relay stops.
        if (frozen && (fds[1].revents & POLLIN)) {
            const int client = accept(listener, nullptr, nullptr);
            if (client >= 0) {
                ++linksAccepted_;
                unanswered.push_back(client);
            }
            continue;
        }
        std::vector<Link> open;
        for (std::size_t i = 0; i < links.size(); ++i) {
            Link& link = links[i];
            const short fromClient = fds[2 + 2 * i].revents;
            const short fromServer = fds[3 + 2 * i].revents;
            bool alive = true;
            if (fromClient)
                alive = Pump(link.client, link.server);
            // The first answer on a delayed link only starts the hold; the bytes stay in the
            // socket and the server side is left out of poll until the hold ends. Because
            // heldUntil is then set, the next readiness goes to the pump.
            if (alive && fromServer && !link.answered && !link.heldUntil &&
                link.delay.count() > 0) {
                link.heldUntil = Clock::now() + link.delay; // the answer waits in the socket
            } else if (alive && fromServer) {
                alive = Pump(link.server, link.client);
                ++answersRelayed_;
                link.answered = true;
                // -1 never counts down. With StallAfterAnswers(2), answersLeft goes 2, 1, 0, and
                // at 0 the server side is no longer polled.
                if (link.answersLeft > 0)
                    --link.answersLeft;
            }
            if (alive) {
                open.push_back(link);
            } else {
                close(link.client);
                close(link.server);
            }
        }
        // The target connection is made right away; if it fails, the client is closed at once.
        if (fds[1].revents & POLLIN) {
            const int client = accept(listener, nullptr, nullptr);
            const int server = client >= 0 ? ConnectTo(targetHost_, targetPort_) : -1;
            if (server >= 0) {
                ++linksAccepted_;
                int stallAfter = -1;
                // stallLinks_ -1 stalls every new link, and n > 0 stalls the next n. With
                // StallAfterAnswers(3, 1) the first link gets answersLeft 3, the counter drops to
                // 0, and later links get -1 and never stall.
                if (stallLinks_ != 0) {
                    stallAfter = stallAfter_.load();
                    if (stallLinks_ > 0) --stallLinks_;
                }
                open.push_back({client, server, firstAnswerDelay_.load(), std::nullopt, false,
                                stallAfter, requestsPass_.load()});
            } else if (client >= 0) {
                close(client);
            }
        }
        // Links that died are already closed and left out of the new list; a link accepted this
        // round is first polled in the next one.
        links = std::move(open);
    }
    // Cut every connection at once, as a server that went away.
    for (const int client : unanswered) {
        shutdown(client, SHUT_RDWR);
        close(client);
    }
    for (const Link& link : links) {
        shutdown(link.client, SHUT_RDWR);
        close(link.client);
        close(link.server);
    }
    close(listener);
}
