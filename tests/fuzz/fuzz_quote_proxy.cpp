// The quote connection through an HTTP proxy, over loopback on the run loop: the pool connects to the proxy,
// asks it to CONNECT, and the proxy answers with the input. Whatever the answer, the pool either opens the
// tunnel (ready for quote requests) or drops the connection, and in both cases gives up the tunnel's
// role (-1): every writer refuses to send while the role is -1, so a role left behind would silence the pool.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "net/proxy.h"
#include "quote/DataPool.h"
#include "quote/StreamSocket.h"

namespace {

class Sink : public ns::Object, public DataPoolProtocol {
public:
    int ready = 0;  // net state 2: the tunnel is open
    void OnNetState(int32_t state) override {
        if (state == 2) ++ready;
    }
};

// Reads the CONNECT request, answers it with the input, and keeps the connection open.
class Proxy : public StreamSocketDelegate {
public:
    std::vector<std::shared_ptr<StreamSocket>> peers;
    ns::Data answer;
    bool answered = false;
    std::weak_ptr<Proxy> self;

    void onSocket_didAcceptNewSocket(StreamSocket*, const std::shared_ptr<StreamSocket>& s) override {
        s->setTheDelegate(self.lock());
        s->readDataToData({'\r', '\n', '\r', '\n'}, -1, 0);
        peers.push_back(s);
    }
    void onSocket_didReadData(StreamSocket* s, const ns::Data&, long) override {
        s->writeData(answer, -1, 0);
        answered = true;
    }
};

struct Harness {
    std::shared_ptr<Proxy> proxy = std::make_shared<Proxy>();
    std::shared_ptr<StreamSocket> listener = StreamSocket::create();
    ns::Ref<DataPool> pool;
    ns::Ref<Sink> sink = std::make_shared<Sink>();

    Harness() {
        ns::setDocumentsPath("/tmp/fuzz_quote_proxy");
        ns::setBundlePath("/tmp/fuzz_quote_proxy/none");
        proxy->self = proxy;
        listener->setTheDelegate(proxy);
        listener->acceptOnAddress("localhost", 0);
        cf::ProxySettings settings;
        settings.httpEnable = true;
        settings.httpProxyType = 1;
        settings.httpProxy = "127.0.0.1";
        settings.httpPort = listener->listeningPort4();
        cf::setProxyProvider(std::make_shared<cf::FixedProxyProvider>(settings));
        pool = DataPool::create();
        pool->setIO_Delegate(sink);
        pool->IO_ServersIPinf = "127.0.0.1:9";  // the quote server behind the proxy: never reached
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness h;
    if (size == 0) return 0;  // nothing answered: the pool waits for its read time-out
    auto& loop = ns::RunLoop::Current();
    h.proxy->answer.assign(data, data + size);
    h.proxy->answered = false;
    h.sink->ready = 0;
    h.pool->StartNetwork();
    StreamSocket& socket = *h.pool->socket();
    // The answer is read and judged: the tunnel opens, or the connection ends.
    loop.runUntil([&] { return h.proxy->answered && (h.sink->ready > 0 || !socket.isConnected()); }, 5);
    loop.runUntil([] { return false; }, 0.005);
    if (h.pool->GetNetUser() == -1) std::abort();
    // Both ends closed for the next input.
    socket.disconnect();
    for (auto& p : h.proxy->peers) p->disconnect();
    h.proxy->peers.clear();
    loop.runUntil([&] { return !socket.isConnected() && h.pool->isNetIdle(); }, 5);
    loop.runUntil([] { return false; }, 0.01);  // the deferred report of the close, which ends the tunnel
    if (h.pool->GetNetUser() == -1) std::abort();
    return 0;
}
