// The test servers' event loop closing a connection in order and with a reset, seen by a real
// loopback peer.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "sim/common/poll_server.h"
#include "test_peer.h"

namespace {

// Answers "C" with an orderly close and "R" with a reset.
class Closer : public sim::PollServer {
public:
    ~Closer() override { stopLoop(); }

protected:
    void onData(ConnId id, ns::Data& in) override {
        const bool reset = !in.empty() && in[0] == 'R';
        in.clear();
        reset ? resetNow(id) : closeNow(id);
    }
};

// What recv() reports once the server has gone: 0 for an orderly close, -errno otherwise.
int endOf(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return 1;
    char c;
    ssize_t n = recv(fd, &c, 1, 0);
    return n < 0 ? -errno : int(n);
}

int connectTo(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return fd;
}

TEST(PollServerClose, ResetReachesThePeerAsConnectionReset) {
    Closer server;
    const uint16_t port = server.listenLoopback(0);
    server.startLoop();
    for (auto [what, expected] : {std::pair{'C', 0}, std::pair{'R', -ECONNRESET}}) {
        int fd = connectTo(port);
        ASSERT_EQ(send(fd, &what, 1, MSG_NOSIGNAL), 1);
        EXPECT_EQ(endOf(fd), expected) << what;
        close(fd);
    }
}

}  // namespace
