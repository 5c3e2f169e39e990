// The trade engine's receive path across links: the socket thread's account of its links (a link opened,
// packets written, the link ended) interleaved with received chunks, as a fuzzed script. Replies come whole
// and well sealed (so that pairing and decoding are reached), split at any byte, duplicated, damaged, or as
// raw bytes; links end in the middle of a frame. Whatever the script, every request is told its outcome at
// most once, and one still open at the end has been written on the current link or never written at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/engine_wire.h"
#include "foundation/log.h"
#include "foundation/run_loop.h"
#include "trade/TradeDataEngine.h"
#include "trade/packets.h"

// An order goes as a confirmed request, as the page kit sends it (WTConfirmedFunctions).
struct WTConfirmedFunctionsForTests {
    static WTConfirmedFunctions of(std::vector<int32_t> functions) { return WTConfirmedFunctions(std::move(functions)); }
};

namespace {

const WTConfirmedFunctions kOrder = WTConfirmedFunctionsForTests::of({11116});
const WTSessionKey kKey = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
const int kFunctions[] = {11104, 11116, 11146, 0};

struct Script {
    const uint8_t* p;
    size_t n;
    uint8_t byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    std::string text(size_t most) {
        size_t k = std::min<size_t>(byte() % (most + 1), n);
        std::string s(reinterpret_cast<const char*>(p), k);
        p += k;
        n -= k;
        return s;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ns::setDebugLogEnabled(false);
    auto engine = std::make_shared<TradeDataEngine>();
    TradeEngineTiming timing;
    timing.startAttempts = 1;
    timing.restartPauseMs = 0;
    engine->setTiming(timing);
    WTEngineWireForTests::sessionKey(*engine) = kKey;

    std::map<uint64_t, int> told;  // request id -> outcomes told
    uint64_t nextId = 1, written = 0;
    Script s{data, size};
    // Up to eight requests; their ids are the engine's, in sending order.
    const int requests = 1 + s.byte() % 8;
    for (int i = 0; i < requests; ++i) {
        const int fn = kFunctions[s.byte() % 3];
        const uint64_t id = nextId++;
        engine->call([&told, id](const WTOutcome&) { ++told[id]; }, [&] {
            return WTRequestText::encrypted("8=QEL1.0\x01" "21004=" + std::to_string(fn) + "\x01", kWTRequestBuffer);
        }, fn == 11116 ? &kOrder : nullptr);
    }
    engine->WT_linkConnected();
    while (s.n > 0) {
        switch (s.byte() % 8) {
            case 0: engine->WT_linkConnected(); break;
            case 1: engine->WT_linkEnded(); break;
            case 2:
                if (written < nextId - 1) engine->WT_packetWritten(++written);
                break;
            case 3: {  // raw bytes
                std::string bytes = s.text(64);
                engine->WT_recvDataFunc(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
                break;
            }
            default: {  // a sealed reply (or refusal, or a refusal of the session), cut at a fuzzed byte
                const int fn = kFunctions[s.byte() % 4];
                const bool refusal = s.byte() & 1;
                std::string text = "8=QEL1.0\x01" "21004=" + std::to_string(refusal || fn == 0 ? fn : fn + 1) + "\x01";
                if (refusal || fn == 0) text += "21008=-1\x01" "21009=x\x01";
                text += s.text(48);
                ns::Data inner = wtBuildInnerPacket(kKey, 1, text);
                ns::Data packet = wtBuildOuterPacket(WT_PACKTYPE_CBASE, 0, inner.data(), inner.size());
                const uint8_t damage = s.byte();
                if (damage < 16 && !packet.empty()) packet[damage % packet.size()] ^= 0x40;
                const size_t cut = s.byte() % (packet.size() + 1);
                engine->WT_recvDataFunc(packet.data(), uint32_t(cut));
                if (s.byte() & 1) engine->WT_recvDataFunc(packet.data() + cut, uint32_t(packet.size() - cut));
                break;
            }
        }
        engine->WT_parserData();
    }
    engine->WT_parserData();
    while (ns::RunLoop::Main().runOnce(0)) {  // the requests no thread could take are told
    }
    for (const auto& [id, n] : told)
        if (n != 1) std::abort();  // an outcome told twice
    if (told.size() + engine->openRequests() != nextId - 1) std::abort();  // a request lost without a word
    return 0;
}
