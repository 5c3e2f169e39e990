// Reply dispatcher, error replies and the session head of the login reply.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "foundation/log.h"
#include "foundation/number.h"
#include "trade/TradeDataEngine.h"
#include "trade/reply_fields.h"

namespace {

// A reply's decoder as the dispatcher calls it: the fields after the function number, their byte count,
// and the whole text with its 0x01 separators for the decoders that read that.
struct Joined {
    std::function<void(TradeDataEngine&, const char* p, int32_t len, const std::string& raw)> call;
    bool raw = false;
};

template <class Area> void join(std::map<int, Joined>& table) {
    for (const WTReplyDecoder<Area>& d : Area::replyDecoders()) {
        const bool added = table
                               .emplace(d.reply, Joined{[d](TradeDataEngine& e, const char* p, int32_t len,
                                                            const std::string& raw) {
                                                            Area& area = e;
                                                            if (d.fields) (area.*d.fields)(p, len);
                                                            else (area.*d.raw)(raw);
                                                        },
                                                        d.fields == nullptr})
                               .second;
        if (!added) std::abort();  // two areas claim one reply: a fault of the build, not of the server
    }
}

// Every slot area's decoders.
const std::map<int, Joined>& decoders() {
    static const std::map<int, Joined> table = [] {
        std::map<int, Joined> t;
        join<WTLoginSlots>(t);
        join<WTColumnLayouts>(t);
        join<WTVerificationSlots>(t);
        join<WTSelfListSlots>(t);
        join<WTStockSlots>(t);
        join<WTCapitalSlots>(t);
        join<WTFundSlots>(t);
        join<WTMarginSlots>(t);
        return t;
    }();
    return table;
}

bool startsWith(const char* field, const char* prefix) { return std::strncmp(field, prefix, std::strlen(prefix)) == 0; }

}  // namespace

TradeDataEngine::Decoder TradeDataEngine::decoderOf(int reply) {
    auto d = decoders().find(reply);
    if (d == decoders().end() || d->second.raw) return nullptr;
    return [call = d->second.call](TradeDataEngine& e, const char* p, int32_t len) { call(e, p, len, std::string()); };
}

std::vector<int> TradeDataEngine::decodedReplies() {
    std::vector<int> all;
    for (auto& [n, d] : decoders()) all.push_back(n);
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
        if (d != decoders().end()) {
            ns::DebugLog("\n response %d  start \n", n);
            d->second.call(*this, z.c_str() + next, int32_t(len - next), raw);
            ns::DebugLog("\n response %d  end \n", n);
        } else {
            errorCheck(raw, z, next);
        }
        requestNotSent = false;  // the server's own answer
        observer->fireC(n, nullptr);
    } else if (startsWith(f, "21008=")) {
        ns::Log("WT error %s", f + 6);
        size_t next = 9 + std::strlen(f) + 1;
        // The server's words may name the customer's account: the developer's trace only.
        if (next < len && startsWith(z.c_str() + next, "21009=")) ns::DebugLog("%s", z.c_str() + next + 6);
    }
}

void TradeDataEngine::errorCheck(const std::string& raw, const std::string& z, size_t next) {
    size_t len = raw.size();
    if (next >= len || !startsWith(z.c_str() + next, "21008=")) return;
    requestNotSent = false;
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
