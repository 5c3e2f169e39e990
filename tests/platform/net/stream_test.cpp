#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/refusing_port.h"
#include "foundation/run_loop.h"
#include "net/stream.h"

using namespace cf;

namespace {

constexpr double kBound = 10;  // seconds of real time any step may take before the test fails

// A loopback TCP peer served on the same loop as the streams under test.
class Peer {
public:
    explicit Peer(ns::RunLoop& loop) : loop_(loop) {
        listener_ = testsupport::bindLoopback(port_, 8, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC);
        source_ = loop_.addFd(listener_, ns::FdReadable, [this](unsigned) {
            int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0 && conn_ < 0) conn_ = fd;
            else if (fd >= 0) ::close(fd);
        }, {ns::CommonRunLoopModes});
    }
    ~Peer() {
        loop_.removeFd(source_);
        if (conn_ >= 0) ::close(conn_);
        ::close(listener_);
    }
    uint16_t port() const { return port_; }
    int conn() const { return conn_; }
    void send(const std::string& s) {
        size_t done = 0;
        while (done < s.size()) {
            ssize_t n = ::send(conn_, s.data() + done, s.size() - done, MSG_NOSIGNAL);
            if (n > 0) done += size_t(n);
            else ASSERT_TRUE(n < 0 && errno == EAGAIN) << strerror(errno);
            if (done < s.size()) waitFd(conn_, POLLOUT);
        }
    }
    // Reads what is there now; answers false at end of stream.
    bool drain(std::string& into) {
        char buf[65536];
        for (;;) {
            ssize_t n = ::recv(conn_, buf, sizeof buf, 0);
            if (n > 0) into.append(buf, size_t(n));
            else return !(n == 0);
        }
    }
    void closeConn(bool reset = false) {
        if (reset) {
            linger l{1, 0};
            setsockopt(conn_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        ::close(conn_);
        conn_ = -1;
    }
    void stopListening() {
        loop_.removeFd(source_);
        ::close(listener_);
        listener_ = -1;
    }

    static void waitFd(int fd, short events) {
        pollfd p{fd, events, 0};
        ::poll(&p, 1, int(kBound * 1000));
    }

private:
    ns::RunLoop& loop_;
    int listener_ = -1;
    int conn_ = -1;
    uint16_t port_ = 0;
    ns::SourceId source_ = 0;
};

class StreamTest : public ::testing::Test {
protected:
    std::shared_ptr<ns::RunLoop> loop = std::make_shared<ns::RunLoop>();
    StreamPair pair;
    std::vector<std::string> events;
    std::function<void()> onCanAccept;
    std::function<void()> onBytes;

    void connect(const std::string& host, uint16_t port) {
        pair = createPairWithSocketToHost(host, port);
        attach();
        ASSERT_TRUE(pair.read->open());
        ASSERT_TRUE(pair.write->open());
        EXPECT_EQ(pair.read->status(), StreamStatus::Opening);
    }
    void attach() {
        pair.read->setClient(StreamEventOpenCompleted | StreamEventHasBytesAvailable | StreamEventErrorOccurred |
                                 StreamEventEndEncountered,
                             [this](StreamEvent e) {
                                 events.push_back("R" + name(e));
                                 if (e == StreamEventHasBytesAvailable && onBytes) onBytes();
                             });
        pair.write->setClient(StreamEventOpenCompleted | StreamEventCanAcceptBytes | StreamEventErrorOccurred |
                                  StreamEventEndEncountered,
                              [this](StreamEvent e) {
                                  events.push_back("W" + name(e));
                                  if (e == StreamEventCanAcceptBytes && onCanAccept) onCanAccept();
                              });
        pair.read->scheduleWithRunLoop(*loop, ns::DefaultRunLoopMode);
        pair.write->scheduleWithRunLoop(*loop, ns::DefaultRunLoopMode);
    }
    static std::string name(StreamEvent e) {
        switch (e) {
        case StreamEventOpenCompleted: return "open";
        case StreamEventHasBytesAvailable: return "bytes";
        case StreamEventCanAcceptBytes: return "space";
        case StreamEventErrorOccurred: return "error";
        case StreamEventEndEncountered: return "end";
        default: return "?";
        }
    }
    bool waitFor(const std::string& event) {
        return loop->runUntil([&] { return std::find(events.begin(), events.end(), event) != events.end(); },
                              kBound);
    }
    std::string readAll() {
        std::string got;
        uint8_t buf[4096];
        ssize_t n;
        while ((n = pair.read->read(buf, sizeof buf)) > 0) got.append(reinterpret_cast<char*>(buf), size_t(n));
        return got;
    }
    int count(const std::string& event) const { return int(std::count(events.begin(), events.end(), event)); }
};

std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char('a' + (i * 7 + i / 4096) % 26);
    return s;
}

}  // namespace

TEST_F(StreamTest, ConnectReadAndPeerCloseArriveInOrder) {
    Peer peer(*loop);
    connect("127.0.0.1", peer.port());
    EXPECT_EQ(pair.read->nativeHandle(), -1);
    ASSERT_TRUE(waitFor("Wopen"));
    EXPECT_EQ(events, (std::vector<std::string>{"Ropen", "Wopen"}));
    EXPECT_EQ(pair.read->status(), StreamStatus::Open);
    EXPECT_EQ(pair.write->status(), StreamStatus::Open);

    // The native handle is the connected socket.
    int fd = pair.read->nativeHandle();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fd, pair.write->nativeHandle());
    sockaddr_in peerAddr{};
    socklen_t len = sizeof peerAddr;
    ASSERT_EQ(getpeername(fd, reinterpret_cast<sockaddr*>(&peerAddr), &len), 0);
    EXPECT_EQ(ntohs(peerAddr.sin_port), peer.port());

    ASSERT_TRUE(loop->runUntil([&] { return peer.conn() >= 0; }, kBound));
    peer.send("hello");
    ASSERT_TRUE(waitFor("Rbytes"));
    EXPECT_TRUE(pair.read->hasBytesAvailable());
    EXPECT_EQ(readAll(), "hello");
    EXPECT_FALSE(pair.read->hasBytesAvailable());

    peer.closeConn();
    ASSERT_TRUE(waitFor("Rend"));
    EXPECT_EQ(events, (std::vector<std::string>{"Ropen", "Wopen", "Rbytes", "Rend"}));
    EXPECT_EQ(pair.read->status(), StreamStatus::AtEnd);
    EXPECT_EQ(pair.read->error(), StreamError{});
    EXPECT_EQ(pair.read->read(reinterpret_cast<uint8_t*>(&fd), 1), 0);
}

TEST_F(StreamTest, RefusedConnectionIsAnErrorOnBothStreams) {
    testsupport::RefusingPort refused;
    connect("127.0.0.1", refused.port());
    ASSERT_TRUE(waitFor("Werror"));
    EXPECT_EQ(events, (std::vector<std::string>{"Rerror", "Werror"}));
    EXPECT_EQ(pair.read->error(), (StreamError{StreamErrorDomainPOSIX, ECONNREFUSED}));
    EXPECT_EQ(pair.write->status(), StreamStatus::Error);
    EXPECT_EQ(pair.read->nativeHandle(), -1);
}

TEST_F(StreamTest, UnknownHostIsAResolverError) {
    connect("no-such-host.invalid", 80);
    ASSERT_TRUE(waitFor("Rerror"));
    EXPECT_EQ(pair.read->error().domain, StreamErrorDomainNetDB);
    EXPECT_NE(pair.read->error().code, 0);
}

TEST_F(StreamTest, ResetByPeerIsAnErrorWithItsCode) {
    Peer peer(*loop);
    connect("localhost", peer.port());
    ASSERT_TRUE(waitFor("Wopen"));
    ASSERT_TRUE(loop->runUntil([&] { return peer.conn() >= 0; }, kBound));
    peer.closeConn(/*reset=*/true);
    ASSERT_TRUE(waitFor("Rerror"));
    EXPECT_EQ(pair.read->error(), (StreamError{StreamErrorDomainPOSIX, ECONNRESET}));
    EXPECT_EQ(pair.read->status(), StreamStatus::Error);
    // A write on the dead connection fails instead of raising SIGPIPE.
    const uint8_t b[64] = {};
    ssize_t n = 0;
    for (int i = 0; i < 4 && n >= 0; ++i) n = pair.write->write(b, sizeof b);
    EXPECT_EQ(n, -1);
}

TEST_F(StreamTest, LargeWriteGoesOutInPartsDrivenByCanAcceptBytes) {
    Peer peer(*loop);
    connect("127.0.0.1", peer.port());
    ASSERT_TRUE(waitFor("Wopen"));
    ASSERT_TRUE(loop->runUntil([&] { return peer.conn() >= 0; }, kBound));

    const std::string data = pattern(8 << 20);
    size_t sent = 0;
    int partial = 0;
    auto pump = [&] {
        while (sent < data.size() && pair.write->canAcceptBytes()) {
            ssize_t n = pair.write->write(reinterpret_cast<const uint8_t*>(data.data()) + sent, data.size() - sent);
            ASSERT_GE(n, 0);
            if (size_t(n) < data.size() - sent) ++partial;
            sent += size_t(n);
        }
    };
    onCanAccept = pump;
    pump();
    EXPECT_LT(sent, data.size());  // the socket cannot take 8 MB at once
    const int spaceBefore = count("Wspace");

    // Nobody reads: the loop stays quiet instead of reporting room that is not there.
    loop->runOnce(0.05);
    EXPECT_EQ(count("Wspace"), spaceBefore);

    std::string received;
    Peer* p = &peer;
    ns::SourceId reader = loop->addFd(peer.conn(), ns::FdReadable, [&](unsigned) { p->drain(received); });
    ASSERT_TRUE(loop->runUntil([&] { return received.size() == data.size(); }, kBound * 3));
    loop->removeFd(reader);
    EXPECT_TRUE(received == data);
    EXPECT_GT(partial, 0);
    EXPECT_GT(count("Wspace"), 0);
}

TEST_F(StreamTest, NoCanAcceptBytesWhileNothingIsPending) {
    Peer peer(*loop);
    connect("127.0.0.1", peer.port());
    ASSERT_TRUE(waitFor("Wopen"));
    const uint8_t msg[] = "ping";
    EXPECT_TRUE(pair.write->canAcceptBytes());
    EXPECT_EQ(pair.write->write(msg, 4), 4);
    const uint64_t before = loop->wakeUps();
    loop->runUntil([] { return false; }, 0.3);
    EXPECT_EQ(count("Wspace"), 0);
    EXPECT_LE(loop->wakeUps() - before, 10u);  // 50 ms rhythm of runUntil, no spinning
}

TEST_F(StreamTest, PartialReadsGetAnotherEventUntilDrainedAndUnreadBytesDoNotSpin) {
    Peer peer(*loop);
    connect("127.0.0.1", peer.port());
    ASSERT_TRUE(waitFor("Wopen"));
    ASSERT_TRUE(loop->runUntil([&] { return peer.conn() >= 0; }, kBound));
    const std::string data = pattern(200000);
    peer.send(data);

    // Bytes nobody reads are reported once, not on every pass.
    ASSERT_TRUE(waitFor("Rbytes"));
    const uint64_t before = loop->wakeUps();
    loop->runUntil([] { return false; }, 0.3);
    EXPECT_EQ(count("Rbytes"), 1);
    EXPECT_LE(loop->wakeUps() - before, 10u);

    // A small read per event: each read asks for the next event.
    std::string got;
    auto readSome = [&] {
        uint8_t buf[1000];
        ssize_t n = pair.read->read(buf, sizeof buf);
        if (n > 0) got.append(reinterpret_cast<char*>(buf), size_t(n));
    };
    readSome();
    onBytes = readSome;
    ASSERT_TRUE(loop->runUntil([&] { return got.size() == data.size(); }, kBound));
    EXPECT_TRUE(got == data);
    EXPECT_GT(count("Rbytes"), 100);
}

TEST_F(StreamTest, EventsWaitWhileTheLoopRunsInAnotherMode) {
    Peer peer(*loop);
    connect("127.0.0.1", peer.port());
    loop->runUntil([&] { return peer.conn() >= 0; }, kBound, ns::TrackingRunLoopMode);
    loop->runOnce(0.05, ns::TrackingRunLoopMode);
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(waitFor("Wopen"));
    // Unscheduled from the default mode: no more events there.
    pair.read->scheduleWithRunLoop(*loop, ns::TrackingRunLoopMode);
    pair.read->unscheduleFromRunLoop(*loop, ns::DefaultRunLoopMode);
    peer.send("x");
    loop->runOnce(0.05);
    EXPECT_EQ(count("Rbytes"), 0);
    ASSERT_TRUE(loop->runUntil([&] { return count("Rbytes") == 1; }, kBound, ns::TrackingRunLoopMode));
}

TEST_F(StreamTest, ClosingBothStreamsClosesTheSocketAndStopsEvents) {
    Peer peer(*loop);
    connect("127.0.0.1", peer.port());
    ASSERT_TRUE(waitFor("Wopen"));
    ASSERT_TRUE(loop->runUntil([&] { return peer.conn() >= 0; }, kBound));
    EXPECT_TRUE(pair.read->shouldCloseNativeSocket());
    pair.read->close();
    pair.write->close();
    EXPECT_EQ(pair.read->status(), StreamStatus::Closed);
    peer.send("late");
    loop->runOnce(0.05);
    EXPECT_EQ(count("Rbytes"), 0);
    std::string rest;
    Peer::waitFd(peer.conn(), POLLIN);
    EXPECT_FALSE(peer.drain(rest));  // the peer sees the close
}

TEST_F(StreamTest, ClientClosingInsideItsCallbackIsSafe) {
    Peer peer(*loop);
    connect("127.0.0.1", peer.port());
    pair.read->setClient(StreamEventOpenCompleted, [this](StreamEvent) {
        events.push_back("Ropen");
        pair.read->close();
        pair.write->close();
        pair = {};  // drop both streams inside the callback
    });
    ASSERT_TRUE(waitFor("Ropen"));
    loop->runOnce(0.05);
    EXPECT_EQ(events, std::vector<std::string>{"Ropen"});
}

TEST_F(StreamTest, PairOnAnAcceptedSocketOpensOnALaterPassAndLeavesTheSocketOpen) {
    Peer peer(*loop);
    int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(peer.port());
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_TRUE(loop->runUntil([&] { return peer.conn() >= 0; }, kBound));

    pair = createPairWithSocket(client);
    EXPECT_FALSE(pair.read->shouldCloseNativeSocket());
    attach();
    ASSERT_TRUE(pair.read->open());
    ASSERT_TRUE(pair.write->open());
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(waitFor("Wopen"));
    EXPECT_EQ(pair.read->nativeHandle(), client);
    peer.send("abc");
    ASSERT_TRUE(waitFor("Rbytes"));
    EXPECT_EQ(readAll(), "abc");
    pair = {};
    EXPECT_EQ(fcntl(client, F_GETFD), FD_CLOEXEC);  // still open
    ::close(client);
}

TEST_F(StreamTest, ClosingWhileResolvingOrConnectingReportsNothing) {
    Peer peer(*loop);
    connect("127.0.0.1", peer.port());
    pair.read->close();
    pair.write->close();
    loop->runUntil([&] { return peer.conn() >= 0; }, 0.3);  // the resolver's answer arrives meanwhile
    EXPECT_TRUE(events.empty());
    EXPECT_LT(peer.conn(), 0);  // no connection was made for closed streams

    connect("127.0.0.1", peer.port());
    pair = {};  // dropped outright
    loop->runOnce(0.1);
    EXPECT_TRUE(events.empty());
}

TEST(StreamLoop, LoopGoneBeforeTheResolverAnswers) {
    auto loop = std::make_shared<ns::RunLoop>();
    auto pair = createPairWithSocketToHost("127.0.0.1", 9);
    pair.read->scheduleWithRunLoop(*loop, ns::DefaultRunLoopMode);
    ASSERT_TRUE(pair.read->open());
    pair = {};
    loop.reset();  // the resolver thread finds no loop to post to
    auto other = std::make_shared<ns::RunLoop>();
    other->runOnce(0.1);
}

TEST_F(StreamTest, AFailedConnectWaitsForTheStreamsModeToo) {
    testsupport::RefusingPort refused;
    connect("127.0.0.1", refused.port());
    loop->runUntil([] { return false; }, 0.2, ns::TrackingRunLoopMode);
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(waitFor("Werror"));
    EXPECT_EQ(events, (std::vector<std::string>{"Rerror", "Werror"}));
}
