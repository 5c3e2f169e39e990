// The engine's handling of opened packets: handshake replies, the reply dispatcher with the error
// check and the login reply (session head, shareholder accounts, column layouts).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "trade/TradeDataEngine.h"
#include "trade/packets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::shared_ptr<TradeDataEngine> engine = [] {
        ns::setDocumentsPath("/tmp/qel-fuzz-trade/Documents");
        ns::RunLoop::Main();
        auto e = std::make_shared<TradeDataEngine>();
        e->MobileAccountArray.push_back(std::make_shared<MobileAccountList>("13800138000", "123456", "b"));
        return e;
    }();
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    switch (mode % 3) {
        case 0: {
            // A reply text, with the prefix that makes it reach a decoder or the error check.
            std::string text = "8=QEL1.0\x01" "21004=";
            text.append(reinterpret_cast<const char*>(data), size);
            engine->ExplanFixString(text);
            break;
        }
        case 1: engine->ExplanFixString(std::string(reinterpret_cast<const char*>(data), size)); break;
        default: {
            // A whole packet around the bytes, of the type the next byte names.
            if (size == 0) return 0;
            static const uint8_t types[] = {WT_PACKTYPE_HANDSHAKE, WT_PACKTYPE_PLAIN, WT_PACKTYPE_CBASE};
            ns::Data packet = wtBuildOuterPacket(types[data[0] % 3], 1, data + 1, size - 1);
            engine->procResponse(packet.data(), packet.size(), nullptr);
            break;
        }
    }
    engine->tradeLogout();
    return 0;
}
