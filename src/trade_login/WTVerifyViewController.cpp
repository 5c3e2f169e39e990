#include "trade_login/WTVerifyViewController.h"

#include "foundation/log.h"
#include "quote/WTTrader.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"
#include "trade_window/WTEngineText.h"

#include <utility>

WTVerifyViewController::WTVerifyViewController() { wtlogin::UseLoginTimings(trade_); }

WTVerifyViewController::WTVerifyViewController(ns::Ref<WTTrader> trader) : WTVerifyViewController() {
    verifiedTrader = std::move(trader);
}

WTVerifyViewController::~WTVerifyViewController() { WTLoginExchange::Instance().cancel(this); }

WTLoginExchange::Answer WTVerifyViewController::answer(std::function<void()> onReply) {
    ns::Weak<WTVerifyViewController> weak = selfRef();
    return {.onReply = [weak, f = std::move(onReply)] {
                if (auto s = weak.lock()) f();
            },
            .onRefusal = [weak] {
                if (auto s = weak.lock()) s->reportFailed();
            },
            .onTimeout = [weak] {
                if (auto s = weak.lock()) s->exchangeTimedOut();
            }};
}

void WTVerifyViewController::requestDWithPhoneNum(const std::string& phone, const std::string& traderName) {
    WTLoginExchange::Instance().requestD(this, wtlogin::UTF8Field(traderName, 100), 0, wtlogin::UTF8Field(phone, 20), 2,
                                         answer([this] { handshakeDone(2, std::nullopt); }));
}

void WTVerifyViewController::requestDWithSavedData() {
    holdUntilEnd();
    auto entry = wtlogin::CurrentPhoneEntry();
    if (!entry) {
        failWith("  未找到该券商的手机验证信息，请重新验证。");
        return;
    }
    requestDWithPhoneNum(entry->mobile, entry->qsname);
}

void WTVerifyViewController::verifyWithCode(const std::string& phone, const std::string& code, int32_t type) {
    auto entry = wtlogin::CurrentPhoneEntry();
    if (!entry) {
        failWith("  未找到该券商的手机验证信息，请重新选择券商。");
        return;
    }
    WTLoginExchange::Instance().requestD(
        this, wtlogin::UTF8Field(entry->qsname, 100), 0, wtlogin::UTF8Field(phone, 20), wtlogin::UTF8Field(code, 100),
        type, answer([this, type, keep = std::make_pair(phone, code)] { handshakeDone(type, keep); }));
}

void WTVerifyViewController::verifyDerivedPassword(const std::string& hex, const std::string& phone, size_t maxChars) {
    auto password = wtlogin::DeriveCommunicationPassword(hex, phone, maxChars);
    if (!password) {
        failWith(wtlogin::kBadVerificationData);
        return;
    }
    verifyWithCode(phone, *password, 2);
}

void WTVerifyViewController::handshakeDone(int32_t type,
                                           const std::optional<std::pair<std::string, std::string>>& keep) {
    auto& e = WTEngine();
    if (e.Judgekey != 1) {
        // The session has no key, and nothing is kept. A handshake that never went out (2, the engine's words)
        // may be tried again; one the server answered (2 with its own text, 0 a wrong password) would only be
        // answered the same: told once, not tried again by itself.
        if (e.Judgekey == 2 && e.requestNotSent) failWith(e.Str21009);
        else refuseWith(e.Judgekey == 2 ? e.Str21009 : type == 0 ? "  登录失败：账号或密码错误。" : "  通信密码错误。");
        return;
    }
    auto entry = wtlogin::CurrentPhoneEntry();
    if (!entry) {
        failWith("  未找到该券商的手机验证信息，请重新验证。");
        return;
    }
    if (keep) {
        entry->mobile = wtlogin::GBField(keep->first, 100);
        entry->password = wtlogin::GBField(keep->second, 100);
        if (!e.saveUserData()) tellPhoneNotSaved();
    }
    checkAccount(type);
}

void WTVerifyViewController::checkAccount(int32_t type) {
    auto entry = wtlogin::CurrentPhoneEntry();
    auto& exchange = WTLoginExchange::Instance();
    const bool sent = entry && exchange.request13008(this, "15", wtlogin::GBField(entry->mobile, 100),
                                                     wtlogin::GBField(entry->password, 100), "-1", type, answer([this] {
                                                         if (!WTLoginExchange::Instance().request12010(
                                                                 this, "0", "15", 2, answer([this] { reportVerified(); })))
                                                             failWith("  验证请求无法发送。");
                                                     }));
    if (!sent) failWith("  验证请求无法发送。");
}

void WTVerifyViewController::removeObserver() {
    WTLoginExchange::Instance().cancel(this);
    trade_.disappear();
    hold_.reset();
}

void WTVerifyViewController::finish() {
    WTLoginExchange::Instance().cancel(this);
    if (!onScreen_) trade_.disappear();
    hold_.reset();
}

void WTVerifyViewController::viewWillAppear(bool) {
    onScreen_ = true;
    trade_.appear();
}

void WTVerifyViewController::viewWillDisappear(bool) {
    onScreen_ = false;
    removeObserver();
}

void WTVerifyViewController::reportWillVerify() {
    if (auto d = delegate()) d->phoneNumWillVerify(this);
}

void WTVerifyViewController::reportFailed() {
    auto keep = selfRef();  // the delegate may let go of us
    finish();
    if (auto d = delegate()) d->phoneNumVerifyFailed(this);
}

void WTVerifyViewController::reportRefused() {
    auto keep = selfRef();
    finish();
    if (auto d = delegate()) d->phoneNumVerifyRefused(this);
}

void WTVerifyViewController::reportVerified() {
    auto keep = selfRef();
    finish();
    // The broker's saved accounts of this phone log in with the code just verified, not an older one.
    if (auto entry = wtlogin::CurrentPhoneEntry())
        if (!WTAccountManager().phoneDidVerify(entry->qsname, entry->mobile, entry->password)) tellPhoneNotSaved();
    if (auto d = delegate()) d->phoneNumDidVerify(this);
}

void WTVerifyViewController::tellPhoneNotSaved() {
    if (std::exchange(phoneNotSavedTold_, true)) return;
    wtlogin::NotSaved(wtlogin::kPhoneNotSaved);
}

void WTVerifyViewController::failWith(const std::string& message) {
    wtlogin::Notice(message, "返回");
    reportFailed();
}

void WTVerifyViewController::refuseWith(const std::string& message) {
    wtlogin::Notice(message, "返回");
    reportRefused();
}

void WTVerifyViewController::exchangeTimedOut() {
    ns::Log("phone verification: no answer from the server");
    failWith(wtlogin::kTimeoutMessage);
}
