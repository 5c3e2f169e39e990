// The trade socket thread's tunnel through a proxy, over loopback: the proxy answers the thread's HTTP
// CONNECT, SOCKS4A or SOCKS5 request (the first byte picks which, and whether credentials are sent) with the
// input, then the trade server's first bytes follow and the proxy closes. Whatever the answer, the thread
// opens the tunnel only on a complete success answer, and then hands on exactly the bytes after it: none of
// the answer is taken for trade data, and none of the trade data is swallowed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "trade/socket_thread.h"

namespace {

const std::string kTradeBytes = "\x01TRADE\x02";  // the server's first bytes through the tunnel

struct Listener {
    int fd = -1;
    uint16_t port = 0;
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd, 8) != 0) std::abort();
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    // A connection waiting within the time, or -1.
    int accept(int ms) const {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return -1;
        return ::accept(fd, nullptr, nullptr);
    }
};

struct Seen {
    std::mutex m;
    std::condition_variable cv;
    std::string data;
    bool ended = false;  // a status came: the attempt failed or the link closed
};

// Where the answer ends and whether it grants the tunnel, as the protocols define them; nothing when the
// answer is incomplete or refuses.
std::optional<size_t> grantedLength(uint8_t type, bool auth, const std::string& in) {
    auto at = [&](size_t i) { return i < in.size() ? uint8_t(in[i]) : -1; };
    if (type == 1) {
        const size_t end = in.find("\r\n\r\n");
        if (end == std::string::npos || end + 4 > 4095) return std::nullopt;
        if (in.rfind("HTTP/1.0 200", 0) != 0 && in.rfind("HTTP/1.1 200", 0) != 0) return std::nullopt;
        return end + 4;
    }
    if (type == 3) return at(0) == 0 && at(1) == 0x5A && in.size() >= 8 ? std::optional<size_t>(8) : std::nullopt;
    size_t pos = 2;
    if (at(0) != 5 || at(1) == 0xFF) return std::nullopt;
    if (at(1) == 2 && auth) {
        if (at(3) != 0) return std::nullopt;
        pos += 2;
    } else if (at(1) != 0) {
        return std::nullopt;
    }
    if (at(pos) != 5 || at(pos + 1) != 0) return std::nullopt;
    const int kind = at(pos + 3);
    const int rest = kind == 1 ? 6 : kind == 4 ? 18 : kind == 3 ? at(pos + 4) + 3 : -1;
    if (rest < 0 || in.size() < pos + 4 + size_t(rest)) return std::nullopt;
    return pos + 4 + size_t(rest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Listener proxy;
    static bool once = [] {
        WT_Timing t;
        t.waitMs = 5;
        t.retrySleepMs = 1;
        t.connectAttempts = 1;
        t.connectTimeoutS = 2;
        t.proxyAttempts = 1;
        t.proxyReplyTimeoutMs = 1000;
        WT_setTiming(t);
        return true;
    }();
    (void)once;
    if (size < 1) return 0;
    static const uint8_t types[] = {1, 3, 4};
    const uint8_t type = types[data[0] % 3];
    const bool auth = data[0] & 4;
    const std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);
    WT_setProxySource([type, auth] {
        WT_ProxyInfo p;
        p.host = "127.0.0.1";
        p.port = proxy.port;
        p.proxyType = type;
        p.needAuth = auth;
        p.user = "u";
        p.password = "p:w";
        return std::optional<WT_ProxyInfo>(p);
    });

    auto seen = std::make_shared<Seen>();
    const bool started = WT_InitialInstance(
        "trade.example", 7001,
        [seen](const uint8_t* d, uint32_t n) {
            std::lock_guard lk(seen->m);
            if (d)
                seen->data.append(reinterpret_cast<const char*>(d), n);
            else
                seen->ended = true;
            seen->cv.notify_all();
        },
        true);
    if (!started) std::abort();

    const int fd = proxy.accept(5000);
    if (fd >= 0) {
        const std::string sent = answer + kTradeBytes;
        (void)!::send(fd, sent.data(), sent.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        std::unique_lock lk(seen->m);
        seen->cv.wait_for(lk, std::chrono::seconds(5), [&] {
            return seen->ended || seen->data.size() >= sent.size() ||
                   (seen->data.size() >= kTradeBytes.size() &&
                    seen->data.compare(seen->data.size() - kTradeBytes.size(), kTradeBytes.size(), kTradeBytes) == 0);
        });
        if (!seen->data.empty()) {
            const auto granted = grantedLength(type, auth, sent);
            // Opened: the answer granted the tunnel, and what came after it is handed on as it was.
            if (!granted || seen->data != sent.substr(*granted)) std::abort();
        }
        lk.unlock();
        ::close(fd);
    }
    WT_EndInstance();
    // The thread ends before the next input (and before the process exits: the thread frees its block as it
    // ends, and so do the static destructors); what it left at the proxy is closed.
    for (;;) {
        for (int fd; (fd = proxy.accept(0)) >= 0;) ::close(fd);
        if (WT_getServerAddr().empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}
