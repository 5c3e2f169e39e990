// Reply dispatcher, error replies and the session head of the login reply.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "foundation/log.h"
#include "foundation/number.h"
#include "trade/TradeDataEngine.h"
#include "trade/reply_fields.h"
#include "trade/reply_readers.h"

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

namespace {

// The function number of a reply text ("8=QEL1.0", then "21004=<n>" as its second field); nothing for a
// text without one (a control text, a general error, a text too short).
std::optional<int> replyFunction(const std::string& raw) {
    if (raw.size() <= 16 || raw.compare(9, 6, "21004=") != 0) return std::nullopt;
    return std::atoi(raw.c_str() + 15);
}

}  // namespace

std::vector<std::pair<int, std::string>> wtReplyFields(std::string_view text) {
    std::vector<std::pair<int, std::string>> fields;
    text = text.substr(0, text.find('\0'));
    while (!text.empty()) {
        const size_t end = std::min(text.find('\x01'), text.size());
        std::string_view f = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const size_t eq = f.find('=');
        if (eq == 0 || eq == std::string_view::npos) continue;
        const std::string_view tag = f.substr(0, eq);
        if (tag.find_first_not_of("0123456789") != std::string_view::npos || tag.size() > 9) continue;
        fields.emplace_back(std::atoi(std::string(tag).c_str()), std::string(f.substr(eq + 1)));
    }
    return fields;
}

void TradeDataEngine::parseC(const char* text, size_t length, void*) {
    std::string t(text, strnlen(text, length));  // used up to its first zero byte
    ns::DebugLog("\n%s\n", wtRedactedText(t).c_str());
    const std::optional<int> n = replyFunction(t);
    if (!n) return ExplanFixString(t);  // no function number: nothing to pair, nothing decoded
    // Function 0 with an error: the server could not read the request (its session is unknown there), and
    // refuses the oldest request of the link, whatever its function.
    const bool sessionRefusal = *n == 0 && wt::rawField(t, "21008=").has_value();
    auto r = takeAnswered(WTPacketOrigin::Request, sessionRefusal ? -1 : *n);
    if (!r) {
        ns::Log("WT reply %d answers no open request: dropped", *n);
        return;
    }
    decodeReply(t, *n, r->login);
    WTOutcome outcome;
    outcome.function = r->origin.function;
    if (!sessionRefusal && *n == r->origin.function + 1) {
        outcome.kind = WTOutcome::Kind::Reply;
        outcome.fields = wtReplyFields(t);
    } else {
        outcome.kind = WTOutcome::Kind::Refusal;
        outcome.sessionEnded = sessionRefusal;
        outcome.code = wt::rawField(t, "1459=").value_or(wt::rawField(t, "21008=").value_or(""));
        outcome.words = wt::rawField(t, "21009=").value_or("");
        ns::Log("WT request %d refused (%s)", int(r->origin.function), outcome.code.c_str());
    }
    complete(*r, outcome);
    observer->fireC(*n, nullptr);
}

void TradeDataEngine::ExplanFixString(const std::string& text) {
    std::string raw(text.c_str());  // the whole text, whatever its length
    if (auto n = replyFunction(raw)) {
        decodeReply(raw, *n);
        observer->fireC(*n, nullptr);
        return;
    }
    std::string z = raw;
    for (auto& c : z)
        if (c == '\x01') c = '\0';
    const char* f = z.c_str() + std::min<size_t>(9, z.size());
    if (raw.size() > 16 && startsWith(f, "21008=")) {
        ns::Log("WT error %s", f + 6);
        size_t next = 9 + std::strlen(f) + 1;
        // The server's words may name the customer's account: the developer's trace only.
        if (next < raw.size() && startsWith(z.c_str() + next, "21009=")) ns::DebugLog("%s", z.c_str() + next + 6);
    }
}

void TradeDataEngine::decodeReply(const std::string& raw, int n, const LoginSent& login) {
    const size_t len = raw.size();
    std::string z = raw;
    for (auto& c : z)
        if (c == '\x01') c = '\0';
    const size_t next = std::min(len, 9 + std::strlen(z.c_str() + 9) + 1);
    if (n == 11101) {
        // A login reply opens a session of its own, fresh: nothing of the one before (a login given up and answered
        // late, another account with no logout between) is left for it. The login's caller tag is this answer's.
        const int32_t loginType = LoginWTType;
        clearSession();
        LoginWTType = loginType;
        session_ = 0;
        getDataChars(raw, login);
    }
    auto d = decoders().find(n);
    if (d != decoders().end()) {
        ns::DebugLog("\n response %d  start \n", n);
        d->second.call(*this, z.c_str() + next, int32_t(len - next), raw);
        ns::DebugLog("\n response %d  end \n", n);
    } else {
        errorCheck(raw, z, next);
    }
    requestNotSent = false;  // the server's own answer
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

void TradeDataEngine::getDataChars(const std::string& raw, const LoginSent& login) {
    std::string mobile = login.phone;
    if (const auto phone = verifiedPhone(); mobile.empty() && phone) mobile = wtToGB18030(phone->mobile, 99);
    wtCopyField(g_head.f21010, sizeof g_head.f21010, getHead(raw, "21010=", 511));
    wtCopyField(g_head.f1205, sizeof g_head.f1205, "15");
    wtCopyField(g_head.f1207, sizeof g_head.f1207, getHead(raw, "1207=", 19));
    wtCopyField(g_head.f1203, sizeof g_head.f1203, mobile);
    wtCopyField(g_head.f1005, sizeof g_head.f1005, getHead(raw, "1005=", 19));
    wtCopyField(g_head.f1016, sizeof g_head.f1016, getHead(raw, "1016=", 19));
    wtCopyField(g_head.f1030, sizeof g_head.f1030, login.password);
    takeLoginTexts(raw);
}
