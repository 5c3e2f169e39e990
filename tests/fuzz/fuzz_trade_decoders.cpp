// The reply decoders of the trade functions, fed bytes that need not be terminated: the first byte
// picks the decoder (of every reply the dispatcher decodes), the rest is its body exactly as long as
// given, so any read past it is caught. Column layouts are set on every other input so that both branches of the table decoders run. In
// token mode each byte picks a whole field, so the short runs in CI reach deep into the record blocks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "trade/TradeDataEngine.h"

namespace {
const char* const kTokens[] = {
    "1289=3", "21000=0", "21000=1", "21000=2", "21000=99999999", "21002=0", "21002=1", "21002=2", "21003=0",
    "21001=1", "1036=600000", "1037=名称", "1061=100", "1019=A1", "1021=1", "1042=E1", "1208=ok", "1078=9.5",
    "1186=B1", "1339=x", "1295=01", "1296=北京", "1005=001", "1006=b", "1089=C", "1115=X", "1003=0", "1003=1",
    "32003=1", "32002=7", "1381=3", "1381=11", "1361=a", "1371=1", "1362=b", "1322=1", "1354=0", "1355=9",
    "1325=11147,2,1036=代码:;1037=名称:;", "1325=11105,3,1078=可用", "1325=,", "2007=a,b,c", "2002=138", "1",
    "", "=", "21004=11147", "1017=F", "1462=5",
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::shared_ptr<TradeDataEngine> engine = [] {
        ns::setDocumentsPath("/tmp/qel-fuzz-trade/Documents");
        ns::RunLoop::Main();
        return std::make_shared<TradeDataEngine>();
    }();
    if (size < 1) return 0;
    const uint8_t pick = data[0];
    std::vector<char> body;
    if (pick & 0x40) {
        for (size_t i = 1; i < size; ++i) {
            const char* t = kTokens[data[i] % (sizeof kTokens / sizeof kTokens[0])];
            body.insert(body.end(), t, t + std::strlen(t));
            body.push_back('\x01');
        }
    } else {
        body.assign(data + 1, data + size);  // no terminator after the last byte
    }
    const bool layouts = pick & 0x80;
#define WT_SET_LAYOUT(n) engine->Headers##n = layouts ? WTTextList{"t"} : WTTextList{};
    WT_LAYOUT_TABLES(WT_SET_LAYOUT)
#undef WT_SET_LAYOUT
    for (char& c : body)
        if (c == '\x01') c = '\0';  // as the dispatcher hands the fields over
    static const std::vector<int> replies = [] {
        std::vector<int> withDecoder;
        for (int n : TradeDataEngine::decodedReplies())
            if (TradeDataEngine::decoderOf(n)) withDecoder.push_back(n);
        return withDecoder;
    }();
    std::unique_ptr<char[]> exact(new char[body.size()]);  // a heap block exactly as long as the body
    if (!body.empty()) std::memcpy(exact.get(), body.data(), body.size());
    char* text = body.empty() ? nullptr : exact.get();
    TradeDataEngine::decoderOf(replies[(pick & 0x3f) % replies.size()])(*engine, text, int32_t(body.size()));
    // The raw-text decoders see the text with its separators.
    std::string raw(body.begin(), body.end());
    for (char& c : raw)
        if (c == '\0') c = '\x01';
    engine->ExplanFix13057String(raw);
    engine->ExplanFix13065String(raw);
    return 0;
}
