// Cost of framing one request, and the round trip of a small request through the engine, its socket
// thread and a loopback peer that answers every packet at once.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "common/engine_wire.h"
#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "trade/TradeDataEngine.h"
#include "trade/packets.h"
#include "trade/socket_thread.h"

namespace {

// The peer's canned reply is built with this key and the engine's session key is set to it; the
// two must stay equal.
const WTSessionKey kKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void BM_FrameRequest1K(benchmark::State& state) {
    std::string text = "8=QEL1.0\x01" "21004=11116\x01";
    // Pads the short request with x to exactly 1,024 bytes, the figure used for the rate below.
    text.resize(1024, 'x');
    int32_t seq = 0;
    for (auto _ : state) {
        // The sequence number rises with each packet, so no two inner packets are built from the
        // same arguments.
        ns::Data inner = wtBuildInnerPacket(kKey, seq++, text);
        ns::Data packet = wtBuildOuterPacket(WT_PACKTYPE_CBASE, 7, inner.data(), inner.size());
        benchmark::DoNotOptimize(packet.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024);
}
BENCHMARK(BM_FrameRequest1K);

// Answers every whole packet it reads with one canned reply.
struct EchoPeer {
    int lfd = -1;
    uint16_t port = 0;
    // Set by the destructor's thread and read by the peer's, hence atomic.
    std::atomic<bool> stop{false};
    std::thread thread;
    ns::Data reply;

    EchoPeer() {
        lfd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(lfd, 4);
        // The port was left at 0, so bind picked a free one; it is read back here for the engine's
        // address list.
        socklen_t len = sizeof a;
        getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        std::string t = "8=QEL1.0\x01" "21004=11104\x01" "21008=-1\x01" "21009=ok\x01";
        ns::Data inner = wtBuildInnerPacket(kKey, 1, t);
        reply = wtBuildOuterPacket(WT_PACKTYPE_CBASE, 7, inner.data(), inner.size());
        // Started last, because run() uses the listening socket and the reply, which nobody
        // changes afterwards.
        thread = std::thread([this] { run(); });
    }
    // Joins before closing the listening socket, so run() never polls a closed descriptor. An idle
    // thread notices stop within about 20 ms, the poll timeout.
    ~EchoPeer() {
        stop = true;
        thread.join();
        ::close(lfd);
    }
    void run() {
        int fd = -1;
        ns::Data pending;
        while (!stop) {
            // Watches the client if there is one, otherwise the listener, so one connection is
            // served at a time and others wait in the backlog.
            pollfd p{fd >= 0 ? fd : lfd, POLLIN, 0};
            if (::poll(&p, 1, 20) != 1) continue;
            if (fd < 0) {
                fd = ::accept(lfd, nullptr, nullptr);
                continue;
            }
            uint8_t buf[4096];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                ::close(fd);
                fd = -1;
                continue;
            }
            pending.insert(pending.end(), buf, buf + n);
            // end is the length of the whole packets at the front; a partial one after it stays in
            // pending for the next read.
            size_t end = WTgetTheEndPackage(pending.data(), pending.size());
            // Steps from packet to packet by the outer header plus the body length stored at
            // offset 18: a body of 100 bytes moves off by kWTOuterHeaderSize + 100.
            for (size_t off = 0; off < end; off += kWTOuterHeaderSize + wtReadLE32(pending.data() + off + 18))
                ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            pending.erase(pending.begin(), pending.begin() + long(end));
        }
        if (fd >= 0) ::close(fd);
    }
};

struct Counter : WTDataEngineOberverInterface {
    int replies = 0;
    void responseD(int32_t, void*) override {}
    void responseC(int32_t, void*) override { ++replies; }
};

void BM_RoundTripSmallRequest(benchmark::State& state) {
    ns::setDocumentsPath("/tmp/qel-bench-trade/Documents");
    ns::RunLoop::Main();
    EchoPeer peer;
    auto engine = std::make_shared<TradeDataEngine>();
    // Captures peer by reference, so peer is declared before the engine and outlives it.
    engine->serverAddressSource = [&] { return std::vector<std::string>{"127.0.0.1:" + std::to_string(peer.port)}; };
    engine->InitSockServerList();
    WTEngineWireForTests::sessionKey(*engine) = kKey;
    auto counter = std::make_shared<Counter>();
    engine->observer->attachObserver(counter);
    const std::string request = "8=QEL1.0\x01" "21004=11104\x01" "1028=0\x01";
    for (auto _ : state) {
        // Taken before the call, so a reply cannot arrive uncounted. After a timeout the loop
        // breaks and the shutdown below still runs.
        int before = counter->replies;
        engine->call(nullptr, [&] { return WTRequestText::encrypted(request, kWTRequestBuffer); });
        if (!ns::RunLoop::Main().runUntil([&] { return counter->replies > before; }, 10.0)) {
            state.SkipWithError("no reply");
            break;
        }
    }
    // The engine is released only after the server port reads 0 following this call.
    WT_EndInstance();
    while (WT_getServerPort() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.reset();
    // The condition is never true, so the loop runs for the full interval and can handle work
    // still queued.
    ns::RunLoop::Main().runUntil([] { return false; }, 0.01);
}
// A fixed count keeps the library from calling the function again with growing counts, each of
// which would set up a new peer and engine.
BENCHMARK(BM_RoundTripSmallRequest)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
