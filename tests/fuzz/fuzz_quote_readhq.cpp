// Reply bytes from a quote server, fed to the pool's reply reader in chunks, with a request of each kind
// in flight: frames are reassembled, dispatched and parsed without reading outside the data. The pool is
// connected to an in-process loopback listener that swallows its requests.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "quote/DataPool.h"
#include "quote/StreamSocket.h"

namespace {

class Sink : public ns::Object, public DataPoolProtocol {};

// Reads and drops whatever the pool sends.
class Swallow : public StreamSocketDelegate {
public:
    std::vector<std::shared_ptr<StreamSocket>> peers;
    void onSocket_didAcceptNewSocket(StreamSocket*, const std::shared_ptr<StreamSocket>& s) override {
        s->setTheDelegate(self.lock());
        s->readDataWithTimeout(-1, 0);
        peers.push_back(s);
    }
    void onSocket_didReadData(StreamSocket* s, const ns::Data&, long) override { s->readDataWithTimeout(-1, 0); }
    std::weak_ptr<Swallow> self;
};

struct Harness {
    std::shared_ptr<Swallow> swallow = std::make_shared<Swallow>();
    std::shared_ptr<StreamSocket> listener = StreamSocket::create();
    ns::Ref<DataPool> pool;
    ns::Ref<Sink> sink = std::make_shared<Sink>();

    Harness() {
        std::string dir = "/tmp/fuzz_quote_readhq";
        ns::setDocumentsPath(dir);
        ns::setBundlePath(dir + "/none");
        swallow->self = swallow;
        listener->setTheDelegate(swallow);
        listener->acceptOnAddress("localhost", 0);
        pool = DataPool::create();
        for (const char* t : {"SH", "SZ", "SC"}) {
            auto m = std::make_shared<MarketCodeEntry>();
            m->title = t;
            m->value = t;
            pool->IO_NetDataCenter->IO_MktStockCodeLib.push_back(m);
        }
        pool->IO_StockListMenu->addObject(ns::Dictionary::create({{"title", "T"}, {"id", "7"}}));
    }
    void connect() {
        if (pool->socket()->isConnected()) return;
        pool->IO_ServersIPinf = "127.0.0.1:" + std::to_string(listener->listeningPort4());
        pool->StartNetwork();
        ns::RunLoop::Current().runUntil([&] { return pool->socket()->isConnected() && pool->isNetIdle(); }, 5);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness h;
    static const int32_t types[] = {1000, 2937, 2956};
    if (size < 2) return 0;
    h.connect();
    auto& pool = *h.pool;
    pool.CleanTempData(0);
    pool.IO_RequestGroups.clear();
    const int32_t type = types[data[0] % 3];
    // The server list reply reconnects while loading; it is fed only once loading is done, so the pool
    // never goes looking for the servers an input names.
    pool.IO_IntProgress = (type == 1000 || (data[0] & 4)) ? 2.0f : 0.3f;
    auto d = std::make_shared<RequestDescriptor>();
    d->netType = 100;
    d->reqType = type;
    d->NetDNA = "[auto-100-" + std::to_string(type) + "]";
    d->delegate = h.sink;
    d->delegateKey = h.sink.get();
    d->reqParams = ns::Dictionary::create({{"ServerINF", std::make_shared<IndexServerINF>()}});
    // One to four request frames; a code-table request tags each with its market's position.
    for (int k = 1; k <= 1 + (data[0] >> 3) % 4; ++k) {
        const uint8_t head[] = {uint8_t(type == 2956 ? k : 0x7B), uint8_t(type), uint8_t(type >> 8), 0, 0, 0, 0};
        d->data.insert(d->data.end(), std::begin(head), std::end(head));
    }
    pool.IO_RequestGroups.push_back(d);
    pool.SendRequest();
    // The second byte picks the chunk size, so frames are cut at every kind of place.
    size_t chunk = 1 + data[1] % 64;
    for (size_t off = 2; off < size; off += chunk) {
        size_t n = std::min(chunk, size - off);
        pool.ReadHQ(ns::Data(data + off, data + off + n), 100);
    }
    ns::RunLoop::Current().runOnce(0);
    return 0;
}
