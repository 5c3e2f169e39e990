// The trade socket thread against a scripted loopback peer.
#include <algorithm>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/debug_trace.h"
#include "common/engine_wire.h"
#include "trade/socket_thread.h"
#include "trade_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
// A bound for a failure only: every wait ends at its event. Sixteen megabytes through a 64 KiB receive buffer
// under ThreadSanitizer, on a machine running several jobs a core, took longer than ten seconds.
constexpr auto kDeadline = std::chrono::seconds(60);

// Hands the thread a packet as the engine does.
bool sendNetAsk(const uint8_t* data, int32_t length, uint64_t tag = 0) {
    return WT_SendNetAsk(WTEngineWireForTests::socketSendKey(), data, length, tag);
}

// What the thread handed to its callback.
struct Recorder {
    std::mutex m;
    std::condition_variable cv;
    std::string bytes;
    std::vector<uint32_t> statuses;
    std::vector<uint32_t> chunkSizes;
    std::vector<uint64_t> unsent;  // tags the thread told as not written, and the status it ended with
    uint32_t unsentEnd = 99;
    std::vector<std::string> links;  // the link events in order: "connected", "written <tag>", "ended"
    // Runs once on the thread as it hands the next bytes over, before it goes on (set under the lock).
    std::function<void()> onBytes;

    void operator()(const uint8_t* data, uint32_t n) {
        std::lock_guard lk(m);
        if (data) {
            bytes.append(reinterpret_cast<const char*>(data), n);
            chunkSizes.push_back(n);
            if (onBytes) std::exchange(onBytes, nullptr)();
        } else {
            statuses.push_back(n);
        }
        cv.notify_all();
    }
    template <class Pred> bool waitFor(Pred pred) {
        std::unique_lock lk(m);
        return cv.wait_until(lk, Clock::now() + kDeadline, [&] { return pred(*this); });
    }
    std::vector<uint32_t> statusList() {
        std::lock_guard lk(m);
        return statuses;
    }
    void link(std::string event) {
        std::lock_guard lk(m);
        links.push_back(std::move(event));
        cv.notify_all();
    }
};

Recorder* gRec = nullptr;
void recordCallback(const uint8_t* d, uint32_t n) {
    if (gRec) (*gRec)(d, n);
}
void recordUnsent(uint32_t endStatus, const std::vector<uint64_t>& tags) {
    if (!gRec) return;
    std::lock_guard lk(gRec->m);
    gRec->unsentEnd = endStatus;
    gRec->unsent.insert(gRec->unsent.end(), tags.begin(), tags.end());
    gRec->cv.notify_all();
}
WT_LinkEvents recordedEvents() {
    WT_LinkEvents e;
    e.connected = [] { if (gRec) gRec->link("connected"); };
    e.written = [](uint64_t tag) { if (gRec) gRec->link("written " + std::to_string(tag)); };
    e.ended = [] { if (gRec) gRec->link("ended"); };
    e.unsent = recordUnsent;
    return e;
}

// A loopback listener driven from the test thread with bounded waits.
struct Peer : tt::Listener {
    int accept() { return acceptOn(lfd); }
    static int acceptOn(int lfd) {
        pollfd p{lfd, POLLIN, 0};
        if (::poll(&p, 1, 10000) != 1) return -1;
        return ::accept(lfd, nullptr, nullptr);
    }
    // Listens on a loopback port again (a server back after it went away); the listening socket, -1 on failure.
    static int listenOn(uint16_t port) {
        int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(lfd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(lfd, 8) != 0) {
            ::close(lfd);
            return -1;
        }
        return lfd;
    }
    // Reads until n bytes came or the deadline passed.
    static std::string read(int fd, size_t n) {
        std::string out;
        auto end = Clock::now() + kDeadline;
        while (out.size() < n && Clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) != 1) continue;
            char buf[4096];
            ssize_t r = ::recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
            if (r <= 0) break;
            out.append(buf, size_t(r));
        }
        return out;
    }
    static void write(int fd, const std::string& s) { ASSERT_EQ(::send(fd, s.data(), s.size(), MSG_NOSIGNAL), ssize_t(s.size())); }
};

// A loopback port that refuses connections while this lives.
struct RefusedPort : tt::Listener {
    RefusedPort() : Listener(false) {}
};

void useProxy(uint16_t port, bool needAuth = false, std::string user = "", std::string password = "",
              uint8_t type = 1) {
    WT_setProxySource([=] {
        WT_ProxyInfo p;
        p.host = "127.0.0.1";
        p.port = port;
        p.proxyType = type;
        p.needAuth = needAuth;
        p.user = user;
        p.password = password;
        return std::optional<WT_ProxyInfo>(p);
    });
}

// Waits (bounded) until the other side of the connection acknowledged the end of stream that
// shutdown(fd, SHUT_WR) sends, or will send: its kernel then holds the end, and its next look at the socket
// finds it.
bool peerHasTheEnd(int fd) {
    auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
        tcp_info info{};
        socklen_t len = sizeof info;
        if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) return false;
        // FIN_WAIT2; or, once the other side closed as well, TIME_WAIT or CLOSE (the socket handed its
        // waiting to the kernel)
        const int state = info.tcpi_state;
        if (state == TCP_FIN_WAIT2 || state == TCP_TIME_WAIT || state == TCP_CLOSE) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool waitThreadGone() {
    auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
        if (WT_getServerPort() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class SocketThread : public ::testing::Test {
protected:
    Recorder rec;
    void SetUp() override {
        gRec = &rec;
        WT_Timing t;
        t.waitMs = 10;
        t.retrySleepMs = 10;
        t.connectAttempts = 3;
        t.connectTimeoutS = 2;
        t.idlePasses = 1000;
        t.proxyReplyTimeoutMs = 2000;
        WT_setTiming(t);
        WT_setProxySource([] { return std::optional<WT_ProxyInfo>(); });
        WT_ClearServerInfo();
    }
    void TearDown() override {
        WT_EndInstance();
        EXPECT_TRUE(waitThreadGone());
        gRec = nullptr;
        WT_setTiming(WT_Timing{});
        WT_setProxySource(nullptr);
        WT_ClearServerInfo();
    }
    void start(uint16_t port) { ASSERT_TRUE(WT_InitialInstance("127.0.0.1", port, recordCallback, true, recordedEvents())); }
    std::vector<std::string> links() {
        std::lock_guard lk(rec.m);
        return rec.links;
    }
    // Passes of about a millisecond, for long transfers; silence must not end the connection then.
    static void shortPasses() {
        WT_Timing t = WT_getTiming();
        t.waitMs = 1;
        t.idlePasses = 1 << 30;
        WT_setTiming(t);
    }
};

TEST_F(SocketThread, QueueRefusedWithoutThreadOrBytes) {
    uint8_t b[4] = {1, 2, 3, 4};
    EXPECT_FALSE(sendNetAsk(b, 4));
    EXPECT_EQ(WT_getAskNum(), 0);
    EXPECT_TRUE(WT_getServerAddr().empty());
    EXPECT_EQ(WT_getServerPort(), 0);
    Peer peer;
    start(peer.port);
    EXPECT_FALSE(sendNetAsk(b, 0));
    EXPECT_FALSE(sendNetAsk(b, -3));
    EXPECT_EQ(WT_getServerAddr(), "127.0.0.1");
    EXPECT_EQ(WT_getServerPort(), peer.port);
    // A second start while the first thread owns the block is refused and changes nothing.
    EXPECT_FALSE(WT_InitialInstance("127.0.0.2", 1, recordCallback, true));
    EXPECT_EQ(WT_getServerAddr(), "127.0.0.1");
}

TEST_F(SocketThread, SendsPacketsInOrderAndDeliversEveryChunk) {
    Peer peer;
    start(peer.port);
    int fd = peer.accept();
    ASSERT_GE(fd, 0);
    std::string big(100000, 'x');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("first"), 5));
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>(big.data()), int32_t(big.size())));
    EXPECT_EQ(Peer::read(fd, 5 + big.size()), "first" + big);

    Peer::write(fd, "A");  // a one-byte chunk is data
    ASSERT_TRUE(rec.waitFor([](Recorder& r) { return r.bytes == "A"; }));
    std::string reply(40000, 'r');
    Peer::write(fd, reply);
    ASSERT_TRUE(rec.waitFor([&](Recorder& r) { return r.bytes.size() == 1 + reply.size(); }));
    std::lock_guard lk(rec.m);
    for (auto n : rec.chunkSizes) EXPECT_LE(n, 16384u);
    EXPECT_TRUE(rec.statuses.empty());
    ::close(fd);
}

// A queued packet is traced by its header only: a clear login-phase text may carry a password.
TEST_F(SocketThread, QueuedPacketsAreTracedWithoutTheirBody) {
    Peer peer;
    start(peer.port);
    std::string packet = std::string(22, '\x01') + "8=QEL1.0\x01" "21004=11924\x01" "1030=S3CR3T\x01";
    testsupport::DebugTrace trace;  // the trace is what must not show it
    testing::internal::CaptureStderr();
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>(packet.data()), int32_t(packet.size())));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("S3CR3T"), std::string::npos) << log;
    EXPECT_EQ(log.find("53 33 43"), std::string::npos) << log;  // nor its bytes
}

// Nothing queued is pushed out by a later packet: a full ring refuses the next one. A thread asked to
// stop tells the tags of what it did not write, oldest first, with end status 0.
TEST_F(SocketThread, FullRingRefusesTheNextPacketAndAStopTellsWhatWasNotWritten) {
    WT_Timing t = WT_getTiming();
    t.connectAttempts = 100000;  // keeps connecting to a closed port: nothing is ever sent
    WT_setTiming(t);
    RefusedPort refused;
    start(refused.port);
    for (uint8_t i = 0; i < 16; ++i) ASSERT_TRUE(sendNetAsk(&i, 1, 100 + i));
    uint8_t extra = 16;
    EXPECT_FALSE(sendNetAsk(&extra, 1, 116));
    EXPECT_EQ(WT_getAskNum(), 16);
    EXPECT_EQ(WT_CancleNetData(), (std::vector<uint64_t>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                                                         112, 113, 114, 115}));
    EXPECT_EQ(WT_getAskNum(), 0);
    for (uint8_t i = 0; i < 3; ++i) ASSERT_TRUE(sendNetAsk(&i, 1, 200 + i));
    WT_EndInstance();
    ASSERT_TRUE(waitThreadGone());
    std::lock_guard lk(rec.m);
    EXPECT_EQ(rec.unsent, (std::vector<uint64_t>{200, 201, 202}));
    EXPECT_EQ(rec.unsentEnd, 0u);
}

// A server that cannot be connected: status 1, then the packets that waited are told as not written.
TEST_F(SocketThread, RefusedConnectionsReportStatusOneAndEnd) {
    WT_Timing t = WT_getTiming();
    t.retrySleepMs = 300;  // the packets are queued well before the attempts are over
    WT_setTiming(t);
    RefusedPort refused;
    start(refused.port);
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("a"), 1, 7));
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("b"), 1, 8));
    ASSERT_TRUE(rec.waitFor([](Recorder& r) { return !r.statuses.empty() && !r.unsent.empty(); }));
    EXPECT_TRUE(waitThreadGone());
    EXPECT_EQ(rec.statusList(), std::vector<uint32_t>{NET_NOTIFY_DONOTCON});
    EXPECT_FALSE(WT_getThreadStatus());
    std::lock_guard lk(rec.m);
    EXPECT_EQ(rec.unsent, (std::vector<uint64_t>{7, 8}));
    EXPECT_EQ(rec.unsentEnd, NET_NOTIFY_DONOTCON);
}

TEST_F(SocketThread, StopIsHonouredBetweenConnectAttempts) {
    WT_Timing t = WT_getTiming();
    t.connectAttempts = 100000;
    t.retrySleepMs = 50;
    WT_setTiming(t);
    RefusedPort refused;
    start(refused.port);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // lets the attempts begin
    WT_EndInstance();
    EXPECT_TRUE(waitThreadGone());  // within the bound, far short of 100000 attempts
    EXPECT_TRUE(rec.statusList().empty());  // a stop is not a failure
}

TEST_F(SocketThread, PeerCloseReportsLinkErrorAndReconnectsKeepingPackets) {
    Peer peer;
    start(peer.port);
    int fd = peer.accept();
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_TRUE(rec.waitFor([](Recorder& r) { return !r.statuses.empty(); }));
    EXPECT_EQ(rec.statusList()[0], NET_NOTIFY_LINKERROR);
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("again"), 5));
    int fd2 = peer.accept();
    ASSERT_GE(fd2, 0);
    EXPECT_EQ(Peer::read(fd2, 5), "again");
    ::close(fd2);
}

// The thread tells each link and each packet written whole on it, in order with what it receives, so that
// its owner knows on which link a reply came and which requests a link's end leaves unanswered.
TEST_F(SocketThread, LinksAndWrittenPacketsAreToldInOrder) {
    Peer peer;
    start(peer.port);
    int fd = peer.accept();
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("one"), 3, 11));
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("two"), 3, 12));
    EXPECT_EQ(Peer::read(fd, 6), "onetwo");
    ::close(fd);
    int fd2 = peer.accept();
    ASSERT_GE(fd2, 0);
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("three"), 5, 13));
    EXPECT_EQ(Peer::read(fd2, 5), "three");
    ASSERT_TRUE(rec.waitFor([](Recorder& r) { return r.links.size() == 6; }));
    EXPECT_EQ(links(), (std::vector<std::string>{"connected", "written 11", "written 12", "ended", "connected",
                                                 "written 13"}));
    ::close(fd2);
}

// A server that answers and closes at once: the packet queued after its answer came is never written into
// the closed link (where it would vanish without a word), but goes out on the next link. The packet is queued
// once the client's side has the close (it acknowledged the server's end of stream; before that nothing
// could tell the link is closed): by turns as soon as the thread hands the answer over, before it goes on,
// and once the answer was heard, as an owner queues its next request.
TEST_F(SocketThread, APacketQueuedAfterTheServerClosedGoesOutOnTheNextLink) {
    Peer peer;
    start(peer.port);
    for (int i = 0; i < 20; ++i) {
        int fd = peer.accept();
        ASSERT_GE(fd, 0) << i;
        const uint64_t asked = 100 + 2 * uint64_t(i), next = asked + 1;
        ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("ask"), 3, asked));
        ASSERT_EQ(Peer::read(fd, 3), "ask") << i;
        const bool atOnce = i % 2 == 0;
        if (atOnce) {
            std::lock_guard lk(rec.m);
            rec.onBytes = [fd, next, i] {
                EXPECT_TRUE(peerHasTheEnd(fd)) << i;
                EXPECT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("next"), 4, next)) << i;
            };
        }
        Peer::write(fd, "answer");
        ASSERT_EQ(::shutdown(fd, SHUT_WR), 0);
        ASSERT_TRUE(rec.waitFor([&](Recorder& r) { return r.bytes.size() == 6 * size_t(i + 1); })) << i;
        if (!atOnce) {
            ASSERT_TRUE(peerHasTheEnd(fd)) << i;
        }
        ::close(fd);
        if (!atOnce) {
            ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("next"), 4, next));
        }
        int fd2 = peer.accept();
        ASSERT_GE(fd2, 0) << i;
        EXPECT_EQ(Peer::read(fd2, 4), "next") << i;
        ::close(fd2);
        ASSERT_TRUE(rec.waitFor([&](Recorder& r) {
            return std::count(r.links.begin(), r.links.end(), "written " + std::to_string(next)) == 1;
        })) << i;
        // "next" was written on the link after the one that answered.
        auto l = links();
        auto w = std::find(l.begin(), l.end(), "written " + std::to_string(next));
        ASSERT_NE(w, l.end());
        EXPECT_EQ(*std::prev(w), "connected") << i;
    }
}

// A reset asked for by the owner ends the link and connects again; what was queued goes out on the next link.
TEST_F(SocketThread, AResetEndsTheLinkAndKeepsThePackets) {
    Peer peer;
    start(peer.port);
    int fd = peer.accept();
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(rec.waitFor([](Recorder& r) { return !r.links.empty(); }));
    WT_ResetLink();
    int fd2 = peer.accept();
    ASSERT_GE(fd2, 0);
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("kept"), 4, 5));
    EXPECT_EQ(Peer::read(fd2, 4), "kept");
    ASSERT_TRUE(rec.waitFor([](Recorder& r) { return r.links.size() == 4; }));
    EXPECT_EQ(links(), (std::vector<std::string>{"connected", "ended", "connected", "written 5"}));
    EXPECT_TRUE(rec.statusList().empty());  // the owner knows: no status
    ::close(fd);
    ::close(fd2);
}

// A packet far larger than the socket buffers: once the peer has seen its first byte, the thread is
// in the middle of sending it. The peer's receive buffer is kept small (the kernel would otherwise
// grow it), so what the connection can hold is bounded by the sender's buffer.
std::string bigPacket() {
    std::string big(16 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char('A' + i % 23);
    return big;
}
void smallReceiveBuffer(const Peer& peer) {
    int size = 64 * 1024;
    ASSERT_EQ(setsockopt(peer.lfd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size), 0);
}

// Cancelling drops what waits in the ring; the packet whose sending has begun goes out whole, so
// the peer never sees half an order nor one that was cancelled.
TEST_F(SocketThread, CancelLetsThePacketBeingSentFinish) {
    shortPasses();
    std::string big = bigPacket();
    Peer peer;
    smallReceiveBuffer(peer);
    start(peer.port);
    int fd = peer.accept();
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>(big.data()), int32_t(big.size())));
    ASSERT_EQ(Peer::read(fd, 1), big.substr(0, 1));
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("cancelled1"), 10, 1));
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("cancelled2"), 10, 2));
    ASSERT_EQ(WT_getAskNum(), 2);  // still behind the big packet
    EXPECT_EQ(WT_CancleNetData(), (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(WT_getAskNum(), 0);
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("next"), 4));
    EXPECT_TRUE(Peer::read(fd, big.size() - 1 + 4) == big.substr(1) + "next");
    ::close(fd);
}

// A packet cut short by a failed link is sent again from its first byte on the next connection, before
// the ones that wait behind it, however many they are: none is shed.
TEST_F(SocketThread, APartlySentPacketAfterAReconnect) {
    shortPasses();
    std::string big = bigPacket();
    for (int waiting : {8, 12}) {
        Peer peer;
        smallReceiveBuffer(peer);
        start(peer.port);
        int fd = peer.accept();
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>(big.data()), int32_t(big.size())));
        ASSERT_EQ(Peer::read(fd, 1), big.substr(0, 1)) << waiting;
        std::string small;
        for (int i = 0; i < waiting; ++i) {
            std::string p = std::to_string(i).insert(0, 1, 'p');
            small += p;
            ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>(p.data()), int32_t(p.size())));
        }
        ASSERT_EQ(WT_getAskNum(), waiting);
        ::close(fd);  // the link fails in the middle of the big packet
        int fd2 = peer.accept();
        ASSERT_GE(fd2, 0) << waiting;
        std::string expected = big + small;
        EXPECT_TRUE(Peer::read(fd2, expected.size()) == expected) << waiting;
        ::close(fd2);
        WT_EndInstance();
        ASSERT_TRUE(waitThreadGone());
    }
}

// A packet its owner takes back before any of it was written never goes out: one waiting in the ring, and one
// the thread holds between links after its link failed in the middle of it. One taken back while it is being
// written is finished on its link; when that link fails first, it is never begun again on the next, and the
// owner is told it was not written.
TEST_F(SocketThread, APacketTakenBackBeforeItsFirstByteNeverGoesOut) {
    shortPasses();
    WT_Timing t = WT_getTiming();
    t.connectAttempts = 1000000;  // keeps trying while the port refuses
    WT_setTiming(t);
    {
        // In the ring, while no connection can be made.
        RefusedPort port;
        start(port.port);
        ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("one"), 3, 1));
        ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("two"), 3, 2));
        ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("three"), 5, 3));
        EXPECT_TRUE(WT_TakeBack(2));
        EXPECT_FALSE(WT_TakeBack(2));
        EXPECT_FALSE(WT_TakeBack(99));
        EXPECT_EQ(WT_getAskNum(), 2);
        ASSERT_EQ(::listen(port.lfd, 8), 0);
        int fd = Peer::acceptOn(port.lfd);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(Peer::read(fd, 8), "onethree");
        ASSERT_TRUE(rec.waitFor([](Recorder& r) { return r.links.size() == 3; }));
        EXPECT_FALSE(WT_TakeBack(1));  // written
        EXPECT_EQ(links(), (std::vector<std::string>{"connected", "written 1", "written 3"}));
        ::close(fd);
        WT_EndInstance();
        ASSERT_TRUE(waitThreadGone());
    }
    const std::string big = bigPacket();
    for (bool begun : {false, true}) {
        SCOPED_TRACE(begun ? "taken back while being written" : "taken back between links");
        {
            std::lock_guard lk(rec.m);
            rec.links.clear();
            rec.unsent.clear();
        }
        auto peer = std::make_unique<Peer>();
        const uint16_t port = peer->port;
        smallReceiveBuffer(*peer);
        start(port);
        int fd = peer->accept();
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>(big.data()), int32_t(big.size()), 7));
        ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("after"), 5, 8));
        ASSERT_EQ(Peer::read(fd, 1), big.substr(0, 1));
        if (begun) {
            EXPECT_FALSE(WT_TakeBack(7));
        }
        // The link fails with no server to connect to.
        peer.reset();
        ::close(fd);
        ASSERT_TRUE(rec.waitFor([](Recorder& r) { return std::count(r.links.begin(), r.links.end(), "ended") == 1; }));
        if (!begun) {
            EXPECT_TRUE(WT_TakeBack(7));
        }
        // The server is back on its port.
        const int back = Peer::listenOn(port);
        ASSERT_GE(back, 0);
        int fd2 = Peer::acceptOn(back);
        ::close(back);
        ASSERT_GE(fd2, 0);
        EXPECT_EQ(Peer::read(fd2, 5), "after");
        ASSERT_TRUE(rec.waitFor([](Recorder& r) { return r.links.back() == "written 8"; }));
        EXPECT_EQ(links(), (std::vector<std::string>{"connected", "ended", "connected", "written 8"}));
        {
            std::lock_guard lk(rec.m);
            EXPECT_EQ(rec.unsent, begun ? std::vector<uint64_t>{7} : std::vector<uint64_t>{});
            if (begun) {
                EXPECT_EQ(rec.unsentEnd, 0u);
            }
        }
        ::close(fd2);
        WT_EndInstance();
        ASSERT_TRUE(waitThreadGone());
    }
}

// Silence counts from the last packet received or written: a link whose requests keep going out while the
// server thinks is not closed as silent (the idle time here is at least 1.5 s; a packet goes every 0.1 s).
TEST_F(SocketThread, SilenceCountsFromTheLastPacketWritten) {
    WT_Timing t = WT_getTiming();
    t.waitMs = 10;
    t.idlePasses = 150;
    WT_setTiming(t);
    Peer peer;
    start(peer.port);
    int fd = peer.accept();
    ASSERT_GE(fd, 0);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("ask"), 3, uint64_t(i + 1)));
        ASSERT_EQ(Peer::read(fd, 3), "ask") << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    auto l = links();
    EXPECT_EQ(std::count(l.begin(), l.end(), "ended"), 0);
    EXPECT_TRUE(rec.statusList().empty());
    ::close(fd);
}

TEST_F(SocketThread, SilenceClosesOnceThenEndsWithStatusTwo) {
    WT_Timing t = WT_getTiming();
    t.idlePasses = 5;
    WT_setTiming(t);
    Peer peer;
    start(peer.port);
    int a = peer.accept();
    ASSERT_GE(a, 0);
    int b = peer.accept();  // the first idle close reconnects
    ASSERT_GE(b, 0);
    ASSERT_TRUE(rec.waitFor([](Recorder& r) { return !r.statuses.empty(); }));
    EXPECT_EQ(rec.statusList(), std::vector<uint32_t>{NET_NOTIFY_CONTIMEOUT});
    EXPECT_TRUE(waitThreadGone());
    ::close(a);
    ::close(b);
}

TEST(ServerList, HoldsTwentyFourWholeHostsAndIsReplaced) {
    WT_ClearServerInfo();
    EXPECT_EQ(WT_getCurSerInfoIndex(), -1);
    EXPECT_FALSE(WT_InitialInstance(nullptr, 0, recordCallback, false));
    std::string longHost = "a-rather-long-trade-server-name.example.invalid";
    for (int i = 0; i < 24; ++i) EXPECT_TRUE(WT_AddServerInfo(longHost.c_str(), uint16_t(9000 + i)));
    EXPECT_FALSE(WT_AddServerInfo("h", 1));
    EXPECT_EQ(WT_getServerCount(), 24);
    int idx = WT_getCurSerInfoIndex();
    EXPECT_GE(idx, 0);
    EXPECT_LT(idx, 24);
    WT_ClearServerInfo();
    EXPECT_TRUE(WT_AddServerInfo("only", 1));
    EXPECT_EQ(WT_getCurSerInfoIndex(), 0);
    WT_ClearServerInfo();
}

TEST_F(SocketThread, PicksTheRegisteredServer) {
    Peer peer;
    ASSERT_TRUE(WT_AddServerInfo("localhost", peer.port));
    ASSERT_TRUE(WT_InitialInstance(nullptr, 0, recordCallback, false));
    EXPECT_EQ(WT_getServerAddr(), "localhost");
    int fd = peer.accept();
    ASSERT_GE(fd, 0);
    ::close(fd);
}

// The proxy peer answers CONNECT with a scripted reply and then acts as the trade server.
struct ProxyCase {
    const char* name;
    std::vector<std::string> replyParts;
    bool opens;
};
void PrintTo(const ProxyCase& c, std::ostream* os) { *os << c.name; }

class ProxyTunnel : public SocketThread, public ::testing::WithParamInterface<ProxyCase> {};

TEST_P(ProxyTunnel, OpensOnlyOnACompleteSuccessReply) {
    Peer proxy;
    uint16_t proxyPort = proxy.port;
    useProxy(proxyPort);
    ASSERT_TRUE(WT_InitialInstance("trade.example", 7001, recordCallback, true));
    int fd = proxy.accept();
    ASSERT_GE(fd, 0);
    std::string expect = "CONNECT trade.example:7001 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(proxyPort) + "\r\n\r\n";
    EXPECT_EQ(Peer::read(fd, expect.size()), expect);
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("pkt"), 3));
    for (auto& part : GetParam().replyParts) {
        Peer::write(fd, part);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (GetParam().opens) {
        EXPECT_EQ(Peer::read(fd, 3), "pkt");
        EXPECT_TRUE(rec.statusList().empty());
    } else {
        ASSERT_TRUE(rec.waitFor([](Recorder& r) { return !r.statuses.empty(); }));
        EXPECT_EQ(rec.statusList()[0], NET_NOTIFY_LINKERROR);
    }
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ProxyTunnel,
    ::testing::Values(ProxyCase{"ShortOk", {"HTTP/1.0 200 OK\r\n\r\n"}, true},
                      ProxyCase{"Split", {"HTTP/1.1 2", "00 Connection established\r\n", "Via: x\r\n\r\n"}, true},
                      ProxyCase{"Refused", {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(SocketThread, ProxyWithAuthenticationSendsBasicCredentials) {
    Peer proxy;
    useProxy(proxy.port, true, "u", "p:w");
    ASSERT_TRUE(WT_InitialInstance("trade.example", 7001, recordCallback, true));
    int fd = proxy.accept();
    ASSERT_GE(fd, 0);
    std::string expect = "CONNECT trade.example:7001 HTTP/1.0\r\nProxy-Authorization: Basic dTpwOnc=\r\n\r\n";
    EXPECT_EQ(Peer::read(fd, expect.size()), expect);
    ::close(fd);
}

TEST_F(SocketThread, UnreachableProxyReportsStatusThreeThenOne) {
    WT_Timing t = WT_getTiming();
    t.proxyAttempts = 2;
    t.connectAttempts = 2;
    WT_setTiming(t);
    RefusedPort refused;
    useProxy(refused.port);
    ASSERT_TRUE(WT_InitialInstance("trade.example", 7001, recordCallback, true));
    ASSERT_TRUE(rec.waitFor([](Recorder& r) { return r.statuses.size() == 3; }));
    EXPECT_TRUE(waitThreadGone());
    EXPECT_EQ(rec.statusList(), (std::vector<uint32_t>{NET_NOTIFY_PROXY_DONOTCON, NET_NOTIFY_PROXY_DONOTCON,
                                                       NET_NOTIFY_DONOTCON}));
}

TEST_F(SocketThread, ProxySwitchedOnWithEmptyHostGoesDirect) {
    Peer server;
    WT_setProxySource([] { return std::optional<WT_ProxyInfo>(WT_ProxyInfo{}); });
    start(server.port);
    int fd = server.accept();
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("direct"), 6));
    EXPECT_EQ(Peer::read(fd, 6), "direct");
    ::close(fd);
}

}  // namespace

namespace {

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(char(c));
    return s;
}

void useSocks(uint16_t port, uint8_t type, bool needAuth = false) { useProxy(port, needAuth, "u", "pw", type); }

TEST_F(SocketThread, Socks4aTunnelByName) {
    Peer proxy;
    useSocks(proxy.port, 3);
    ASSERT_TRUE(WT_InitialInstance("trade.example", 0x1B59, recordCallback, true));
    int fd = proxy.accept();
    ASSERT_GE(fd, 0);
    std::string expect = bytes({4, 1, 0x1B, 0x59, 0, 0, 0, 1, 0}) + "trade.example" + std::string(1, '\0');
    EXPECT_EQ(Peer::read(fd, expect.size()), expect);
    Peer::write(fd, bytes({0, 0x5A, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(sendNetAsk(reinterpret_cast<const uint8_t*>("pkt"), 3));
    EXPECT_EQ(Peer::read(fd, 3), "pkt");
    ::close(fd);
}

TEST_F(SocketThread, Socks5TunnelWithCredentialsReadsTheWholeReply) {
    Peer proxy;
    useSocks(proxy.port, 4, true);
    ASSERT_TRUE(WT_InitialInstance("trade.example", 7001, recordCallback, true));
    int fd = proxy.accept();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(Peer::read(fd, 4), bytes({5, 2, 2, 0}));
    Peer::write(fd, bytes({5, 2}));
    EXPECT_EQ(Peer::read(fd, 6), bytes({1, 1, 'u', 2, 'p', 'w'}));
    Peer::write(fd, bytes({1, 0}));
    std::string connect = bytes({5, 1, 0, 3, 13}) + "trade.example" + bytes({0x1B, 0x59});
    EXPECT_EQ(Peer::read(fd, connect.size()), connect);
    // The reply, then at once the first bytes of the tunnelled stream: they must reach the callback whole.
    Peer::write(fd, bytes({5, 0, 0, 1, 10, 0, 0, 1, 0x1F, 0x90}) + "DATA");
    ASSERT_TRUE(rec.waitFor([](Recorder& r) { return r.bytes == "DATA"; }));
    ::close(fd);
}

TEST_F(SocketThread, Socks5RefusalIsALinkError) {
    Peer proxy;
    useSocks(proxy.port, 4);
    ASSERT_TRUE(WT_InitialInstance("trade.example", 7001, recordCallback, true));
    int fd = proxy.accept();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(Peer::read(fd, 3), bytes({5, 1, 0}));
    Peer::write(fd, bytes({5, 0}));
    Peer::read(fd, 20);
    Peer::write(fd, bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(rec.waitFor([](Recorder& r) { return !r.statuses.empty(); }));
    EXPECT_EQ(rec.statusList()[0], NET_NOTIFY_LINKERROR);
    ::close(fd);
}

}  // namespace
