#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/run_loop.h"
#include "net/socket.h"
#include "net/stream.h"

using namespace cf;

namespace {

constexpr double kBound = 10;

struct Accepted {
    std::vector<int> fds;
    ~Accepted() {
        for (int fd : fds) ::close(fd);
    }
};

ns::Ref<Socket> listener(ns::RunLoop& loop, const std::string& host, uint16_t port, Accepted& into) {
    auto addr = Address::numeric(host, port);
    auto s = Socket::create(addr->family(), SOCK_STREAM, 0, SocketAcceptCallBack,
                            [&into](Socket&, SocketCallBackType type, int fd) {
                                EXPECT_EQ(type, SocketAcceptCallBack);
                                into.fds.push_back(fd);
                            });
    int one = 1;
    setsockopt(s->native(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    s->schedule(loop, {ns::DefaultRunLoopMode});
    if (s->setAddress(*addr) != SocketResult::Success) return nullptr;
    return s;
}

int connectBlocking(const Address& to) {
    int fd = ::socket(to.family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, to.sockaddrPtr(), to.length()) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

TEST(Address, LayoutAndTexts) {
    auto v4 = Address::numeric("127.0.0.1", 8080);
    ASSERT_TRUE(v4);
    EXPECT_EQ(v4->family(), AF_INET);
    EXPECT_EQ(v4->host(), "127.0.0.1");
    EXPECT_EQ(v4->port(), 8080);
    ns::Data bytes = v4->data();
    EXPECT_EQ(addressFamily(bytes), AF_INET);
    EXPECT_EQ(bytes[2], 0x1F);  // port in network order at byte 2
    EXPECT_EQ(bytes[3], 0x90);
    EXPECT_EQ(bytes[4], 127);  // IPv4 address at byte 4

    auto v6 = Address::numeric("::1", 443);
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->family(), AF_INET6);
    EXPECT_EQ(v6->host(), "::1");
    EXPECT_EQ(v6->data()[8 + 15], 1);  // IPv6 address at byte 8
    auto back = Address::fromData(v6->data());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->port(), 443);

    EXPECT_FALSE(Address::numeric("localhost", 1));
    ns::Data shortV4(bytes.begin(), bytes.begin() + 6);
    EXPECT_FALSE(Address::fromData(shortV4));
    EXPECT_EQ(addressFamily(ns::Data{1}), AF_UNSPEC);
}

TEST(Socket, ListensOnIPv4AndIPv6WithOnePortAndAccepts) {
    auto loop = std::make_shared<ns::RunLoop>();
    Accepted a4, a6;
    auto s4 = listener(*loop, "127.0.0.1", 0, a4);
    ASSERT_TRUE(s4);
    const uint16_t port = s4->address()->port();
    ASSERT_NE(port, 0);
    auto s6 = listener(*loop, "::1", port, a6);  // IPv6-only, so the port is free for it
    ASSERT_TRUE(s6) << strerror(errno);
    EXPECT_EQ(s6->address()->port(), port);

    int c4 = connectBlocking(*Address::numeric("127.0.0.1", port));
    int c6 = connectBlocking(*Address::numeric("::1", port));
    int c4b = connectBlocking(*Address::numeric("127.0.0.1", port));
    ASSERT_GE(c4, 0);
    ASSERT_GE(c6, 0);
    ASSERT_TRUE(loop->runUntil([&] { return a4.fds.size() == 2 && a6.fds.size() == 1; }, kBound));

    auto peer6 = Socket::createWithNative(a6.fds[0]);
    peer6->setSocketFlags(0);  // the Accepted list closes it
    EXPECT_EQ(peer6->peerAddress()->family(), AF_INET6);
    EXPECT_EQ(peer6->peerAddress()->host(), "::1");
    auto peer4 = Socket::createWithNative(a4.fds[0]);
    peer4->setSocketFlags(0);
    EXPECT_EQ(peer4->peerAddress()->family(), AF_INET);
    EXPECT_EQ(peer4->address()->port(), port);

    // Invalidating stops listening and closes the descriptor.
    s4->invalidate();
    EXPECT_FALSE(s4->isValid());
    EXPECT_EQ(connectBlocking(*Address::numeric("127.0.0.1", port)), -1);
    ::close(c4);
    ::close(c6);
    ::close(c4b);
}

TEST(Socket, BindingAPortInUseFails) {
    auto loop = std::make_shared<ns::RunLoop>();
    Accepted a, b;
    auto first = listener(*loop, "127.0.0.1", 0, a);
    ASSERT_TRUE(first);
    EXPECT_FALSE(listener(*loop, "127.0.0.1", first->address()->port(), b));
}

TEST(Socket, AddressConnectReportsThroughTheLoopAndLeavesTheNativeSocketWhenFlagsAreCleared) {
    auto loop = std::make_shared<ns::RunLoop>();
    Accepted accepted;
    auto server = listener(*loop, "127.0.0.1", 0, accepted);
    ASSERT_TRUE(server);
    const auto to = *Address::numeric("127.0.0.1", server->address()->port());

    std::vector<int> results;
    auto client = Socket::create(AF_INET, SOCK_STREAM, IPPROTO_TCP, SocketConnectCallBack,
                                 [&](Socket&, SocketCallBackType type, int err) {
                                     EXPECT_EQ(type, SocketConnectCallBack);
                                     results.push_back(err);
                                 });
    client->schedule(*loop, {ns::DefaultRunLoopMode});
    ASSERT_EQ(client->connectToAddress(to, -1), SocketResult::Success);
    ASSERT_TRUE(loop->runUntil([&] { return !results.empty(); }, kBound));
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_EQ(client->peerAddress()->port(), to.port());

    // Hand the descriptor to streams, as a connected socket is.
    int fd = client->native();
    client->setSocketFlags(0);
    client->invalidate();
    auto pair = createPairWithSocket(fd);
    pair.read->setShouldCloseNativeSocket(true);
    bool open = false;
    pair.read->setClient(StreamEventOpenCompleted, [&](StreamEvent) { open = true; });
    pair.read->scheduleWithRunLoop(*loop, ns::DefaultRunLoopMode);
    ASSERT_TRUE(pair.read->open());
    ASSERT_TRUE(loop->runUntil([&] { return open; }, kBound));
    EXPECT_EQ(pair.read->nativeHandle(), fd);
}

TEST(Socket, AddressConnectToAClosedPortFails) {
    auto loop = std::make_shared<ns::RunLoop>();
    uint16_t port;
    {
        Accepted a;
        auto gone = listener(*loop, "127.0.0.1", 0, a);
        ASSERT_TRUE(gone);
        port = gone->address()->port();
    }
    std::vector<int> results;
    auto client = Socket::create(AF_INET, SOCK_STREAM, IPPROTO_TCP, SocketConnectCallBack,
                                 [&](Socket&, SocketCallBackType, int err) { results.push_back(err); });
    client->schedule(*loop, {ns::DefaultRunLoopMode});
    SocketResult r = client->connectToAddress(*Address::numeric("127.0.0.1", port), -1);
    if (r == SocketResult::Success) {
        ASSERT_TRUE(loop->runUntil([&] { return !results.empty(); }, kBound));
        EXPECT_EQ(results, std::vector<int>{ECONNREFUSED});
    } else {
        EXPECT_EQ(r, SocketResult::Error);  // refused at once
    }
}

TEST(Socket, WrapperOnAStreamsDescriptorNeverClosesItAgain) {
    auto loop = std::make_shared<ns::RunLoop>();
    Accepted accepted;
    auto server = listener(*loop, "127.0.0.1", 0, accepted);
    ASSERT_TRUE(server);
    auto pair = createPairWithSocketToHost("127.0.0.1", server->address()->port());
    bool open = false;
    pair.read->setClient(StreamEventOpenCompleted, [&](StreamEvent) { open = true; });
    pair.read->scheduleWithRunLoop(*loop, ns::DefaultRunLoopMode);
    ASSERT_TRUE(pair.read->open());
    ASSERT_TRUE(loop->runUntil([&] { return open; }, kBound));
    const int fd = pair.read->nativeHandle();
    auto wrapper = Socket::createWithNative(fd);  // close-on-invalidate, as made
    EXPECT_EQ(wrapper->peerAddress()->port(), server->address()->port());

    pair = {};  // the streams close the descriptor...
    int reused = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(reused, fd);  // ...and its number goes to the next one opened
    wrapper->invalidate();
    EXPECT_EQ(fcntl(reused, F_GETFD), FD_CLOEXEC);  // still open
    ::close(reused);
}
