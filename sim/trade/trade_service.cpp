/*
 * Answers trade requests that arrive as unframed outer packets. answer is the entry point: it
 * takes the lock, drops damaged packets and passes the rest to handshake, which opens a session,
 * or to text, which decrypts and parses a request and gives it to dispatch. dispatch runs the
 * handler registered for the function on the shared book, codes and session. The private methods
 * rely on the lock that answer holds, and since the mutex is not recursive, a handler must not
 * call a public method that locks.
 */
#include "sim/trade/trade_service.h"

#include "sim/trade/account_functions.h"
#include "sim/trade/bank_functions.h"
#include "sim/trade/fund_functions.h"
#include "sim/trade/margin_functions.h"
#include "sim/trade/session_functions.h"
#include "sim/trade/stock_functions.h"
#include "sim/trade/verification_functions.h"

namespace sim::trade {

namespace {

constexpr int kNotLoggedIn = -100;
constexpr int kUnknownFunction = -1;
constexpr int kMalformedRequest = -2;
constexpr int kSessionUnknown = -101;

}  // namespace

// Members are built in the order the class declares them, so quotes_ is ready when book_ is
// generated from it. The add calls then fill handlers_ through handle, which takes mutex_ itself.
TradeService::TradeService(const ServiceOptions& options)
    : options_(options),
      quotes_(options.marketSeed, options.marketSize, options.clock),
      book_(AccountBook::generate(options.seed, options.customers, quotes_)),
      rng_(options.seed ^ 0x7A11E) {
    addSessionFunctions(*this);
    addStockFunctions(*this);
    addBankFunctions(*this);
    addFundFunctions(*this);
    addVerificationFunctions(*this);
    addAccountFunctions(*this);
    addMarginFunctions(*this);
}

void TradeService::handle(int function, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[function] = std::move(handler);
}

std::optional<std::string> TradeService::requireLogin(const Context& ctx) {
    const Session* s = ctx.session;
    // Nothing returned means the request may go on. The ticket has to come with each request: a
    // logged-in session whose 21010 differs is refused like one that never logged in.
    if (s && s->loggedIn && ctx.request.value("21010") == s->ticket) return std::nullopt;
    return errorReply(ctx.request.function, kNotLoggedIn, "尚未登录或登录已失效,请重新登录");
}

std::optional<std::string> TradeService::verificationCode(const std::string& cell) const {
    std::lock_guard lock(mutex_);
    auto it = codes_.find(cell);
    if (it == codes_.end()) return std::nullopt;
    return it->second;
}

Ledger TradeService::ledger(size_t customer) const {
    std::lock_guard lock(mutex_);
    return customer < book_.ledgers.size() ? book_.ledgers[customer] : Ledger{};
}

std::vector<Session> TradeService::sessions() const {
    std::lock_guard lock(mutex_);
    std::vector<Session> out;
    for (const auto& [cookie, s] : sessions_) out.push_back(s);
    return out;
}

void TradeService::forgetSessions() {
    std::lock_guard lock(mutex_);
    // Only the sessions go; the book, its ledgers and the verification codes stay as they are.
    sessions_.clear();
}

void TradeService::setRiskQuestion(std::string question) {
    std::lock_guard lock(mutex_);
    riskQuestion_ = std::move(question);
}

int32_t TradeService::takeSeq(int32_t cookie) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(cookie);
    // Draws from the same counter as text, so a reply sent again gets a number of its own; an
    // unknown cookie gives 0.
    return it == sessions_.end() ? 0 : it->second.nextReplySeq++;
}

Reply TradeService::refusal(int32_t cookie, const std::string& message) const {
    Reply r;
    // Uses no member, so handshake can call it with the lock held and other callers without it.
    r.type = kTypeHandshake;
    r.cookie = cookie;
    r.function = kHandshakeFunction;
    r.handshake = handshakeRefusal(message);
    return r;
}

int32_t TradeService::newCookie() {
    for (;;) {
        // The mask clears the sign bit, and 0 is passed over because refusals go out under cookie
        // 0.
        auto c = int32_t(rng_.next() & 0x7FFFFFFF);
        if (c != 0 && !sessions_.count(c)) return c;
    }
}

std::optional<Reply> TradeService::answer(const OuterPacket& packet, SeenPacket& seen, const RefusalCheck& refuse) {
    std::lock_guard lock(mutex_);
    seen.type = packet.type;
    seen.cookie = packet.cookie;
    if (!packet.crcOk) {
        seen.disposition = Disposition::BadCrc;
        return std::nullopt;
    }
    if (!packet.inflateOk) {
        seen.disposition = Disposition::BadInflate;
        return std::nullopt;
    }
    switch (packet.type) {
        case kTypeHandshake: return handshake(packet, seen);
        case kTypeCipher:
        case kTypePlain: return text(packet, seen, refuse);
        default: seen.disposition = Disposition::UnknownType; return std::nullopt;
    }
}

std::optional<Reply> TradeService::handshake(const OuterPacket& packet, SeenPacket& seen) {
    seen.function = kHandshakeFunction;
    auto record = parseHandshake(packet.body);
    if (!record) {
        seen.disposition = Disposition::Malformed;
        return std::nullopt;
    }
    seen.cell = record->cell;
    // The record's broker field has room for 20 bytes, so a longer configured name is cut alike;
    // uncut, it could match no handshake.
    std::string broker = options_.broker.substr(0, 20);
    if (!broker.empty() && record->broker != broker) return refusal(0, "券商名称不符,请重新选择券商");
    // A verified phone keys the session with its communication password; a phone that only
    // asked for a verification code keys it with that code.
    std::string password;
    if (const Phone* p = book_.phone(record->cell)) password = p->password;
    else if (auto it = codes_.find(record->cell); it != codes_.end()) password = it->second;
    else return refusal(0, "手机号码未经验证,请先获取短信验证码");

    Session s;
    s.cookie = newCookie();
    s.cell = record->cell;
    Block16 challenge;
    for (auto& b : challenge) b = uint8_t(rng_.below(256));
    s.key = sessionKey(challenge, password, record->clientBlock);
    s.firstSeq = int32_t(1 + rng_.below(100000));
    // The first inner reply carries the number that the handshake reply announces.
    s.nextReplySeq = s.firstSeq;
    // Earlier sessions of the same phone stay; each accepted handshake adds one.
    sessions_[s.cookie] = s;

    Reply r;
    r.type = kTypeHandshake;
    r.cookie = s.cookie;
    r.function = kHandshakeFunction;
    r.handshake = handshakeAccept(challenge, s.key, s.firstSeq);
    return r;
}

std::optional<Reply> TradeService::text(const OuterPacket& packet, SeenPacket& seen, const RefusalCheck& refuse) {
    Session* session = nullptr;
    // The pointer stays good through the handler: map elements do not move, and the lock keeps
    // other threads from erasing them.
    if (auto it = sessions_.find(packet.cookie); it != sessions_.end()) session = &it->second;
    std::string clear;
    if (packet.type == kTypeCipher) {
        if (!session) {
            // The client's session ended here (a restart): it is told so, in clear, under no function.
            seen.disposition = Disposition::UnknownCookie;
            Reply r;
            r.type = kTypePlain;
            r.cookie = packet.cookie;
            r.function = 0;
            r.text = errorReply(0, kSessionUnknown, "交易会话已失效,请重新登录");
            return r;
        }
        auto inner = openInnerPacket(session->key, packet.body);
        if (!inner) {
            seen.disposition = Disposition::BadDigest;
            return std::nullopt;
        }
        seen.seq = inner->seq;
        // Sequence numbers are watched, not enforced: after 5 and 7, another 7 sets the flag and
        // the request is answered all the same.
        if (session->clientSeqSeen && inner->seq <= session->lastClientSeq) session->clientSeqBackwards = true;
        session->lastClientSeq = inner->seq;
        session->clientSeqSeen = true;
        clear = std::move(inner->text);
    } else {
        clear.assign(packet.body.begin(), packet.body.end());
    }
    // The text ends at its first zero byte, if it has one.
    if (size_t z = clear.find('\0'); z != std::string::npos) clear.resize(z);
    seen.text = clear;
    RequestText request = parseRequest(clear);
    if (!request.wellFormed) {
        seen.disposition = Disposition::Malformed;
        return std::nullopt;
    }
    seen.function = request.function;

    Reply r;
    r.type = packet.type;
    r.cookie = packet.cookie;
    r.function = request.function;
    // Asked before dispatch, so a refused request runs no handler and changes no ledger, yet its
    // error reply is framed and numbered like any answer.
    const std::optional<Refusal> refused = refuse ? refuse(request.function) : std::nullopt;
    r.text = refused ? errorReply(request.function, refused->code, refused->message)
                     : dispatch(request, session, packet.type == kTypeCipher);
    if (packet.type == kTypeCipher) {
        r.key = session->key;
        r.seq = session->nextReplySeq++;
    }
    return r;
}

std::string TradeService::dispatch(const RequestText& request, Session* session, bool encrypted) {
    auto it = handlers_.find(request.function);
    // The control flag has to be set for the heartbeat and clear for the rest; a known function
    // with the wrong flag is answered as unsupported.
    if (it == handlers_.end() || request.control != (request.function == kHeartbeatFunction))
        return errorReply(request.function, kUnknownFunction,
                          "功能号" + std::to_string(request.function) + "暂不支持");
    if (!request.control) {
        auto rule = headRule(request.function, !encrypted);
        if (!rule || !followsHeadRule(request, *rule))
            return errorReply(request.function, kMalformedRequest, "请求格式错误,请求头不符合功能号" +
                                                                       std::to_string(request.function) + "的要求");
    }
    // Holds references to the request and to members, so a handler must not keep it beyond the
    // call.
    Context ctx{request, session, book_, rng_, codes_, encrypted, quotes_, riskQuestion_};
    return it->second(ctx);
}

}  // namespace sim::trade
