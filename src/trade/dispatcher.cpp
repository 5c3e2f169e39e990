// Reply dispatcher, error replies and the session head of the login reply.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "foundation/log.h"
#include "foundation/number.h"
#include "trade/TradeDataEngine.h"
#include "trade/reply_fields.h"

namespace {

// Decoders by reply number, whichever slot area holds them.
#define WT_DECODER(n) {n, [](TradeDataEngine& e, const char* p, int32_t len) { e.ExplanFix##n##String(p, len); }}
const std::map<int, TradeDataEngine::Decoder>& decoders() {
    static const std::map<int, TradeDataEngine::Decoder> table = {
        // login and session (WTLoginSlots)
        WT_DECODER(11101), WT_DECODER(11107), WT_DECODER(11109), WT_DECODER(11155), WT_DECODER(12011),
        WT_DECODER(12057), WT_DECODER(12059), WT_DECODER(12121), WT_DECODER(13009),
        // column layouts (WTColumnLayouts)
        WT_DECODER(12065),
        // verification and self-list (WTVerificationSlots, WTSelfListSlots)
        WT_DECODER(13029), WT_DECODER(13055), WT_DECODER(13075), WT_DECODER(13081),
        // stock orders and queries (WTStockSlots)
        WT_DECODER(11103), WT_DECODER(11111), WT_DECODER(11115), WT_DECODER(11117), WT_DECODER(11133),
        WT_DECODER(11135), WT_DECODER(11137), WT_DECODER(11141), WT_DECODER(11143), WT_DECODER(11147),
        WT_DECODER(11149), WT_DECODER(12015), WT_DECODER(12021), WT_DECODER(12073), WT_DECODER(12075),
        // capital, transfers, multi-bank accounts (WTCapitalSlots)
        WT_DECODER(11105), WT_DECODER(11123), WT_DECODER(11125), WT_DECODER(11127), WT_DECODER(11131),
        WT_DECODER(11151), WT_DECODER(12093), WT_DECODER(12095), WT_DECODER(12097), WT_DECODER(12099),
        WT_DECODER(12101),
        // fund trading (WTFundSlots)
        WT_DECODER(11901), WT_DECODER(11903), WT_DECODER(11905), WT_DECODER(11907), WT_DECODER(11909),
        WT_DECODER(11913), WT_DECODER(11915), WT_DECODER(11917), WT_DECODER(11919), WT_DECODER(11925),
        WT_DECODER(11927), WT_DECODER(12019), WT_DECODER(12053), WT_DECODER(12069), WT_DECODER(12077),
        WT_DECODER(12079),
        // margin trading (WTMarginSlots)
        WT_DECODER(12025), WT_DECODER(12027), WT_DECODER(12029), WT_DECODER(12051), WT_DECODER(12123),
        WT_DECODER(12125), WT_DECODER(12127), WT_DECODER(12131), WT_DECODER(12133), WT_DECODER(12135),
        WT_DECODER(12137), WT_DECODER(12139), WT_DECODER(12141), WT_DECODER(12143), WT_DECODER(12145),
        WT_DECODER(12147), WT_DECODER(12149), WT_DECODER(12151), WT_DECODER(12153), WT_DECODER(12155),
        WT_DECODER(13083),
    };
    return table;
}
#undef WT_DECODER

// Decoders taking the raw text with its separators (WTVerificationSlots).
using RawDecoder = void (*)(TradeDataEngine& engine, const std::string& raw);
const std::map<int, RawDecoder>& rawDecoders() {
    static const std::map<int, RawDecoder> table = {
        {13057, [](TradeDataEngine& e, const std::string& raw) { e.ExplanFix13057String(raw); }},
        {13065, [](TradeDataEngine& e, const std::string& raw) { e.ExplanFix13065String(raw); }},
    };
    return table;
}

bool startsWith(const char* field, const char* prefix) { return std::strncmp(field, prefix, std::strlen(prefix)) == 0; }

}  // namespace

TradeDataEngine::Decoder TradeDataEngine::decoderOf(int reply) {
    auto d = decoders().find(reply);
    return d == decoders().end() ? nullptr : d->second;
}

std::vector<int> TradeDataEngine::decodedReplies() {
    std::vector<int> all;
    for (auto& [n, d] : decoders()) all.push_back(n);
    for (auto& [n, d] : rawDecoders()) all.push_back(n);
    std::sort(all.begin(), all.end());
    return all;
}

void TradeDataEngine::parseC(const char* text, size_t length, void*) {
    std::string t(text, strnlen(text, length));  // used up to its first zero byte
    ns::DebugLog("\n%s\n", wtRedactedText(t).c_str());
    ExplanFixString(t);
}

void TradeDataEngine::ExplanFixString(const std::string& text) {
    std::string raw(text.c_str());  // the whole text, whatever its length
    size_t len = raw.size();
    if (len <= 16) return;
    std::string z = raw;
    for (auto& c : z)
        if (c == '\x01') c = '\0';
    const char* f = z.c_str() + 9;
    if (startsWith(f, "21004=")) {
        int n = std::atoi(f + 6);
        size_t next = std::min(len, 9 + std::strlen(f) + 1);
        if (n == 11101) getDataChars(raw);
        auto d = decoders().find(n);
        auto r = rawDecoders().find(n);
        if (d != decoders().end()) {
            ns::DebugLog("\n response %d  start \n", n);
            d->second(*this, z.c_str() + next, int32_t(len - next));
            ns::DebugLog("\n response %d  end \n", n);
        } else if (r != rawDecoders().end()) {
            r->second(*this, raw);
        } else {
            errorCheck(raw, z, next);
        }
        observer->fireC(n, nullptr);
    } else if (startsWith(f, "21008=")) {
        ns::Log("WT error %s", f + 6);
        size_t next = 9 + std::strlen(f) + 1;
        if (next < len && startsWith(z.c_str() + next, "21009=")) ns::Log("%s", z.c_str() + next + 6);
    }
}

void TradeDataEngine::errorCheck(const std::string& raw, const std::string& z, size_t next) {
    size_t len = raw.size();
    if (next >= len || !startsWith(z.c_str() + next, "21008=")) return;
    STR1459 = getHead(raw, "1459=", 99);
    size_t after = next + std::strlen(z.c_str() + next) + 1;
    // The error code may stand between the marker and the message.
    if (after < len && startsWith(z.c_str() + after, "1459=")) after += std::strlen(z.c_str() + after) + 1;
    if (after < len && startsWith(z.c_str() + after, "21009=")) Str21009 = std::string(z.c_str() + after + 6);
}

void TradeDataEngine::getDataChars(const std::string& raw) {
    std::string mobile;
    if (entrustIndex >= 0 && size_t(entrustIndex) < MobileAccountArray.size() && MobileAccountArray[size_t(entrustIndex)])
        mobile = wtToGB18030(MobileAccountArray[size_t(entrustIndex)]->mobile, 99);
    wtCopyField(g_head.f21010, sizeof g_head.f21010, getHead(raw, "21010=", 511));
    wtCopyField(g_head.f1205, sizeof g_head.f1205, "15");
    wtCopyField(g_head.f1207, sizeof g_head.f1207, getHead(raw, "1207=", 19));
    wtCopyField(g_head.f1203, sizeof g_head.f1203, mobile);
    wtCopyField(g_head.f1005, sizeof g_head.f1005, getHead(raw, "1005=", 19));
    wtCopyField(g_head.f1016, sizeof g_head.f1016, getHead(raw, "1016=", 19));
    wtCopyField(g_head.f1030, sizeof g_head.f1030, std::string_view(TRADEPASS, strnlen(TRADEPASS, sizeof TRADEPASS)));
    takeLoginTexts(raw);
}
