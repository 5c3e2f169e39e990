#pragma once
// Helpers of the trade tests: a scratch Documents folder, a fresh engine, observers that record what
// they hear, and a scripted loopback trade peer whose packets are made and read with zlib and
// OpenSSL only, never with the client's own packet code.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/scratch.h"
#include "common/send_request.h"
#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "foundation/user_defaults.h"
#include "trade/TradeDataEngine.h"
#include "trade/socket_thread.h"

// A confirmed stock order (11116).
inline const WTConfirmedFunctions kConfirmedOrder = WTConfirmedFunctionsForTests::of({11116});

namespace tt {

using Bytes = std::vector<uint8_t>;
using Key = std::array<uint8_t, 16>;

inline std::filesystem::path scratchFolder() { return testsupport::scratchFolder("trade"); }

inline void putLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline uint32_t getLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline Bytes aes(const Key& key, const Bytes& in, bool encrypt) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(in.size() + 16);
    int n = 0, m = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), int(in.size()));
    EVP_CipherFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(size_t(n + m));
    return out;
}

inline void md5(const uint8_t* data, size_t n, uint8_t out[16]) {
    EVP_Digest(data, n, out, nullptr, EVP_md5(), nullptr);
}

inline Bytes zip(const std::string& s) {
    uLongf n = compressBound(uLong(s.size()));
    Bytes out(n);
    compress(out.data(), &n, reinterpret_cast<const Bytef*>(s.data()), uLong(s.size()));
    out.resize(n);
    return out;
}

// An outer packet as the server sends it.
inline Bytes outer(uint8_t type, int32_t cookie, const Bytes& body, bool compress = false) {
    Bytes wire = compress ? zip(std::string(body.begin(), body.end())) : body;
    Bytes p(22 + wire.size(), 0);
    p[4] = compress ? 1 : 0;
    p[5] = type;
    putLE32(p.data() + 6, uint32_t(cookie));
    putLE32(p.data() + 14, uint32_t(body.size()));
    putLE32(p.data() + 18, uint32_t(wire.size()));
    std::copy(wire.begin(), wire.end(), p.begin() + 22);
    putLE32(p.data(), uint32_t(crc32(0, p.data() + 4, uInt(18 + wire.size()))));
    return p;
}

// An encrypted inner packet as the server sends it.
inline Bytes inner(const Key& key, int32_t seq, const std::string& text, bool compress = false) {
    Bytes stored = compress ? zip(text) : Bytes(text.begin(), text.end());
    size_t P = (29 + stored.size() + 15) / 16 * 16;
    Bytes clear(P, 0);
    putLE32(clear.data() + 16, uint32_t(seq));
    clear[20] = compress ? 1 : 0;
    putLE32(clear.data() + 21, uint32_t(text.size()));
    putLE32(clear.data() + 25, uint32_t(stored.size()));
    std::memcpy(clear.data() + 29, stored.data(), stored.size());
    md5(clear.data() + 16, P - 16, clear.data());
    return aes(key, clear, true);
}

struct Packet {
    uint8_t type = 0;
    int32_t cookie = 0;
    Bytes body;
};

// The text and sequence number of an inner packet the client sent, or nothing when its digest is wrong.
inline std::optional<std::pair<int32_t, std::string>> openInner(const Key& key, const Bytes& body) {
    if (body.size() < 32 || body.size() % 16) return std::nullopt;
    Bytes clear = aes(key, body, false);
    uint8_t digest[16];
    md5(clear.data() + 16, clear.size() - 16, digest);
    if (std::memcmp(digest, clear.data(), 16) != 0) return std::nullopt;
    uint32_t n = getLE32(clear.data() + 21);
    return std::make_pair(int32_t(getLE32(clear.data() + 16)), std::string(reinterpret_cast<char*>(clear.data() + 29), n));
}

// A bound for a failure only: every wait ends at its event, also on a machine running several jobs a core.
constexpr auto kWait = std::chrono::seconds(60);

// A listening socket on a free loopback port. Bound but not listening, it refuses connections, and
// as long as it lives no other socket (another test process's listener included) can take the port.
struct Listener {
    int lfd = -1;
    uint16_t port = 0;
    explicit Listener(bool listening = true) {
        lfd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        if (listening) setsockopt(lfd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        if (listening) {
            EXPECT_EQ(::listen(lfd, 8), 0);
        }
        socklen_t len = sizeof a;
        getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() {
        if (lfd >= 0) ::close(lfd);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
};

// A scripted trade server on loopback, driven from the test thread with bounded waits.
struct Peer : Listener {
    int fd = -1;
    Bytes pending;

    // A peer not listening refuses connections until it listens.
    explicit Peer(bool listening = true) : Listener(listening) {}
    ~Peer() { closeClient(); }
    void listen() { EXPECT_EQ(::listen(lfd, 8), 0); }
    std::string address() const { return "127.0.0.1:" + std::to_string(port); }
    void closeClient() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        pending.clear();
    }
    // Waits for the client's connection, pumping the main run loop meanwhile unless told not to
    // (then nothing the socket thread posted runs until the test pumps).
    bool accept(bool pump = true) {
        auto end = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{lfd, POLLIN, 0};
            if (::poll(&p, 1, 5) == 1) {
                closeClient();
                fd = ::accept(lfd, nullptr, nullptr);
                return fd >= 0;
            }
            if (pump) ns::RunLoop::Main().runOnce(0);
        }
        return false;
    }
    // Reads the next whole packet the client sent, pumping the main run loop meanwhile.
    std::optional<Packet> read() {
        auto end = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < end) {
            if (pending.size() >= 22) {
                uint32_t L = getLE32(pending.data() + 18);
                if (pending.size() >= 22 + L) {
                    Packet p;
                    p.type = pending[5];
                    p.cookie = int32_t(getLE32(pending.data() + 6));
                    EXPECT_EQ(getLE32(pending.data()), uint32_t(crc32(0, pending.data() + 4, uInt(18 + L))));
                    p.body.assign(pending.begin() + 22, pending.begin() + 22 + L);
                    pending.erase(pending.begin(), pending.begin() + 22 + L);
                    return p;
                }
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5) == 1) {
                uint8_t buf[4096];
                ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) return std::nullopt;
                pending.insert(pending.end(), buf, buf + n);
            }
            ns::RunLoop::Main().runOnce(0);
        }
        return std::nullopt;
    }
    void send(const Bytes& b) { ASSERT_EQ(::send(fd, b.data(), b.size(), MSG_NOSIGNAL), ssize_t(b.size())); }
};

// Pumps the main run loop until pred holds (bounded).
template <class Pred> bool pumpUntil(Pred pred) { return ns::RunLoop::Main().runUntil(pred, 10.0); }

// An observer that records what it hears.
struct Recorder : WTDataEngineOberverInterface {
    std::vector<int> c;
    int d = 0;
    std::function<void(int)> onC;
    void responseD(int32_t, void*) override { ++d; }
    void responseC(int32_t fn, void*) override {
        c.push_back(fn);
        if (onC) onC(fn);
    }
};

// A fresh engine over a scratch Documents folder; the socket thread is stopped afterwards. Every packet the
// engine accepts is kept in `tapped`, whatever becomes of it.
class EngineTest : public ::testing::Test {
protected:
    std::filesystem::path root;
    std::shared_ptr<TradeDataEngine> engine;
    std::vector<_DataBlock> tapped;

    void SetUp() override {
        root = scratchFolder();
        ns::setDocumentsPath((root / "Documents").string());
        ns::UserDefaults::resetStandard();
        WT_Timing t;
        t.waitMs = 5;
        t.retrySleepMs = 5;
        t.connectAttempts = 3;
        t.connectTimeoutS = 2;
        t.idlePasses = 1 << 30;  // short passes: a slow step of a test must not count as a silent server
        WT_setTiming(t);
        WT_setProxySource([] { return std::optional<WT_ProxyInfo>(); });
        WT_ClearServerInfo();
        makeEngine();
    }
    void makeEngine() {
        engine = std::make_shared<TradeDataEngine>();
        engine->packetTap = [this](const _DataBlock& b) { tapped.push_back(b); };
        TradeEngineTiming et;
        et.restartPauseMs = 20;  // with 11 attempts: time enough for a stopped thread to end
        engine->setTiming(et);
    }
    void TearDown() override {
        engine->tradeLogout();
        stopSocketThread();
        engine.reset();
        ns::RunLoop::Main().runUntil([] { return false; }, 0.02);  // drains posted calls
        WT_setTiming(WT_Timing{});
        WT_setProxySource(nullptr);
        WT_ClearServerInfo();
        ns::setDocumentsPath("");
        ns::UserDefaults::resetStandard();
    }
    static void stopSocketThread() {
        WT_EndInstance();
        auto end = std::chrono::steady_clock::now() + kWait;
        while (WT_getServerPort() != 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
};

}  // namespace tt
