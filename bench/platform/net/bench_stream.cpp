// Throughput of the stream pair over loopback: the quote socket's pattern of 4096-byte writes,
// each followed by waiting for room, against a peer that reads everything back on the same loop.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <benchmark/benchmark.h>

#include "foundation/run_loop.h"
#include "net/stream.h"

namespace {

void BM_StreamWriteToLoopbackPeer(benchmark::State& state) {
    const size_t total = size_t(state.range(0));
    auto loop = std::make_shared<ns::RunLoop>();
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero, so the system picks a free one. getsockname writes it back into
    // the same struct, from where the stream pair takes it.
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 1);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);

    auto pair = cf::createPairWithSocketToHost("127.0.0.1", ntohs(a.sin_port));
    bool open = false;
    // Declared empty ahead of the callback that captures it by reference. Room events arriving
    // before it is assigned are ignored by the callback's test.
    std::function<void()> pump;
    pair.write->setClient(cf::StreamEventOpenCompleted | cf::StreamEventCanAcceptBytes, [&](cf::StreamEvent e) {
        if (e == cf::StreamEventOpenCompleted) open = true;
        else if (pump) pump();
    });
    pair.write->scheduleWithRunLoop(*loop, ns::DefaultRunLoopMode);
    pair.write->open();
    loop->runUntil([&] { return open; }, 10);
    int peer = -1;
    // The listener is non-blocking, so accept4 gives -1 until the connection is queued, and the
    // predicate simply tries again.
    loop->runUntil([&] { return (peer = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0; }, 10);

    const std::string chunk(4096, 'q');
    char sink[65536];
    size_t received = 0, sent = 0;
    // Reads until recv has nothing more to give, so one readable event can take in many chunks.
    loop->addFd(peer, ns::FdReadable, [&](unsigned) {
        ssize_t n;
        while ((n = recv(peer, sink, sizeof sink, 0)) > 0) received += size_t(n);
    });
    // Writes while there is room, then returns; the next room event calls it again and sent tells
    // it where to go on. A short write advances sent by only the bytes taken. With 1 MiB and no
    // short writes it makes 256 writes of 4096 bytes.
    pump = [&] {
        while (sent < total && pair.write->canAcceptBytes()) {
            size_t want = std::min(chunk.size(), total - sent);
            ssize_t n = pair.write->write(reinterpret_cast<const uint8_t*>(chunk.data()), want);
            if (n <= 0) break;
            sent += size_t(n);
        }
    };
    for (auto _ : state) {
        // Resetting both is sound because the previous pass ended only once all its bytes had been
        // received, so none are left over to be counted here.
        sent = received = 0;
        pump();
        if (!loop->runUntil([&] { return received == total; }, 30)) {
            state.SkipWithError("stalled");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
    pair = {};
    close(peer);
    close(listener);
}
BENCHMARK(BM_StreamWriteToLoopbackPeer)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
