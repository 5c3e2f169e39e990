// The run-loop TCP socket against a real loopback peer.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "common/refusing_port.h"
#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "net/socket.h"
#include "quote/StreamSocket.h"
#include "quote_test_support.h"

namespace {

// One recorded delegate callback. The delegate below turns each callback into one of these and
// appends it in call order; tests then drive the run loop until the expected entry appears and
// check its fields. Fields a callback has no value for keep the constructor's defaults, so a plain
// "connect" entry has tag 0 and no error.
struct Event {
    Event(std::string w, long t = 0, size_t b = 0, int64_t c = 0, bool e = false, uint64_t p = 0,
          std::string d = {}, std::string desc = {})
        : what(std::move(w)), tag(t), bytes(b), code(c), hadError(e), pass(p), domain(std::move(d)),
          description(std::move(desc)) {}
    std::string what;
    long tag;
    size_t bytes;
    // Zero also when the close carried no error, so read it together with hadError.
    int64_t code;
    bool hadError;
    // The run loop's wake-up count when the callback ran. Only the two disconnect callbacks fill
    // it in, which lets a test prove they came on different passes.
    uint64_t pass;
    std::string domain, description;
};

class Delegate : public StreamSocketDelegate {
public:
    std::vector<Event> events;
    // Whole payloads in arrival order; the matching "read" events hold just the size and tag.
    std::vector<ns::Data> reads;
    // The answer given to onSocketWillConnect; false makes the socket give up its connect attempt.
    bool willConnect = true;
    std::function<void(StreamSocket*)> onConnect;
    uint64_t pass() const { return ns::RunLoop::Current().wakeUps(); }
    bool onSocketWillConnect(StreamSocket*) override { return willConnect; }
    void onSocket_didConnectToHost(StreamSocket* s, const std::string& host, uint16_t port) override {
        events.push_back({"connect:" + host});
        if (onConnect) onConnect(s);
    }
    void onSocket_didReadData(StreamSocket*, const ns::Data& d, long tag) override {
        events.push_back({"read", tag, d.size()});
        reads.push_back(d);
    }
    void onSocket_didWriteDataWithTag(StreamSocket*, long tag) override { events.push_back({"write", tag}); }
    void onSocket_willDisconnectWithError(StreamSocket*, const SocketError* e) override {
        // A null error is how the socket reports a close without a fault, so it is recorded as
        // hadError false with code 0 and empty texts.
        events.push_back({"willDisconnect", 0, 0, e ? e->code : 0, e != nullptr, pass(), e ? e->domain : "",
                          e ? e->description : ""});
    }
    void onSocketDidDisconnect(StreamSocket*) override { events.push_back({"didDisconnect", 0, 0, 0, false, pass()}); }
    bool saw(const std::string& what) const {
        for (auto& e : events)
            if (e.what == what) return true;
        return false;
    }
    // Gives the first match, or null if there is none. The pointer goes into the events vector, so
    // it is good only until the loop runs again and another event is appended.
    const Event* find(const std::string& what) const {
        for (auto& e : events)
            if (e.what == what) return &e;
        return nullptr;
    }
};

struct SocketTest : ::testing::Test {
    quotetest::LoopbackPeer peer;
    std::shared_ptr<Delegate> del = std::make_shared<Delegate>();
    // The 7 is arbitrary user data; a later test checks that it survives a close.
    std::shared_ptr<StreamSocket> sock = StreamSocket::create(7);
    ns::RunLoop& loop = ns::RunLoop::Current();
    void SetUp() override { sock->setTheDelegate(del); }
    // Returns whether the condition came true, so a test that never gets its event fails after the
    // time limit instead of hanging.
    bool runUntil(const std::function<bool()>& done, double seconds = 5) { return loop.runUntil(done, seconds); }
    void connect() {
        SocketError err;
        ASSERT_TRUE(sock->connectToHost("127.0.0.1", peer.port, &err));
        // Both ends have to be ready: the client can see its connection complete before the peer
        // has accepted it, and a send or closeAll on the peer needs an accepted connection.
        ASSERT_TRUE(runUntil([&] { return sock->isConnected() && peer.accepted() == 1; }));
    }
};

}  // namespace

TEST_F(SocketTest, ConnectWithoutDelegateOrWhileOpeningIsRefused) {
    auto bare = StreamSocket::create();
    // Caught by hand because EXPECT_THROW cannot check the message text. FAIL leaves the test if
    // nothing is thrown.
    try {
        bare->connectToHost("127.0.0.1", peer.port);
        FAIL() << "no exception";
    } catch (const StreamSocketException& e) {
        EXPECT_STREQ("Attempting to connect without a delegate. Set a delegate first.", e.what());
    }
    // True here means only that the attempt has started; the connection completes while the loop
    // runs.
    ASSERT_TRUE(sock->connectToHost("127.0.0.1", peer.port));
    // The first attempt is still opening: a second one would orphan its streams.
    EXPECT_THROW(sock->connectToHost("127.0.0.1", peer.port), StreamSocketException);
    ASSERT_TRUE(runUntil([&] { return sock->isConnected(); }));
    EXPECT_THROW(sock->connectToHost("127.0.0.1", peer.port), StreamSocketException);
    EXPECT_EQ("connect:127.0.0.1", del->events.at(0).what);
}

TEST_F(SocketTest, DelegateCanCancelTheConnect) {
    del->willConnect = false;
    SocketError err;
    EXPECT_FALSE(sock->connectToHost("127.0.0.1", peer.port, &err));
    EXPECT_EQ(StreamSocketErrorDomain, err.domain);
    EXPECT_EQ(1, err.code);
    // Callbacks are delivered by the loop, so the absence of events means something only after it
    // has had a chance to run.
    loop.runOnce(0.05);
    EXPECT_TRUE(del->events.empty());
}

TEST_F(SocketTest, ReadsAndWritesQueuedBeforeTheConnectionStartAfterIt) {
    sock->readDataWithTimeout(-1, 100);
    ns::Data big(10000);
    // The product is cut to a byte, so index 37 gives 259 - 256 = 3. The pattern repeats only
    // after 256 bytes, which makes most lost or reordered pieces show up in the comparison.
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
    sock->writeData(big, -1, 101);
    sock->writeData(ns::Data(), -1, 102);  // empty: ignored
    ASSERT_TRUE(sock->connectToHost("127.0.0.1", peer.port));
    ASSERT_TRUE(runUntil([&] { return del->saw("write"); }));
    EXPECT_EQ("connect:127.0.0.1", del->events.at(0).what);
    // A separate wait, since the write is reported once the socket has handed its bytes over,
    // which can be before the peer has read them.
    ASSERT_TRUE(runUntil([&] { return peer.received().size() == big.size(); }));
    EXPECT_EQ(big, peer.received());
    int writes = 0;
    // Counts to one because the empty write with tag 102 must not produce a report of its own.
    for (auto& e : del->events) writes += e.what == "write";
    EXPECT_EQ(1, writes);
    // The read queued at the start has no length or terminator, so it completes with whatever is
    // available; the test expects these 1000 bytes to come as one read.
    peer.send(ns::Data(1000, 0x41));
    ASSERT_TRUE(runUntil([&] { return del->saw("read"); }));
    EXPECT_EQ(1000u, del->find("read")->bytes);
    EXPECT_EQ(100, del->find("read")->tag);
}

TEST_F(SocketTest, PeerCloseReportsNoErrorThenDisconnectOnALaterPass) {
    connect();
    peer.closeAll();
    ASSERT_TRUE(runUntil([&] { return del->saw("didDisconnect"); }));
    auto will = del->find("willDisconnect");
    ASSERT_NE(nullptr, will);
    EXPECT_FALSE(will->hadError);
    // A strictly lower wake-up count shows that the two callbacks did not run in the same pass.
    EXPECT_LT(will->pass, del->find("didDisconnect")->pass);
    EXPECT_FALSE(sock->isConnected());
    EXPECT_EQ(7, sock->theUserData());
    // Closing leaves the socket with just the pre-buffer flag, so no state of the old connection
    // can leak into a new one.
    EXPECT_EQ(StreamSocket::SockFlagPreBuffer, sock->flags());
}

TEST_F(SocketTest, DisconnectReportsOnlyTheDeferredDisconnectAndTheSocketConnectsAgain) {
    sock->disconnect();  // idle: nothing
    loop.runOnce(0.02);
    EXPECT_TRUE(del->events.empty());
    connect();
    sock->disconnect();
    EXPECT_FALSE(del->saw("didDisconnect"));  // not from inside the call
    ASSERT_TRUE(runUntil([&] { return del->saw("didDisconnect"); }));
    // A close the caller asked for gives no warning callback; that one belongs to closes the
    // caller did not start.
    EXPECT_FALSE(del->saw("willDisconnect"));
    // Drops the first connection's events before the same socket object is connected a second
    // time.
    del->events.clear();
    ASSERT_TRUE(sock->connectToHost("127.0.0.1", peer.port));
    ASSERT_TRUE(runUntil([&] { return sock->isConnected(); }));
}

TEST_F(SocketTest, ReleasingTheSocketCancelsItsPendingDisconnectReport) {
    connect();
    sock->disconnect();
    // Drops the fixture's reference while the report is still waiting. The delegate stays alive
    // through del, so a missing event cannot be put down to a dead delegate.
    sock.reset();
    loop.runOnce(0.05);
    loop.runOnce(0.05);
    EXPECT_FALSE(del->saw("didDisconnect"));
}

TEST_F(SocketTest, TerminatorReadKeepsWhatFollowsForTheNextRead) {
    connect();
    // The terminator counts as part of the result: of the 8 bytes sent, 5 are delivered and the
    // last 3 are kept.
    sock->readDataToData(StreamSocket::CRLFData(), -1, 1);
    peer.send(ns::dataFrom("abc\r\ndef"));
    ASSERT_TRUE(runUntil([&] { return del->reads.size() == 1; }));
    EXPECT_EQ(ns::dataFrom("abc\r\n"), del->reads[0]);
    EXPECT_EQ(ns::dataFrom("def"), sock->partialReadBuffer());
    // Nothing more is sent before this completes, so the 3 bytes must come from the kept buffer
    // alone.
    sock->readDataToLength(3, -1, 2);
    ASSERT_TRUE(runUntil([&] { return del->reads.size() == 2; }));
    EXPECT_EQ(ns::dataFrom("def"), del->reads[1]);
    // Reads fed from the kept bytes ask only for what can end the terminator.
    sock->readDataToData(StreamSocket::CRLFData(), -1, 3);
    sock->readDataToData(StreamSocket::CRLFData(), -1, 4);
    // One send serves both queued reads in order: 4 bytes for the first, 3 for the second, and 2
    // kept.
    peer.send(ns::dataFrom("gh\r\ni\r\njk"));
    ASSERT_TRUE(runUntil([&] { return del->reads.size() == 4; }));
    EXPECT_EQ(ns::dataFrom("gh\r\n"), del->reads[2]);
    EXPECT_EQ(ns::dataFrom("i\r\n"), del->reads[3]);
    EXPECT_EQ(ns::dataFrom("jk"), sock->partialReadBuffer());
}

TEST_F(SocketTest, TerminatorReadOverItsMaximumClosesWithCode3) {
    connect();
    sock->readDataToData(StreamSocket::CRLFData(), -1, 1, 9);  // maximum below the terminator: ignored
    sock->readDataToData(StreamSocket::CRLFData(), -1, 10, 9);
    // Twelve bytes without a terminator pass the maximum of 10, so the read can no longer succeed
    // and the connection is closed.
    peer.send(ns::Data(12, 'x'));
    ASSERT_TRUE(runUntil([&] { return del->saw("didDisconnect"); }));
    EXPECT_EQ(3, del->find("willDisconnect")->code);
    EXPECT_FALSE(del->saw("read"));
}

TEST_F(SocketTest, BytesOfAnUnfinishedReadComeFirstFromUnreadDataAtAnErrorClose) {
    connect();
    std::optional<ns::Data> unread;
    // Takes unreadData from inside the callback, the one moment it is available, then lets the
    // base class record the event as usual.
    struct Catch : Delegate {
        std::optional<ns::Data>* out;
        void onSocket_willDisconnectWithError(StreamSocket* s, const SocketError* e) override {
            *out = s->unreadData();
            Delegate::onSocket_willDisconnectWithError(s, e);
        }
    };
    auto c = std::make_shared<Catch>();
    // Has to be set before the loop runs again, because the callback writes through this pointer
    // without checking it.
    c->out = &unread;
    sock->setTheDelegate(c);
    sock->readDataToLength(10, -1, 3);
    peer.send(ns::dataFrom("abcd"));
    // Four of ten bytes give 0.4 and three give 0.3, so passing 0.35 means all four have been
    // taken in before the peer closes.
    ASSERT_TRUE(runUntil([&] { return sock->progressOfReadReturningTag(nullptr, nullptr, nullptr) > 0.35f; }));
    size_t done = 0, total = 0;
    EXPECT_FLOAT_EQ(0.4f, sock->progressOfReadReturningTag(nullptr, &done, &total));
    EXPECT_EQ(10u, total);
    peer.closeAll();
    ASSERT_TRUE(runUntil([&] { return c->saw("didDisconnect"); }));
    EXPECT_TRUE(c->reads.empty());
    ASSERT_TRUE(unread);
    EXPECT_EQ(ns::dataFrom("abcd"), *unread);
    EXPECT_FALSE(sock->unreadData());  // only during an error close
}

TEST_F(SocketTest, ReadLengthForTermAsksOnlyForWhatCanEndTheTerminator) {
    StreamReadPacket p(ns::dataFrom("ab"), -1, 0, false, StreamSocket::CRLFData(), -1);
    // Two bytes are already in. "ab" ends with no part of the terminator, so both of its bytes may
    // still be needed; a trailing "\r" leaves one.
    p.bytesDone = 2;
    EXPECT_EQ(2u, p.readLengthForTerm());
    p.buffer = ns::dataFrom("a\r");
    EXPECT_EQ(1u, p.readLengthForTerm());
    // With 2 bytes done only 3 - 2 = 1 more is allowed, which overrides the 2 the terminator would
    // ask for.
    p.maxLength = 3;
    p.buffer = ns::dataFrom("ab");
    EXPECT_EQ(1u, p.readLengthForTerm());
}

TEST_F(SocketTest, ReadTimeoutClosesTheConnectionWithCode4) {
    auto clock = std::make_shared<ns::ManualClock>();
    ns::setClock(clock);
    // A destructor does the reset so that it also happens when an ASSERT leaves the test early;
    // otherwise later tests would run on the manual clock.
    struct Restore {
        ~Restore() { ns::setClock(nullptr); }
    } restore;
    connect();
    sock->readDataWithTimeout(10.0, 100);
    // Lets the queued read become current, so that its 10 seconds count from before the first
    // advance.
    loop.runOnce(0.02);
    clock->advance(9.9);
    loop.runOnce(0.02);
    EXPECT_FALSE(del->saw("willDisconnect"));
    // Makes 10.1 seconds in all, just past the limit, where the 9.9 before was just short of it.
    clock->advance(0.2);
    ASSERT_TRUE(runUntil([&] { return del->saw("didDisconnect"); }));
    EXPECT_EQ(4, del->find("willDisconnect")->code);
    EXPECT_EQ("StreamSocketErrorDomain", del->find("willDisconnect")->domain);
    EXPECT_EQ("Read operation timed out", del->find("willDisconnect")->description);
}

TEST_F(SocketTest, DisconnectAfterWritingRefusesNewWorkAndClosesOnceWritten) {
    connect();
    sock->writeData(ns::dataFrom("bye"), -1, 5);
    sock->disconnectAfterWriting();
    // Both this write and the read after it come too late: once the closing call is made, new
    // requests are dropped and only "bye" goes out.
    sock->writeData(ns::dataFrom("more"), -1, 6);
    sock->readDataWithTimeout(-1, 7);
    ASSERT_TRUE(runUntil([&] { return del->saw("didDisconnect"); }));
    EXPECT_TRUE(runUntil([&] { return peer.received() == ns::dataFrom("bye"); }));
    int writes = 0;
    for (auto& e : del->events) writes += e.what == "write";
    EXPECT_EQ(1, writes);
}

TEST_F(SocketTest, AddressTextsAreNumeric) {
    connect();
    EXPECT_EQ("127.0.0.1", sock->connectedHost());
    EXPECT_EQ(peer.port, sock->connectedPort());
    EXPECT_EQ("127.0.0.1", sock->localHost());
    // The system picks the client's port, so all that can be checked is that there is one.
    EXPECT_NE(0, sock->localPort());
    EXPECT_TRUE(sock->isIPv4());
}

namespace {

// Listener delegate: gives each accepted socket the same recording delegate.
class Listener : public Delegate {
public:
    std::shared_ptr<Delegate> child = std::make_shared<Delegate>();
    std::vector<std::shared_ptr<StreamSocket>> accepted;
    // Storing the pointer keeps the accepted socket alive after the callback. The delegate is set
    // here, before the connection is reported, so child also records the "connect" event.
    void onSocket_didAcceptNewSocket(StreamSocket*, const std::shared_ptr<StreamSocket>& s) override {
        s->setTheDelegate(child);
        accepted.push_back(s);
    }
};

ns::Data addressBytes(int family, const char* host, uint16_t port) {
    auto a = cf::Address::numeric(host, port);
    // Not an ASSERT, because those return without a value and cannot be used in a function that
    // returns one; hence the explicit check on the next line.
    EXPECT_TRUE(a);
    if (!a) return {};
    EXPECT_EQ(family, a->family());
    return a->data();
}

}  // namespace

TEST_F(SocketTest, ListeningOnPortZeroBindsBothFamiliesToOnePortAndAccepts) {
    auto listenerDel = std::make_shared<Listener>();
    auto listener = StreamSocket::create();
    listener->setTheDelegate(listenerDel);
    ASSERT_TRUE(listener->acceptOnPort(0));
    ASSERT_NE(0, listener->listeningPort4());
    EXPECT_EQ(listener->listeningPort4(), listener->listeningPort6());
    EXPECT_THROW(listener->acceptOnPort(0), StreamSocketException);

    ASSERT_TRUE(sock->connectToHost("127.0.0.1", listener->listeningPort4()));
    // Waits for both ends, as the accepted socket reports its own connection to its delegate
    // separately from the client.
    ASSERT_TRUE(runUntil([&] { return sock->isConnected() && listenerDel->child->saw("connect:127.0.0.1"); }));
    ASSERT_EQ(1u, listenerDel->accepted.size());
    sock->writeData(ns::dataFrom("ping"), -1, 1);
    listenerDel->accepted[0]->readDataToLength(4, -1, 2);
    ASSERT_TRUE(runUntil([&] { return !listenerDel->child->reads.empty(); }));
    EXPECT_EQ(ns::dataFrom("ping"), listenerDel->child->reads[0]);

    // The same listener over IPv6: the peer's family is read the platform's way.
    auto del6 = std::make_shared<Delegate>();
    auto sock6 = StreamSocket::create();
    sock6->setTheDelegate(del6);
    ASSERT_TRUE(sock6->connectToAddress(addressBytes(AF_INET6, "::1", listener->listeningPort6())));
    ASSERT_TRUE(runUntil([&] { return sock6->isConnected(); }));
    EXPECT_TRUE(sock6->isIPv6());
    EXPECT_FALSE(sock6->isIPv4());
    // The event prefix "connect:" followed by the address "::1".
    EXPECT_EQ("connect:::1", del6->events.at(0).what);
}

TEST_F(SocketTest, ListeningOnLocalhostIsLoopbackOnly) {
    auto listenerDel = std::make_shared<Listener>();
    auto listener = StreamSocket::create();
    listener->setTheDelegate(listenerDel);
    ASSERT_TRUE(listener->acceptOnAddress("localhost", 0));
    EXPECT_EQ("127.0.0.1", listener->localHost());
    auto bare = StreamSocket::create();
    EXPECT_THROW(bare->acceptOnPort(0), StreamSocketException);  // no delegate
}

TEST_F(SocketTest, ConnectToAddressByFamily) {
    SocketError err;
    // Full-sized storage, so the refusal is due to the family and not to a short buffer.
    ns::Data unix_(sizeof(sockaddr_storage), 0);
    sa_family_t fam = AF_UNIX;
    std::memcpy(unix_.data(), &fam, sizeof fam);
    EXPECT_FALSE(sock->connectToAddress(unix_, &err));
    EXPECT_EQ(-1, err.code);
    EXPECT_FALSE(sock->isIPv4() || sock->isIPv6());
    // The refused call must leave the socket unused enough for this second attempt to succeed.
    ASSERT_TRUE(sock->connectToAddress(addressBytes(AF_INET, "127.0.0.1", peer.port), &err));
    ASSERT_TRUE(runUntil([&] { return sock->isConnected(); }));
    EXPECT_EQ("connect:127.0.0.1", del->events.at(0).what);
    EXPECT_EQ(peer.port, sock->connectedPort());
}

TEST_F(SocketTest, ConnectToAddressThatRefusesClosesWithCodeMinusOne) {
    // A port bound without a listener refuses for as long as it is held.
    testsupport::RefusingPort refusing;
    const uint16_t port = refusing.port();
    // The start succeeds even though nobody listens; the refusal arrives later through the loop,
    // as a disconnect.
    ASSERT_TRUE(sock->connectToAddress(addressBytes(AF_INET, "127.0.0.1", port)));
    ASSERT_TRUE(runUntil([&] { return del->saw("didDisconnect"); }));
    EXPECT_EQ(-1, del->find("willDisconnect")->code);
}

TEST_F(SocketTest, RunLoopModesCanChangeWhileAReadIsCurrent) {
    EXPECT_FALSE(sock->setRunLoopModes({}));
    connect();
    sock->readDataToLength(3, -1, 4);
    loop.runOnce(0.02);
    // Replaces the modes rather than adding one, so from here on the socket is served only when
    // the loop runs in this mode.
    ASSERT_TRUE(sock->setRunLoopModes({"QuoteTestMode"}));
    EXPECT_TRUE(sock->moveToRunLoop(&loop));  // the same loop
    EXPECT_FALSE(sock->moveToRunLoop(nullptr));
    peer.send(ns::dataFrom("xyz"));
    // The condition is never true, so this runs for the full 0.2 seconds and gives the bytes ample
    // time to arrive unnoticed.
    loop.runUntil([] { return false; }, 0.2);  // default mode: the socket is not served there
    EXPECT_TRUE(del->reads.empty());
    ASSERT_TRUE(loop.runUntil([&] { return !del->reads.empty(); }, 5, "QuoteTestMode"));
    EXPECT_EQ(ns::dataFrom("xyz"), del->reads[0]);
}
