#include "trade_login/WTLoginExchange.h"

#include "foundation/log.h"
#include "trade/TradeDataEngine.h"
#include "trade_login/WTLoginSupport.h"
#include "trade_window/WTEngineText.h"

WTLoginExchange& WTLoginExchange::Instance() {
    // Never destroyed: its requester must not outlive the run loop at exit.
    static auto* instance = new WTLoginExchange;
    return *instance;
}

WTLoginExchange::WTLoginExchange() {
    trade_.setReplyTimeout(wtlogin::kReplyTimeout);
    trade_.setTimeoutText(wtlogin::kTimeoutMessage);
}

bool WTLoginExchange::send(const void* owner, int32_t function, bool handshake, std::function<bool()> sendIt,
                           Answer answer) {
    // Attaching again only moves the requester to the list's end (and brings it back after a logout
    // emptied the list).
    trade_.appear();
    const uint64_t session = session_;
    // The answer goes to its screen only while that screen runs the exchange, and only in the session it
    // was asked in.
    auto live = [this, owner, session, handshake] {
        return current_ == owner && (handshake || session == session_);
    };
    WTRequest r{.function = function, .send = std::move(sendIt)};
    r.handshake = handshake;
    r.showsRefusal = false;
    r.showsTimeout = false;
    if (!handshake) r.isMine = [this, session] { return session == session_; };
    r.onReply = [this, live, handshake, f = std::move(answer.onReply)] {
        const bool mine = live();
        if (handshake) ++session_;
        if (!mine) ns::DebugLog("answer of an abandoned login exchange ignored");
        else if (f) f();
    };
    r.onRefusal = [live, f = std::move(answer.onRefusal)] {
        if (!live()) return;
        WTShowRefusal(WTEngine().Str21009);
        if (f) f();
    };
    r.onTimeout = [live, f = std::move(answer.onTimeout)] {
        if (live() && f) f();
    };
    return trade_.send(std::move(r));
}

void WTLoginExchange::requestD(const void* owner, const std::string& broker, int32_t ver, const std::string& cell,
                               int32_t type, Answer answer) {
    current_ = owner;
    send(owner, 0, true, [=] {
        WTEngine().requestD(broker, ver, cell, type);
        return true;
    }, std::move(answer));
}

void WTLoginExchange::requestD(const void* owner, const std::string& broker, int32_t ver, const std::string& cell,
                               const std::string& verifyCode, int32_t type, Answer answer) {
    current_ = owner;
    send(owner, 0, true, [=] {
        WTEngine().requestD(broker, ver, cell, verifyCode, type);
        return true;
    }, std::move(answer));
}

bool WTLoginExchange::request13008(const void* owner, const std::string& s1205, const std::string& s2002,
                                   const std::string& s2007, const std::string& s32003, int32_t type, Answer answer) {
    return send(owner, 13008, false, [=] { return WTEngine().request13008(s1205, s2002, s2007, s32003, type); },
                std::move(answer));
}

bool WTLoginExchange::request12010(const void* owner, const std::string& s1208, const std::string& s1205,
                                   int32_t type, Answer answer) {
    return send(owner, 12010, false, [=] { return WTEngine().request12010(s1208, s1205, type); }, std::move(answer));
}

void WTLoginExchange::cancel(const void* owner) {
    if (owner && current_ == owner) current_ = nullptr;
}

void WTLoginExchange::reset() {
    current_ = nullptr;
    trade_.disappear();
}

bool WTLoginExchange::isCurrent(const void* owner) const { return owner && current_ == owner; }
