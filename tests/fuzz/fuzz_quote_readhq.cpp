// Reply bytes from a quote server, fed to the pool's reply reader in chunks, with a request of each kind
// in flight: frames are reassembled, dispatched and parsed without reading outside the data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/paths.h"
#include "quote/DataPool.h"

namespace {

class Sink : public ns::Object, public DataPoolProtocol {};

ns::Ref<DataPool> makePool() {
    std::string dir = "/tmp/fuzz_quote_readhq";
    ns::setDocumentsPath(dir);
    ns::setBundlePath(dir + "/none");
    auto pool = DataPool::create();
    for (const char* t : {"SH", "SZ", "SC"}) {
        auto m = std::make_shared<MarketCodeEntry>();
        m->title = t;
        m->value = t;
        pool->IO_NetDataCenter->IO_MktStockCodeLib.push_back(m);
    }
    pool->IO_StockListMenu->addObject(ns::Dictionary::create({{"title", "T"}, {"id", "7"}}));
    return pool;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ns::Ref<DataPool> pool = makePool();
    static auto sink = std::make_shared<Sink>();
    static const int32_t types[] = {1000, 2937, 2956};
    if (size < 2) return 0;
    pool->CleanTempData(0);
    pool->IO_RequestGroups.clear();
    pool->IO_IntProgress = (data[0] & 1) ? 2.0f : 0.0f;
    auto d = std::make_shared<RequestDescriptor>();
    d->netType = 100;
    d->reqType = types[data[0] % 3];
    d->NetDNA = "[auto-100-" + std::to_string(d->reqType) + "-1]";
    d->delegate = sink;
    d->delegateKey = sink.get();
    d->reqParams = ns::Dictionary::create({{"ServerINF", std::make_shared<IndexServerINF>()}});
    d->expectedFrames = 3;
    pool->IO_RequestGroups.push_back(d);
    pool->SendRequest();
    // The second byte picks the chunk size, so frames are cut at every kind of place.
    size_t chunk = 1 + data[1] % 64;
    for (size_t off = 2; off < size; off += chunk) {
        size_t n = std::min(chunk, size - off);
        pool->ReadHQ(ns::Data(data + off, data + off + n), 100);
    }
    return 0;
}
