#pragma once
// Loopback ports of the tests: a socket bound to a free one, a port that refuses connections, one kept for a test server
// to start on later, and one that takes connections and never answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace testsupport {

// A socket of `type` bound to loopback port `port` (0, as callers give it: a free one), listening with `backlog` unless
// it is 0, with address reuse when `reuse`; sets `port` to the port bound.
inline int bindLoopback(uint16_t& port, int backlog = 0, int type = SOCK_STREAM | SOCK_CLOEXEC, bool reuse = false) {
    const int fd = ::socket(AF_INET, type, 0);
    const int one = 1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || (reuse && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0) ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 || (backlog > 0 && ::listen(fd, backlog) != 0)) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot bind a loopback port");
    }
    port = ntohs(a.sin_port);
    return fd;
}

// A loopback port that refuses connections for as long as the object lives: a socket bound to it that
// does not listen. Closing a listener to get a free port is not enough when tests run in parallel:
// another process may bind the same number before the connect, and then the connect succeeds.
class RefusingPort {
public:
    RefusingPort() { fd_ = bindLoopback(port_); }
    // The port of a test server that was stopped, kept from any other listener while the server is away (let
    // go before a server starts on it again). Without address reuse no other socket can bind it; the closed
    // server's connections in TIME_WAIT may forbid that, and then reuse is the best left. Best effort: the
    // port is free again when neither bind took.
    explicit RefusingPort(uint16_t port) : port_(port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int reuse : {0, 1}) {
            fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd_ < 0) return;
            if (reuse) ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
            if (::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return;
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RefusingPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// A loopback port kept for a test server that starts on it later (the test servers bind with address reuse): until one
// listens there, and again once it stopped, connections are refused; no socket without address reuse binds it while
// the object lives, and the system does not hand it out for a free port.
class ReservedPort {
public:
    ReservedPort() { fd_ = bindLoopback(port_, 0, SOCK_STREAM | SOCK_CLOEXEC, true); }
    ~ReservedPort() { ::close(fd_); }
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;

    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// A loopback port that takes connections and the bytes sent on them and never answers, as a server that hangs does:
// on a port of its own, or on a reserved one (ReservedPort) whose server stopped.
class SilentPort {
public:
    explicit SilentPort(uint16_t port = 0) : port_(port) {
        listener_ = bindLoopback(port_, 16, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, true);
    }
    ~SilentPort() {
        for (int fd : taken_) ::close(fd);
        ::close(listener_);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    uint16_t port() const { return port_; }
    // The bytes received so far, over every connection (takes what came since the last call; never blocks).
    size_t received() {
        for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) taken_.push_back(fd);
        char buffer[4096];
        for (int fd : taken_)
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) received_ += size_t(n);
        return received_;
    }

private:
    int listener_ = -1;
    uint16_t port_ = 0;
    std::vector<int> taken_;
    size_t received_ = 0;
};

}  // namespace testsupport
