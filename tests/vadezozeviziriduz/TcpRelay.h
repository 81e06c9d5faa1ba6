// A TCP relay in the test process, in front of the Firebird server: the test
// stops it to make the server stop answering (every relayed connection is cut)
// and starts it again on the same port, without touching the shared server.
// Frozen, it stops forwarding without closing anything, as a stalled link or a
// hung server: connections made meanwhile are accepted and never answered.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class TcpRelay {
public:
    TcpRelay(std::string targetHost, std::uint16_t targetPort);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    // Listens on 127.0.0.1, on the port of the first start from then on.
    void Start();
    // Stops listening and cuts every relayed connection.
    void Stop();
    // Stops forwarding, and forwards again; may come before Start.
    void Freeze();
    void Thaw();
    std::uint16_t Port() const { return port_; }

private:
    void Run(int listener, int wakeUp);

    std::string targetHost_;
    std::uint16_t targetPort_;
    std::uint16_t port_ = 0;
    void Tell(char command);

    int wakeUp_[2] = {-1, -1};
    bool frozenAtStart_ = false;
    std::thread thread_;
};
