#pragma once
// An HTTP CONNECT proxy for tests: it tunnels to a loopback target, can demand Basic
// authentication (407 without it), and records every request it saw for assertions.
//
//     sim::ConnectProxy proxy;
//     uint16_t port = proxy.start({.user = "u", .password = "p"});
//     ...
//     for (const auto& r : proxy.seen()) ...
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct ConnectProxyOptions {
    uint16_t port = 0;       // 0: a free port
    std::string user;        // empty: no authentication asked
    std::string password;
};

struct ProxyRequest {
    std::string requestLine;  // "CONNECT 127.0.0.1:9001 HTTP/1.1"
    std::string method;
    std::string targetHost;
    uint16_t targetPort = 0;
    std::string version;  // "HTTP/1.0" or "HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;  // as sent, in order
    bool authorized = false;  // credentials matched (or none were asked)
    int status = 0;           // status answered: 200, 400, 403, 405, 407, 502
    std::string header(std::string_view name) const;  // first header of that name, any case; "" when absent
};

class ConnectProxy {
public:
    ConnectProxy();
    ~ConnectProxy();
    // Throws std::system_error when the port cannot be had.
    uint16_t start(const ConnectProxyOptions& options);
    void stop();

    // Thread-safe.
    std::vector<ProxyRequest> seen() const;
    uint64_t bytesToTarget() const;    // tunnelled client -> target
    uint64_t bytesFromTarget() const;  // tunnelled target -> client

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
