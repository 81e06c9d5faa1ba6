// A TCP relay in the test process, in front of the Firebird server: the test
// stops it to make the server stop answering (every relayed connection is cut)
// and starts it again on the same port, without touching the shared server.
// Frozen, it stops forwarding without closing anything, as a stalled link or a
// hung server: connections made meanwhile are accepted and never answered.
// It can also hold the server's first answer on each link, as a slow network,
// or stall each link after some of the server's answers, leaving it open: a
// link that dies in the middle of the login.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

class TcpRelay {
public:
    TcpRelay(std::string targetHost, std::uint16_t targetPort);
    // In front of the server the tests are given (TALVORA_TEST_SERVER).
    static TcpRelay InFrontOfTestServer();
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
    // The links open now pass no more answers, but still the requests (a
    // reply lost on the way back); links made later work.
    void WithholdAnswersNow() { Tell('a'); }
    // Holds the server's first answer on each link made from now on this long.
    void DelayFirstAnswer(std::chrono::milliseconds delay) { firstAnswerDelay_ = delay; }
    // Each link made from now on forwards only its first `answers` reads from
    // the server (each an answer of this request-and-answer protocol), then
    // nothing either way; with `links` >= 0 only that many of them stall, the
    // later ones forward everything (a link that goes, and a new one that works).
    void StallAfterAnswers(int answers, int links = -1) {
        stallLinks_ = links;
        stallAfter_ = answers;
        requestsPass_ = false;
    }
    // The same, but only the server's answers stop: the requests still reach
    // it (an answer lost on the way back, the commit's say).
    void WithholdAnswersAfter(int answers, int links = -1) {
        StallAfterAnswers(answers, links);
        requestsPass_ = true;
    }
    // Links accepted since the relay was made, frozen or not.
    int LinksAccepted() const { return linksAccepted_; }
    // Reads from the server passed on, on every link (each an answer).
    int AnswersRelayed() const { return answersRelayed_; }
    std::uint16_t Port() const { return port_; }
    // A server entry that reaches `folder` on the server through the relay.
    std::string ServerEntry(const std::string& folder) const {
        return "127.0.0.1/" + std::to_string(port_) + ":" + folder;
    }

private:
    void Run(int listener, int wakeUp);

    std::string targetHost_;
    std::uint16_t targetPort_;
    std::uint16_t port_ = 0;
    void Tell(char command);

    int wakeUp_[2] = {-1, -1};
    bool frozenAtStart_ = false;
    std::atomic<std::chrono::milliseconds> firstAnswerDelay_{std::chrono::milliseconds(0)};
    std::atomic<int> linksAccepted_{0};
    std::atomic<int> answersRelayed_{0};
    std::atomic<int> stallAfter_{-1};  // -1: never
    std::atomic<int> stallLinks_{-1};  // links left to stall, -1: every one
    std::atomic<bool> requestsPass_{false};
    std::thread thread_;
};
