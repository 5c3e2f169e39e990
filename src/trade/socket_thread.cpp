#include "trade/socket_thread.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "foundation/log.h"
#include "net/proxy.h"
#include "toolkit/base64_codec.h"
#include "trade/wt_log.h"

std::atomic<bool> WT_gbStart{false};

namespace {

constexpr int kRingSize = 16;
constexpr int kMaxServers = 24;
constexpr size_t kRecvSize = 16384;
constexpr size_t kStackSize = 256 * 1024;  // name resolution needs more than a tiny stack

struct WT_NetAskItem {
    std::vector<uint8_t> data;
    uint64_t tag = 0;
};

struct WT_NetAskData {
    WT_RecvCallback callback;
    std::string host;
    uint16_t port = 0;
    int32_t count = 0;
    int32_t head = 0;
    std::array<WT_NetAskItem, kRingSize> ring;
    int wakeFd = -1;  // written when a packet is queued, so that the thread sends it at once
    // The packet the thread took from the ring to write: its tag, whether a byte of it went on the current
    // link, and what its owner asked (WT_TakeBack): never to be written, or not again on another link.
    bool curHeld = false;
    uint64_t curTag = 0;
    bool curBegun = false;
    bool curTakenBack = false;
    bool curNotAgain = false;
};

struct ServerInfo {
    std::string host;
    uint16_t port;
};

std::mutex WT_gMutexNetAsk;
std::unique_ptr<WT_NetAskData> WT_gpNetAskData;  // guarded by WT_gMutexNetAsk
std::unique_ptr<WT_ProxyInfo> WT_gpProxyInfo;    // created and freed under WT_gMutexNetAsk
WT_Timing gTiming;                               // guarded by WT_gMutexNetAsk

std::mutex gServerMutex;
std::vector<ServerInfo> gServers;  // guarded by gServerMutex

// Set by WT_ResetLink, taken by the running thread.
std::atomic<bool> gResetLink{false};
// Set by WT_EndAtNextHandOver, taken by the next WT_SendNetAsk.
std::atomic<bool> gEndAtHandOver{false};

std::mutex gProxySourceMutex;
WT_ProxySource gProxySource;

// Per-thread copies taken at start; the block cannot vanish while the thread runs, but reading
// these without the lock needs them to be the thread's own.
// While no server can be reached, every start of the thread tries again: each of these lines is logged
// once with a count until a connection succeeds.
ns::RepeatedLog gTargetLog, gConnectErrorLog, gGiveUpLog;

thread_local WT_Timing tTiming;
thread_local WT_RecvCallback tCallback;
thread_local WT_LinkEvents tEvents;
thread_local std::string tHost;
thread_local uint16_t tPort = 0;
thread_local std::optional<WT_ProxyInfo> tProxy;
thread_local int tWakeFd = -1;

// Waits until the socket is readable or a packet was queued; 1 when the socket is readable.
int waitReadableOrQueued(int fd, int timeoutMs) {
    pollfd p[2] = {{fd, POLLIN, 0}, {tWakeFd, POLLIN, 0}};
    int r = ::poll(p, tWakeFd >= 0 ? 2 : 1, timeoutMs);
    if (r <= 0) return r < 0 && errno != EINTR ? -1 : 0;
    if (tWakeFd >= 0 && (p[1].revents & POLLIN)) {
        uint64_t drained;
        while (::read(tWakeFd, &drained, sizeof drained) > 0) {
        }
    }
    return p[0].revents ? 1 : 0;
}

void sleepWhileRunning(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (WT_gbStart.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 10)));
}

int pollOne(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (int i = 0; i < 3; ++i) {  // retry an interrupted wait, at most 3 calls in all
        int r = ::poll(&p, 1, timeoutMs);
        if (r >= 0) return r > 0 ? 1 : 0;
        if (errno != EINTR) return -1;
    }
    return -1;
}

enum { kPeerOpen, kPeerHasData, kPeerClosed };
// Whether the server closed its side of the link (everything it sent before was read), has bytes waiting
// to be read, or neither.
int peerState(int fd) {
    char c;
    ssize_t r = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    if (r > 0) return kPeerHasData;
    if (r == 0) return kPeerClosed;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? kPeerOpen : kPeerClosed;
}

// Wakes the thread from its wait; under WT_gMutexNetAsk.
void wakeThread(const WT_NetAskData& b) {
    if (b.wakeFd < 0) return;
    uint64_t one = 1;
    (void)!::write(b.wakeFd, &one, sizeof one);
}

// Asks the running thread to stop and waits until it has given up its block (a minute at most).
void endThreadAndWait() {
    {
        std::lock_guard lk(WT_gMutexNetAsk);
        if (!WT_gpNetAskData) return;
        WT_gbStart.store(false);
        wakeThread(*WT_gpNetAskData);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < until) {
        {
            std::lock_guard lk(WT_gMutexNetAsk);
            if (!WT_gpNetAskData) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void report(uint32_t status) {
    if (tCallback) tCallback(nullptr, status);
}

// The system HTTP proxy, when one is switched on for that server.
std::optional<WT_ProxyInfo> defaultProxySource(const std::string& targetHost) {
    auto settings = cf::copySystemProxySettings(targetHost);
    if (!settings || !settings->httpEnable) return std::nullopt;
    WT_ProxyInfo info;
    info.host = settings->httpProxy;
    info.port = settings->httpPort;
    info.needAuth = settings->httpProxyAuthenticated;
    info.user = settings->httpProxyUsername;
    info.password = settings->httpProxyPassword;
    info.proxyType = 1;
    return info;
}

std::string base64Text(const std::string& s) {
    return Base64Codec::stringByEncodingBytes(s.data(), uint32_t(s.size())).value_or("");
}

void WT_setProxyInfo(const std::string& targetHost) {
    WT_gpProxyInfo.reset();
    WT_ProxySource source;
    {
        std::lock_guard lk(gProxySourceMutex);
        source = gProxySource;
    }
    auto info = source ? source() : defaultProxySource(targetHost);
    if (info && !info->host.empty()) WT_gpProxyInfo = std::make_unique<WT_ProxyInfo>(*info);
}

int WT_ConnectProxyServer() {
    if (!tProxy) return -1;
    int fd = -1;
    int tries = 0;
    for (; tries < tTiming.proxyAttempts && WT_gbStart.load(); ++tries) {
        WT_TRACE("WT_connect proxy");
        fd = WT_Connect(tProxy->host.c_str(), uint16_t(tProxy->port), tTiming.connectTimeoutS);
        if (fd >= 0) break;
    }
    if (fd >= 0) {
        WT_TRACE("WT_connect proxy ok");
    } else if (tries >= tTiming.proxyAttempts) {
        WT_LOG("WT_connect proxy NET_NOTIFY_DONOTCON");
        report(NET_NOTIFY_PROXY_DONOTCON);
    }
    WT_TRACE("WT_ConnectProxyServer fd:%d", fd);
    return fd;
}

bool sendAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
        if (r > 0) {
            p += r;
            n -= size_t(r);
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WT_gbStart.load() &&
            WT_CanWrite(fd, 0, tTiming.waitMs) > 0)
            continue;
        return false;
    }
    return true;
}

// Reads the proxy's answer up to the blank line that ends its header, one byte at a time so that
// nothing of the tunnelled stream is consumed; bounded in size and in time.
std::string readProxyHeader(int fd) {
    std::string reply;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(tTiming.proxyReplyTimeoutMs);
    while (reply.size() < 4095 && WT_gbStart.load()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        if (WT_CanRead(fd, 0, int(std::min<long long>(left, 100))) <= 0) continue;
        char c;
        ssize_t r = ::recv(fd, &c, 1, 0);
        if (r == 1) {
            reply.push_back(c);
            if (reply.size() >= 4 && reply.compare(reply.size() - 4, 4, "\r\n\r\n") == 0) break;
            continue;
        }
        if (r < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        break;  // closed or failed
    }
    return reply;
}

int WT_ConnectHttp11() {
    int fd = WT_ConnectProxyServer();
    if (fd < 0) return -1;
    char req[4096];
    if (tProxy->needAuth) {
        std::string cred = tProxy->user + ":" + tProxy->password;
        std::string enc = base64Text(cred);
        snprintf(req, sizeof req, "CONNECT %s:%d HTTP/1.0\r\nProxy-Authorization: Basic %s\r\n\r\n", tHost.c_str(),
                 int(tPort), enc.c_str());
    } else {
        snprintf(req, sizeof req, "CONNECT %s:%d HTTP/1.1\r\nHost: %s:%d\r\n\r\n", tHost.c_str(), int(tPort),
                 tProxy->host.c_str(), int(tProxy->port));
    }
    if (!sendAll(fd, req, strlen(req))) {
        report(NET_NOTIFY_LINKERROR);
        ::close(fd);
        WT_LOG("http11往代理服务器发送数据失败！");
        return -1;
    }
    std::string reply = readProxyHeader(fd);
    bool complete = reply.size() >= 4 && reply.compare(reply.size() - 4, 4, "\r\n\r\n") == 0;
    if (!complete) {
        report(NET_NOTIFY_LINKERROR);
        ::close(fd);
        WT_LOG("http11代理服务器返回数据错误！");
        return -1;
    }
    WT_TRACE("%s", reply.c_str());
    if (reply.rfind("HTTP/1.0 200", 0) == 0 || reply.rfind("HTTP/1.1 200", 0) == 0) return fd;
    report(NET_NOTIFY_LINKERROR);
    ::close(fd);
    return -1;
}

// Bounds every blocking read of a tunnel handshake, so that a proxy that never answers fails the
// attempt instead of holding the thread.
void setReceiveTimeout(int fd, int ms) {
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

int tunnelFailed(int fd, const char* line) {
    report(NET_NOTIFY_LINKERROR);
    ::close(fd);
    WT_LOG("%s", line);
    return -1;
}

int WT_ConnectSock4or4A() {
    int fd = WT_ConnectProxyServer();
    if (fd < 0) return -1;
    setReceiveTimeout(fd, tTiming.proxyReplyTimeoutMs);
    // The target goes by name (SOCKS4A): the client never resolves it itself.
    std::vector<uint8_t> req = {4, 1, uint8_t(tPort >> 8), uint8_t(tPort), 0, 0, 0, 1, 0};
    req.insert(req.end(), tHost.begin(), tHost.end());
    req.push_back(0);
    if (WT_Send(fd, req.data(), int32_t(req.size()), 0, 100) != int32_t(req.size()))
        return tunnelFailed(fd, "Sock4往代理服务器发送数据失败！");
    uint8_t reply[8];
    if (WT_Recv(fd, reply, 8, 0, 100) != 8 || reply[0] != 0 || reply[1] != 0x5A)
        return tunnelFailed(fd, "Sock4代理服务器返回的数据有误！");
    setReceiveTimeout(fd, 0);
    return fd;
}

int WT_ConnectSock5() {
    int fd = WT_ConnectProxyServer();
    if (fd < 0) return -1;
    setReceiveTimeout(fd, tTiming.proxyReplyTimeoutMs);
    std::vector<uint8_t> greeting = tProxy->needAuth ? std::vector<uint8_t>{5, 2, 2, 0} : std::vector<uint8_t>{5, 1, 0};
    if (WT_Send(fd, greeting.data(), int32_t(greeting.size()), 0, 100) != int32_t(greeting.size()))
        return tunnelFailed(fd, "Sock5往代理服务器发送数据失败！");
    uint8_t choice[2];
    if (WT_Recv(fd, choice, 2, 0, 100) != 2 || choice[0] != 5 || choice[1] == 0xFF)
        return tunnelFailed(fd, "Sock5代理服务器返回数据错误！");
    if (choice[1] == 2 && tProxy->needAuth) {
        const std::string& u = tProxy->user;
        const std::string& pw = tProxy->password;
        if (u.size() > 255 || pw.size() > 255) return tunnelFailed(fd, "Sock5往代理服务器发送用户验证数据失败！");
        std::vector<uint8_t> auth = {1, uint8_t(u.size())};
        auth.insert(auth.end(), u.begin(), u.end());
        auth.push_back(uint8_t(pw.size()));
        auth.insert(auth.end(), pw.begin(), pw.end());
        if (WT_Send(fd, auth.data(), int32_t(auth.size()), 0, 100) != int32_t(auth.size()))
            return tunnelFailed(fd, "Sock5往代理服务器发送用户验证数据失败！");
        uint8_t status[2];
        if (WT_Recv(fd, status, 2, 0, 100) != 2 || status[1] != 0)
            return tunnelFailed(fd, "Scok5代理服务器返回用户验证数据错误！");
    } else if (choice[1] != 0) {
        return tunnelFailed(fd, "Sock5代理服务器要求用户验证！");
    }
    if (tHost.size() > 255) return tunnelFailed(fd, "Sock5往代理服务器发送数据失败！");
    std::vector<uint8_t> req = {5, 1, 0, 3, uint8_t(tHost.size())};
    req.insert(req.end(), tHost.begin(), tHost.end());
    req.push_back(uint8_t(tPort >> 8));
    req.push_back(uint8_t(tPort));
    if (WT_Send(fd, req.data(), int32_t(req.size()), 0, 100) != int32_t(req.size()))
        return tunnelFailed(fd, "Sock5往代理服务器发送数据失败！");
    // The whole reply is read, bound address included, so that none of it is taken for trade data.
    uint8_t head[5];
    if (WT_Recv(fd, head, 5, 0, 100) != 5 || head[0] != 5 || head[1] != 0)
        return tunnelFailed(fd, "Sock5接收代理服务器返回数据失败！");
    int32_t rest = head[3] == 1 ? 4 - 1 + 2 : head[3] == 4 ? 16 - 1 + 2 : head[3] == 3 ? head[4] + 2 : -1;
    uint8_t tail[260];
    if (rest < 0 || WT_Recv(fd, tail, rest, 0, 100) != rest) return tunnelFailed(fd, "Sock5接收代理服务器返回数据失败！");
    setReceiveTimeout(fd, 0);
    return fd;
}

void* WT_NetThreadProc(void*) {
    auto rbuf = std::make_unique<uint8_t[]>(kRecvSize);
    int fd = -1;
    WT_NetAskItem cur;
    bool haveCur = false;
    uint32_t endStatus = 0;
    size_t sent = 0;
    int passes = 0;
    int idleCloses = 0;
    WT_TRACE("WT_Thread begin");

    // The packet in hand is dropped (under the lock); its tag, to tell its owner it was not written when the
    // owner gave it up while it was being written.
    auto dropCur = [&]() -> std::optional<uint64_t> {
        auto* b = WT_gpNetAskData.get();
        std::optional<uint64_t> tell;
        if (b && !b->curTakenBack) tell = cur.tag;
        cur = {};
        haveCur = false;
        sent = 0;
        if (b) b->curHeld = false;
        return tell;
    };
    auto tellUnsent = [&](std::optional<uint64_t> tag) {
        if (tag && tEvents.unsent) tEvents.unsent(0, {*tag});
    };
    auto closeSocket = [&] {
        if (fd < 0) return;
        ::close(fd);
        fd = -1;
        // A packet cut short goes out whole on the next link, unless its owner gave it up meanwhile.
        sent = 0;
        std::optional<uint64_t> dropped;
        {
            std::lock_guard lk(WT_gMutexNetAsk);
            auto* b = WT_gpNetAskData.get();
            if (haveCur && b && (b->curTakenBack || b->curNotAgain)) dropped = dropCur();
            else if (haveCur && b) b->curBegun = false;
        }
        if (tEvents.ended) tEvents.ended();
        tellUnsent(dropped);
    };
    auto waiting = [] {
        std::lock_guard lk(WT_gMutexNetAsk);
        return WT_gpNetAskData ? WT_gpNetAskData->count : 0;
    };

    while (WT_gbStart.load()) {
        if (fd < 0) {
            WT_TRACE("WT_fd < 0");
            int failed = 0;
            while (failed < tTiming.connectAttempts && WT_gbStart.load()) {
                WT_TRACE("WT_connect");
                fd = WT_ConnectServer();
                if (fd >= 0) break;
                ++failed;
                if (failed < tTiming.connectAttempts) sleepWhileRunning(tTiming.retrySleepMs);
            }
            WT_TRACE("WT_connect ok i:%d", failed);
            if (fd < 0) {
                if (!WT_gbStart.load()) break;  // a stop request ends the attempts quietly
                gGiveUpLog.log("WT_connect NET_NOTIFY_DONOTCON");
                report(NET_NOTIFY_DONOTCON);
                endStatus = NET_NOTIFY_DONOTCON;
                break;
            }
            WT_TRACE("WT_fd:%d", fd);
            gTargetLog.done();
            gConnectErrorLog.done();
            gGiveUpLog.done();
            WT_SetNoBlockMode(fd, true);
            passes = 0;
            sent = 0;
            gResetLink.store(false);  // a reset asked for before this link is done
            if (tEvents.connected) tEvents.connected();
            continue;
        }

        if (gResetLink.exchange(false)) {
            closeSocket();
            continue;
        }

        if (waitReadableOrQueued(fd, tTiming.waitMs) != 0) {
            ssize_t n = ::recv(fd, rbuf.get(), kRecvSize, 0);
            if (n > 0) {
                tCallback(rbuf.get(), uint32_t(n));
                passes = 0;
                idleCloses = 0;
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                report(NET_NOTIFY_LINKERROR);
                closeSocket();
            }
        }

        // A link being reset takes nothing more: what waits goes out on the next one.
        if (gResetLink.load()) continue;

        // A packet is never begun on a link the server has closed (it would be lost there without a word):
        // what the server sent before its close is read first, then the link ends and the packet goes out on
        // the next one.
        if (fd >= 0 && sent == 0 && (haveCur || waiting() > 0)) {
            const int state = peerState(fd);
            if (state == kPeerHasData) continue;
            if (state == kPeerClosed) {
                report(NET_NOTIFY_LINKERROR);
                closeSocket();
                continue;
            }
        }

        // Every packet goes out whole and in order; none is shed to make way for later ones.
        if (fd >= 0 && (haveCur || waiting() > 0) && WT_CanWrite(fd, 0, tTiming.waitMs) != 0) {
            if (sent == 0) {
                // The first byte of a packet goes only under the lock its owner takes it back with: a packet
                // taken back is never begun, and one begun is never taken back.
                std::lock_guard lk(WT_gMutexNetAsk);
                auto* b = WT_gpNetAskData.get();
                if (haveCur && b && b->curTakenBack) dropCur();
                // A reset asked for before this packet was queued (under the same lock) comes first: nothing
                // queued after the owner gave the link up is written on it.
                if (!haveCur && b && b->count > 0 && !gResetLink.load()) {
                    cur = std::move(b->ring[b->head]);
                    b->ring[b->head] = {};
                    b->head = (b->head + 1) % kRingSize;
                    --b->count;
                    haveCur = true;
                    b->curHeld = true;
                    b->curTag = cur.tag;
                    b->curTakenBack = b->curNotAgain = false;
                }
                if (haveCur && b) b->curBegun = true;
            }
            if (haveCur) {
                ssize_t n = ::send(fd, cur.data.data() + sent, cur.data.size() - sent, MSG_NOSIGNAL);
                WT_TRACE("send end :%d", int(n));
                if (n > 0) {
                    sent += size_t(n);
                    if (sent >= cur.data.size()) {
                        // Silence counts from the last packet received or written: a request just written gets
                        // a whole idle time for its answer before the link is closed as silent.
                        passes = 0;
                        {
                            std::lock_guard lk(WT_gMutexNetAsk);
                            if (auto* b = WT_gpNetAskData.get()) b->curHeld = false;
                        }
                        if (tEvents.written) tEvents.written(cur.tag);
                        cur = {};
                        haveCur = false;
                        sent = 0;
                    }
                } else if (!(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))) {
                    report(NET_NOTIFY_LINKERROR);
                    closeSocket();  // sent again whole after the reconnect
                } else if (sent == 0) {
                    // Nothing of it went: it may still be taken back (or given up if its owner asked meanwhile).
                    std::optional<uint64_t> dropped;
                    {
                        std::lock_guard lk(WT_gMutexNetAsk);
                        auto* b = WT_gpNetAskData.get();
                        if (b && b->curNotAgain) dropped = dropCur();
                        else if (b) b->curBegun = false;
                    }
                    tellUnsent(dropped);
                }
            }
        }

        ++passes;
        if (fd >= 0 && passes > tTiming.idlePasses) {
            ++idleCloses;
            closeSocket();
            if (idleCloses >= 2) {
                WT_LOG("WT_send fail NET_NOTIFY_CONTIMEOUT");
                report(NET_NOTIFY_CONTIMEOUT);
                endStatus = NET_NOTIFY_CONTIMEOUT;
                break;
            }
        }
    }

    closeSocket();
    {
        std::lock_guard lk(WT_gMutexNetAsk);
        // What was not written whole is told to the owner of the packets, before the block goes (so
        // before a new thread can take packets).
        std::vector<uint64_t> unsent;
        if (haveCur && !(WT_gpNetAskData && WT_gpNetAskData->curTakenBack)) unsent.push_back(cur.tag);
        if (auto* b = WT_gpNetAskData.get())
            for (int32_t i = 0; i < b->count; ++i) unsent.push_back(b->ring[(b->head + i) % kRingSize].tag);
        if (!unsent.empty() && tEvents.unsent) tEvents.unsent(endStatus, unsent);
        if (WT_gpNetAskData && WT_gpNetAskData->wakeFd >= 0) ::close(WT_gpNetAskData->wakeFd);
        WT_gpNetAskData.reset();
        WT_gpProxyInfo.reset();
        WT_gbStart.store(false);
    }
    tCallback = nullptr;
    tEvents = {};
    tWakeFd = -1;
    WT_TRACE("WT_Thread end");
    return nullptr;
}

struct ThreadStart {
    WT_Timing timing;
    WT_RecvCallback callback;
    WT_LinkEvents events;
    std::string host;
    uint16_t port;
    std::optional<WT_ProxyInfo> proxy;
    int wakeFd;
};

void* threadEntry(void* arg) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(arg));
    tTiming = start->timing;
    tCallback = std::move(start->callback);
    tEvents = std::move(start->events);
    tHost = start->host;
    tPort = start->port;
    tProxy = start->proxy;
    tWakeFd = start->wakeFd;
    start.reset();
    return WT_NetThreadProc(nullptr);
}

}  // namespace

void WT_setTiming(const WT_Timing& timing) {
    std::lock_guard lk(WT_gMutexNetAsk);
    gTiming = timing;
}

WT_Timing WT_getTiming() {
    std::lock_guard lk(WT_gMutexNetAsk);
    return gTiming;
}

void WT_setProxySource(WT_ProxySource source) {
    std::lock_guard lk(gProxySourceMutex);
    gProxySource = std::move(source);
}

bool WT_InitialInstance(const char* host, uint16_t port, WT_RecvCallback callback, bool useGivenAddress,
                        WT_LinkEvents events) {
    WT_TRACE("WT_InitialInstance begin");
    std::string targetHost;
    uint16_t targetPort = 0;
    if (useGivenAddress) {
        targetHost = host ? host : "";
        targetPort = port;
    } else {
        std::lock_guard lk(gServerMutex);
        int32_t idx = -1;
        if (!gServers.empty()) idx = int32_t(std::minstd_rand(unsigned(time(nullptr)))() % gServers.size());
        if (idx < 0) {
            gTargetLog.log("WT_get server list error");
            return false;
        }
        targetHost = gServers[size_t(idx)].host;
        targetPort = gServers[size_t(idx)].port;
        gTargetLog.log("WT_index:%d connect server addr:%s port:%d", idx, targetHost.c_str(), int(targetPort));
    }

    std::lock_guard lk(WT_gMutexNetAsk);
    if (WT_gpNetAskData) return false;
    WT_TRACE("WT_set proxy info");
    WT_setProxyInfo(targetHost);
    auto block = std::make_unique<WT_NetAskData>();
    block->callback = callback;
    block->host = targetHost;
    block->port = targetPort;
    block->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    auto* start = new ThreadStart{gTiming,    std::move(callback), std::move(events), targetHost,
                                  targetPort, std::nullopt,        block->wakeFd};
    if (WT_gpProxyInfo) start->proxy = *WT_gpProxyInfo;
    WT_gpNetAskData = std::move(block);
    WT_gbStart.store(true);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    bool ok = true;
    if (pthread_attr_setstacksize(&attr, kStackSize) != 0) {
        WT_LOG("WT_pthread_attr_setstacksize error");
        ok = false;
    }
    pthread_t tid;
    if (ok && pthread_create(&tid, &attr, threadEntry, start) != 0) {
        WT_LOG("WT_pthread create error");
        ok = false;
    }
    pthread_attr_destroy(&attr);
    if (!ok) {
        delete start;
        if (WT_gpNetAskData->wakeFd >= 0) ::close(WT_gpNetAskData->wakeFd);
        WT_gpNetAskData.reset();
        WT_gpProxyInfo.reset();
        WT_gbStart.store(false);
        return false;
    }
    pthread_detach(tid);
    WT_TRACE("WT_pthread create ok");
    return true;
}

void WT_ResetLink() {
    std::lock_guard lk(WT_gMutexNetAsk);
    if (!WT_gpNetAskData) return;
    gResetLink.store(true);
    wakeThread(*WT_gpNetAskData);
}

int WT_EndInstance() {
    WT_gbStart.store(false);
    return 0;
}

bool WT_getThreadStatus() { return WT_gbStart.load(); }

bool WT_SendNetAsk(WTSocketSendKey, const uint8_t* data, int32_t length, uint64_t tag) {
    WT_TRACE("WT_sendNetAsk1");
    if (gEndAtHandOver.exchange(false)) endThreadAndWait();
    std::lock_guard lk(WT_gMutexNetAsk);
    auto* b = WT_gpNetAskData.get();
    if (!b || length <= 0 || !data) {
        WT_LOG("WT_sendNetAsk4");
        return false;
    }
    WT_TRACE("WT_sendNetAsk2");
    if (b->count == kRingSize) {  // refused rather than pushing out a packet the caller counts on
        WT_LOG("WT_sendNetAsk3");
        return false;
    }
    auto& item = b->ring[(b->head + b->count) % kRingSize];
    item.data.assign(data, data + length);
    item.tag = tag;
    ++b->count;
    wakeThread(*b);
    // Only the outer header: a body is either ciphertext or a clear login-phase text that may carry
    // passwords, and the engine logs every request text itself, masked.
    WT_TRACE("WT_array length: %d", int(length));
    WT_DUMP("WT_send", data, std::min<size_t>(size_t(length), 22));
    return true;
}

void WT_EndAtNextHandOver() { gEndAtHandOver.store(true); }

int32_t WT_getAskNum() {
    std::lock_guard lk(WT_gMutexNetAsk);
    return WT_gpNetAskData ? WT_gpNetAskData->count : 0;
}

bool WT_TakeBack(uint64_t tag) {
    std::lock_guard lk(WT_gMutexNetAsk);
    auto* b = WT_gpNetAskData.get();
    if (!b || tag == 0) return false;
    for (int32_t i = 0; i < b->count; ++i) {
        if (b->ring[(b->head + i) % kRingSize].tag != tag) continue;
        for (int32_t j = i; j + 1 < b->count; ++j)
            b->ring[(b->head + j) % kRingSize] = std::move(b->ring[(b->head + j + 1) % kRingSize]);
        b->ring[(b->head + b->count - 1) % kRingSize] = {};
        --b->count;
        return true;
    }
    if (!b->curHeld || b->curTag != tag || b->curTakenBack) return false;
    if (!b->curBegun) {
        b->curTakenBack = true;
        return true;
    }
    b->curNotAgain = true;  // finished on this link if it lasts, never begun again on another
    return false;
}

std::vector<uint64_t> WT_CancleNetData() {
    std::lock_guard lk(WT_gMutexNetAsk);
    std::vector<uint64_t> tags;
    auto* b = WT_gpNetAskData.get();
    if (!b) return tags;
    for (int32_t i = 0; i < b->count; ++i) tags.push_back(b->ring[(b->head + i) % kRingSize].tag);
    for (auto& item : b->ring) item = {};
    b->head = 0;
    b->count = 0;
    return tags;
}

std::string WT_getServerAddr() {
    std::lock_guard lk(WT_gMutexNetAsk);
    return WT_gpNetAskData ? WT_gpNetAskData->host : std::string();
}

uint16_t WT_getServerPort() {
    std::lock_guard lk(WT_gMutexNetAsk);
    return WT_gpNetAskData ? WT_gpNetAskData->port : 0;
}

bool WT_AddServerInfo(const char* host, uint16_t port) {
    std::lock_guard lk(gServerMutex);
    if (gServers.size() >= kMaxServers) return false;
    gServers.push_back({host ? host : "", port});
    WT_TRACE("WT_cur server count:%d", int(gServers.size()));
    return true;
}

void WT_ClearServerInfo() {
    std::lock_guard lk(gServerMutex);
    gServers.clear();
}

int32_t WT_getServerCount() {
    std::lock_guard lk(gServerMutex);
    return int32_t(gServers.size());
}

int32_t WT_getCurSerInfoIndex() {
    std::lock_guard lk(gServerMutex);
    if (gServers.empty()) return -1;
    return int32_t(std::minstd_rand(unsigned(time(nullptr)))() % gServers.size());
}

int WT_SetNoBlockMode(int fd, bool on) {
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return -1;
    int was = (flags & O_NONBLOCK) ? 1 : 0;
    fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK));
    return was;
}

int WT_CanRead(int fd, int seconds, int milliseconds) { return pollOne(fd, POLLIN, seconds * 1000 + milliseconds); }

int WT_CanWrite(int fd, int seconds, int milliseconds) { return pollOne(fd, POLLOUT, seconds * 1000 + milliseconds); }

int WT_ConnectTimeOut(int fd, const sockaddr* addr, unsigned addrlen, int seconds) {
    int wasNonBlocking = WT_SetNoBlockMode(fd, true);
    int result = -1;
    if (::connect(fd, addr, socklen_t(addrlen)) == 0) {
        result = 0;  // connected at once
    } else if (errno == EINPROGRESS) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 10);
        while (WT_gbStart.load() && std::chrono::steady_clock::now() < deadline) {
            int r = WT_CanWrite(fd, 0, 100);
            if (r < 0) break;
            if (r == 0) continue;
            int err = 0;
            socklen_t len = sizeof err;
            // A refused connection also makes the socket writable: only a clear pending error counts.
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) result = 0;
            else gConnectErrorLog.log("(WT_error code:%d -%s)", err, strerror(err));
            break;
        }
    } else {
        int e = errno;
        gConnectErrorLog.log("(WT_error code:%d -%s)", e, strerror(e));
    }
    if (wasNonBlocking == 0) WT_SetNoBlockMode(fd, false);
    return result;
}

int WT_Connect(const char* host, uint16_t port, int seconds) {
    if (!host || !*host) return -1;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    char service[8];
    snprintf(service, sizeof service, "%u", unsigned(port));
    if (getaddrinfo(host, service, &hints, &res) != 0 || !res) return -1;
    int fd = -1;
    for (addrinfo* ai = res; ai && WT_gbStart.load(); ai = ai->ai_next) {
        int s = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (s < 0) continue;
        if (WT_ConnectTimeOut(s, ai->ai_addr, ai->ai_addrlen, seconds) == 0) {
            fd = s;
            break;
        }
        ::close(s);
    }
    freeaddrinfo(res);
    return fd;
}

int WT_ConnectServer() {
    if (!tProxy) {
        WT_TRACE("WT_Connect Server do not use proxy");
        return WT_Connect(tHost.c_str(), tPort, tTiming.connectTimeoutS);
    }
    WT_TRACE("WT_Connect Server use proxy");
    switch (tProxy->proxyType) {
        case 0: return WT_Connect(tHost.c_str(), tPort, tTiming.connectTimeoutS);
        case 1: return WT_ConnectHttp11();
        case 2:
        case 3: return WT_ConnectSock4or4A();
        case 4: return WT_ConnectSock5();
        default: return -1;
    }
}

int32_t WT_Send(int fd, const void* data, int32_t length, int seconds, int milliseconds) {
    auto p = static_cast<const uint8_t*>(data);
    int32_t moved = 0;
    while (WT_gbStart.load() && moved < length) {
        ssize_t n = ::send(fd, p + moved, size_t(length - moved), MSG_NOSIGNAL);
        if (n > 0) {
            moved += int32_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if ((seconds || milliseconds) && WT_CanWrite(fd, seconds, milliseconds) > 0) continue;
            break;
        }
        return 0;
    }
    return moved > 0 ? moved : -1;
}

int32_t WT_Recv(int fd, void* buffer, int32_t length, int seconds, int milliseconds) {
    auto p = static_cast<uint8_t*>(buffer);
    int32_t moved = 0;
    while (WT_gbStart.load() && moved < length) {
        ssize_t n = ::recv(fd, p + moved, size_t(length - moved), 0);
        if (n > 0) {
            moved += int32_t(n);
            continue;
        }
        if (n == 0) return 0;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if ((seconds || milliseconds) && WT_CanRead(fd, seconds, milliseconds) > 0) continue;
            break;
        }
        return 0;
    }
    return moved > 0 ? moved : -1;
}
