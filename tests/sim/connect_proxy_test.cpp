/*
 * Tests a CONNECT proxy over raw sockets, with the quote simulator as the target behind it. The
 * fixture starts the simulator first, because its pool port goes into the CONNECT lines; each test
 * then starts the proxy with its own options. A peer sends the CONNECT head, reads the answer head
 * and, if accepted, uses the same connection for quote frames. Results are checked from three
 * sides: the bytes the client gets, the proxy's record of requests, and in some tests the
 * simulator's own counts.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "common/refusing_port.h"
#include "sim/common/connect_proxy.h"
#include "sim/quote/quote_sim.h"
#include "test_peer.h"

namespace {

using namespace simtest;

std::string basic(const std::string& user, const std::string& password) {
    std::string plain = user + ":" + password;
    // Base64 gives 4 characters for each started group of 3 bytes, and EVP_EncodeBlock adds a
    // terminating NUL. For "trader:pa:ss", 12 bytes, that is 4 * (14 / 3) + 1 = 17; the call
    // returns 16 and the resize drops the NUL.
    std::string out(4 * ((plain.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size()));
    out.resize(size_t(n));
    return "Basic " + out;
}

// Reads the proxy's answer head, up to the blank line.
std::string head(Peer& p) {
    std::string s;
    while (s.find("\r\n\r\n") == std::string::npos) {
        // One byte at a time, so nothing after the blank line is consumed and tunnelled bytes stay
        // for the next read. An empty read ends the loop and returns what has come so far.
        ns::Data b = p.read(1);
        if (b.empty()) break;
        s += char(b[0]);
    }
    return s;
}

class ConnectProxyTest : public ::testing::Test {
protected:
    void SetUp() override { target = quote.start({}).pool; }
    sim::QuoteSim quote;
    uint16_t target = 0;
    // Declared after the simulator, so it is destroyed first, while its target still exists.
    sim::ConnectProxy proxy;
};

TEST_F(ConnectProxyTest, TunnelsWithoutAuthentication) {
    uint16_t port = proxy.start({});
    Peer p(port);
    // The client's form without credentials: its HOST line names the proxy, not the target.
    p.send("CONNECT 127.0.0.1:" + std::to_string(target) + " HTTP/1.1\r\nHOST:127.0.0.1:" + std::to_string(port) +
           "\r\n\r\n");
    // rfind with position 0 tests only the start of the answer, so the wording after the status is
    // left free.
    EXPECT_EQ(head(p).rfind("HTTP/1.1 200", 0), 0u);
    ns::Data req = request(2937);
    p.send(req);
    ns::Data reply = p.frame();
    ASSERT_GT(reply.size(), 7u);
    // The number stands low byte first: 2937 is 0x0B79, so the bytes are 121 and 11, and 121 + 11
    // * 256 = 2937.
    EXPECT_EQ(reply[1] | reply[2] << 8, 2937);

    auto seen = proxy.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "CONNECT");
    EXPECT_EQ(seen[0].targetHost, "127.0.0.1");
    EXPECT_EQ(seen[0].targetPort, target);
    EXPECT_EQ(seen[0].version, "HTTP/1.1");
    // The client sent "HOST", so the lookup must ignore the case of header names.
    EXPECT_EQ(seen[0].header("host"), "127.0.0.1:" + std::to_string(port));
    EXPECT_TRUE(seen[0].authorized);
    EXPECT_EQ(seen[0].status, 200);
    // The counts cover tunnelled bytes only; the CONNECT head and the proxy's answer are not in
    // them.
    EXPECT_EQ(proxy.bytesToTarget(), req.size());
    EXPECT_EQ(proxy.bytesFromTarget(), reply.size());
    EXPECT_EQ(quote.requests().size(), 1u);
}

TEST_F(ConnectProxyTest, AuthenticationRequired) {
    // The password has a colon of its own, so the user name must end at the first colon and the
    // rest must stay whole.
    uint16_t port = proxy.start({.user = "trader", .password = "pa:ss"});
    std::string connect = "CONNECT 127.0.0.1:" + std::to_string(target) + " HTTP/1.0\r\n";
    struct Case {
        std::string headers;
        int status;
    };
    const Case cases[] = {
        {"", 407},
        {"Proxy-Authorization: " + basic("trader", "wrong") + "\r\n", 407},
        {"Proxy-Authorization: " + basic("trader", "pa:ss") + "\r\n", 200},
    };
    for (const auto& c : cases) {
        // A new connection for each case, as a refused one is closed by the proxy.
        Peer p(port);
        p.send(connect + c.headers + "\r\n");
        std::string answer = head(p);
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.status), 0), 0u) << answer;
        if (c.status == 407) {
            EXPECT_NE(answer.find("Proxy-Authenticate: Basic"), std::string::npos);
            p.readToEnd();
            EXPECT_TRUE(p.closed());  // refused: the client must start again
        } else {
            p.send(request(2937));
            EXPECT_EQ(p.frame()[1], 2937 & 0xFF);
        }
    }
    auto seen = proxy.seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].authorized);
    EXPECT_FALSE(seen[1].authorized);
    EXPECT_TRUE(seen[2].authorized);
    EXPECT_EQ(seen[2].header("Proxy-Authorization"), basic("trader", "pa:ss"));
    EXPECT_EQ(seen[2].version, "HTTP/1.0");
    EXPECT_EQ(quote.connections(sim::QuoteRole::Pool), 1);  // only the authorised tunnel reached it
}

TEST_F(ConnectProxyTest, RefusesWhatItCannotTunnel) {
    uint16_t port = proxy.start({});
    // Must live through the loop below, so that its port keeps refusing connections.
    testsupport::RefusingPort refusing;
    const uint16_t closedPort = refusing.port();
    struct Case {
        std::string request;
        int status;
    };
    // In order: a method other than CONNECT, a target without a port, a port above 65535, a target
    // that is not loopback, and a port that refuses the connection.
    const Case cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", 405},
        {"CONNECT 127.0.0.1 HTTP/1.1\r\n\r\n", 400},
        {"CONNECT 127.0.0.1:99999 HTTP/1.1\r\n\r\n", 400},
        {"CONNECT 192.0.2.1:80 HTTP/1.1\r\n\r\n", 403},  // never leaves this machine
        {"CONNECT 127.0.0.1:" + std::to_string(closedPort) + " HTTP/1.1\r\n\r\n", 502},
    };
    for (const auto& c : cases) {
        Peer p(port);
        p.send(c.request);
        std::string answer = head(p);
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.status), 0), 0u) << c.request << answer;
        p.readToEnd();
        EXPECT_TRUE(p.closed()) << c.request;
    }
    auto seen = proxy.seen();
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].status, cases[i].status);
}

TEST_F(ConnectProxyTest, BytesSentAheadOfTheAnswerReachTheTarget) {
    uint16_t port = proxy.start({});
    Peer p(port);
    ns::Data all;
    std::string c = "CONNECT localhost:" + std::to_string(target) + " HTTP/1.1\r\n\r\n";
    all.insert(all.end(), c.begin(), c.end());
    ns::Data req = request(2937);
    all.insert(all.end(), req.begin(), req.end());
    // Head and quote request go out in one send, so the proxy may read both together. It has to
    // pass on what follows the blank line instead of dropping it.
    p.send(all);
    EXPECT_EQ(head(p).rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(p.frame()[1], 2937 & 0xFF);
}

TEST_F(ConnectProxyTest, TargetClosingClosesTheTunnel) {
    uint16_t port = proxy.start({});
    // Set before the tunnel is opened, so the fault is in place when the request arrives.
    quote.setFaults({{.kind = sim::FaultKind::DropMidReply}});
    Peer p(port);
    p.send("CONNECT 127.0.0.1:" + std::to_string(target) + " HTTP/1.1\r\n\r\n");
    // Takes the proxy's answer off the stream, so that what is read later is only the target's cut
    // reply.
    head(p);
    p.send(request(2937));
    ns::Data got = p.readToEnd();
    EXPECT_TRUE(p.closed());
    EXPECT_GT(got.size(), 0u);
}

}  // namespace
