#include "trade_login/WTLoginExchange.h"

#include <algorithm>

#include "foundation/clock.h"
#include "foundation/log.h"
#include "trade/TradeDataEngine.h"
#include "trade_login/WTLoginSupport.h"
#include "trade_window/WTEngineText.h"

WTLoginExchange& WTLoginExchange::Instance() {
    static ns::Ref<WTLoginExchange> instance = std::make_shared<WTLoginExchange>();
    return *instance;
}

bool WTLoginExchange::isExchangeReply(int32_t function) {
    return function == 13009 || function == 13008 || function == 12011 || function == 12010;
}

void WTLoginExchange::listen() {
    // The observer list holds us; attaching again only moves us to its end (and brings us back after a
    // logout emptied it).
    WTEngine().observer->attachObserver(ns::self(this));
}

void WTLoginExchange::begin(const ns::Ref<WTLoginExchangeOwner>& owner) {
    current_ = owner.get();
    // A handshake whose result has not come within the reply time-out is taken as lost, so that it does
    // not take the result of a later one.
    const double now = ns::clock().now();
    std::erase_if(handshakes_, [&](const Pending& p) { return now - p.sentAt >= wtlogin::kReplyTimeout; });
    handshakes_.push_back({owner, owner.get(), now});
    listen();
}

void WTLoginExchange::requestD(const ns::Ref<WTLoginExchangeOwner>& owner, const std::string& broker, int32_t ver,
                               const std::string& cell, int32_t type) {
    begin(owner);
    WTEngine().requestD(broker, ver, cell, type);
}

void WTLoginExchange::requestD(const ns::Ref<WTLoginExchangeOwner>& owner, const std::string& broker, int32_t ver,
                               const std::string& cell, const std::string& verifyCode, int32_t type) {
    begin(owner);
    WTEngine().requestD(broker, ver, cell, verifyCode, type);
}

bool WTLoginExchange::request13008(const ns::Ref<WTLoginExchangeOwner>& owner, const std::string& s1205,
                                   const std::string& s2002, const std::string& s2007, const std::string& s32003,
                                   int32_t type) {
    if (!WTEngine().request13008(s1205, s2002, s2007, s32003, type)) return false;
    checks_.push_back({owner, owner.get(), ns::clock().now()});
    listen();
    return true;
}

bool WTLoginExchange::request12010(const ns::Ref<WTLoginExchangeOwner>& owner, const std::string& s1208,
                                   const std::string& s1205, int32_t type) {
    if (!WTEngine().request12010(s1208, s1205, type)) return false;
    types_.push_back({owner, owner.get(), ns::clock().now()});
    listen();
    return true;
}

void WTLoginExchange::cancel(const WTLoginExchangeOwner* owner) {
    if (owner && current_ == owner) current_ = nullptr;
}

void WTLoginExchange::reset() {
    current_ = nullptr;
    handshakes_.clear();
    checks_.clear();
    types_.clear();
}

bool WTLoginExchange::isCurrent(const WTLoginExchangeOwner* owner) const { return owner && current_ == owner; }

void WTLoginExchange::responseD(int32_t, void*) {
    if (handshakes_.empty()) return;  // not one of ours
    Pending p = handshakes_.front();
    handshakes_.pop_front();
    // A new session: what was asked in the old one will not be answered in a form the engine can read.
    checks_.clear();
    types_.clear();
    auto owner = p.owner.lock();
    if (owner && current_ == p.id) owner->exchangeHandshakeDone();
    else ns::DebugLog("handshake result of an abandoned exchange ignored");
}

void WTLoginExchange::deliver(std::deque<Pending>& queue, int32_t function) {
    if (queue.empty()) return;
    Pending p = queue.front();
    queue.pop_front();
    auto owner = p.owner.lock();
    if (owner && current_ == p.id) owner->exchangeReply(function);
    else ns::DebugLog("reply %d of an abandoned exchange ignored", function);
}

void WTLoginExchange::responseC(int32_t function, void*) {
    if (function == 13009 || function == 13008) deliver(checks_, function);
    else if (function == 12011 || function == 12010) deliver(types_, function);
}
