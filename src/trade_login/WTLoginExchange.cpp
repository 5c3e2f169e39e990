#include "trade_login/WTLoginExchange.h"

#include <memory>

#include "foundation/log.h"
#include "trade/TradeDataEngine.h"
#include "trade_login/WTLoginSupport.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTTradeEngineDisplay.h"

WTLoginExchange& WTLoginExchange::Instance() {
    // Never destroyed: nothing of it must outlive the run loop at exit.
    static auto* instance = new WTLoginExchange;
    return *instance;
}

void WTLoginExchange::shakeHands(wtlogin::LoginRequester& trade, const void* owner, WTMakeRequest sendIt,
                                 Answer answer) {
    current_ = owner;
    sendHandshake(trade, {owner, ++chain_}, std::move(sendIt), std::move(answer), false);
}

void WTLoginExchange::sendHandshake(wtlogin::LoginRequester& trade, Place place, WTMakeRequest sendIt,
                                    Answer answer, bool again) {
    WTRequest r;
    r.send = sendIt;
    r.handshake = true;
    r.showsTimeout = answer.showsTimeout;
    auto unanswered = std::make_shared<bool>(false);  // its time-out was told: a late result changes nothing
    // The requester delivers only while it is on screen, so the screen that owns it is alive then.
    r.onReply = [this, place, requester = &trade, sendIt, answer, again, unanswered](const WTOutcome& o) {
        if (*unanswered) return;
        if (!live(place)) {
            ns::DebugLog("handshake result of an abandoned login exchange ignored");
            return;
        }
        if (o.kind == WTOutcome::Kind::LinkLost && !again) {
            // The server never answered on that link; the next link may well be fine.
            ns::Log("login handshake lost with its link: shaken again");
            return sendHandshake(*requester, place, sendIt, answer, true);
        }
        if (answer.onReply) answer.onReply(o);
    };
    r.onNoAnswer = [this, place, f = answer.onNoAnswer, unanswered] {
        *unanswered = true;
        if (live(place) && f) f();
    };
    // The server session a login still in flight was asked on is not the one this handshake keys: the login ends
    // first, so that its answer never opens a session the engine does not go on with.
    WTEngine().endLogins();
    // Refused at once, nothing went: the screen hears that it got no answer.
    auto noAnswer = r.onNoAnswer;
    if (!trade.send(std::move(r))) noAnswer();
}

bool WTLoginExchange::send(wtlogin::LoginRequester& trade, const void* owner, WTMakeRequest sendIt, Answer answer) {
    const Place place{owner, chain_};
    WTRequest r;
    r.send = std::move(sendIt);
    r.showsRefusal = false;
    r.showsTimeout = answer.showsTimeout;
    r.onReply = [this, place, f = std::move(answer.onReply)](const WTOutcome& o) {
        if (!live(place)) {
            ns::DebugLog("answer of an abandoned login exchange ignored");
            return;
        }
        if (f) f(o);
    };
    r.onRefusal = [this, place, f = std::move(answer.onRefusal)](const WTOutcome& o) {
        if (!live(place)) return;
        // One of a key the server no longer knows: told by the requester as a session's end, or its screen's to take
        // (TakeUnknownKeys).
        if (!o.sessionEnded) WTShowRefusal(o.words);
        if (f) f(o);
    };
    r.onNoAnswer = [this, place, f = std::move(answer.onNoAnswer)] {
        if (live(place) && f) f();
    };
    return trade.send(std::move(r));
}

void WTLoginExchange::requestD(wtlogin::LoginRequester& trade, const void* owner, const std::string& broker,
                               int32_t ver, const std::string& cell, int32_t type, Answer answer) {
    shakeHands(
        trade, owner,
        [=] { return WTEngine().requestD(broker, ver, cell, type); },
        std::move(answer));
}

void WTLoginExchange::requestD(wtlogin::LoginRequester& trade, const void* owner, const std::string& broker,
                               int32_t ver, const std::string& cell, const std::string& verifyCode, int32_t type,
                               Answer answer) {
    shakeHands(
        trade, owner,
        [=] { return TradeDataEngine::requestD(broker, ver, cell, verifyCode, type); },
        std::move(answer));
}

bool WTLoginExchange::request13008(wtlogin::LoginRequester& trade, const void* owner, const std::string& s1205,
                                   const std::string& s2002, const std::string& s2007, const std::string& s32003,
                                   int32_t type, Answer answer) {
    return send(
        trade, owner, [=] { return WTEngine().request13008(s1205, s2002, s2007, s32003, type); },
        std::move(answer));
}

bool WTLoginExchange::request12010(wtlogin::LoginRequester& trade, const void* owner, const std::string& s1208,
                                   const std::string& s1205, int32_t type, Answer answer) {
    return send(
        trade, owner, [=] { return WTEngine().request12010(s1208, s1205, type); }, std::move(answer));
}

bool WTLoginExchange::keyWithVerifiedPhone(wtlogin::LoginRequester& trade, const void* owner,
                                           std::function<void(bool keyed)> done) {
    auto phone = wtlogin::CurrentPhoneEntry();
    if (!phone) return false;
    requestD(trade, owner, wtlogin::UTF8Field(phone->qsname, 100), 0, wtlogin::UTF8Field(phone->mobile, 100), 2,
             {.onReply =
                  [done](const WTOutcome& result) {
                      const bool keyed = result.kind == WTOutcome::Kind::Reply && result.handshake == 1;
                      // Told as the saved-account login tells it; the next attempt shakes hands again.
                      if (keyed) return done(true);
                      if (result.kind == WTOutcome::Kind::NotSent) WTShowLinkFailure(result.words);
                      else if (result.kind == WTOutcome::Kind::Reply) wtlogin::Notice("  通信密码错误。", "返回");
                      else wtlogin::Notice(result.words, "返回");
                      done(false);
                  },
              .onNoAnswer = [done] { done(false); }});
    return true;
}

void WTLoginExchange::checkPhoneOfLogin(wtlogin::LoginRequester& trade, const void* owner, const std::string& phone,
                                        const std::string& code, std::function<void(const WTOutcome&)> sessionEnded) {
    request13008(trade, owner, "15", wtlogin::GBField(phone, 100), wtlogin::GBField(code, 100), "-1", 2,
                 {.onRefusal =
                      [f = std::move(sessionEnded)](const WTOutcome& refusal) {
                          if (refusal.sessionEnded && f) f(refusal);
                      },
                  .showsTimeout = false});
}

void WTLoginExchange::cancel(const void* owner) {
    if (owner && current_ == owner) current_ = nullptr;
}

void WTLoginExchange::reset() {
    current_ = nullptr;
    ++chain_;
}

