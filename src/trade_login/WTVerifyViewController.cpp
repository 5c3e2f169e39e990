#include "trade_login/WTVerifyViewController.h"

#include "foundation/log.h"
#include "quote/WTTrader.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"
#include "trade_window/WTEngineText.h"

WTVerifyViewController::WTVerifyViewController() : replyTimer_([this] { replyTimedOut(); }) {}

WTVerifyViewController::WTVerifyViewController(ns::Ref<WTTrader> trader) : WTVerifyViewController() {
    verifiedTrader = std::move(trader);
}

WTVerifyViewController::~WTVerifyViewController() { WTLoginExchange::Instance().cancel(this); }

void WTVerifyViewController::attach() { WTEngine().observer->attachObserver(selfRef()); }

void WTVerifyViewController::requestDWithPhoneNum(const std::string& phone, const std::string& traderName) {
    WTLoginExchange::Instance().requestD(selfRef(), wtlogin::UTF8Field(traderName, 100), 0,
                                         wtlogin::UTF8Field(phone, 20), 2);
    awaitReply();
}

void WTVerifyViewController::requestDWithSavedData() {
    attach();
    auto entry = wtlogin::CurrentPhoneEntry();
    if (!entry) {
        failWith("  未找到该券商的手机验证信息，请重新验证。");
        return;
    }
    requestDWithPhoneNum(entry->mobile, entry->qsname);
}

void WTVerifyViewController::removeObserver() {
    stopWaiting();
    WTLoginExchange::Instance().cancel(this);
    WTEngine().observer->deatchObserver(this);
}

void WTVerifyViewController::finish() {
    stopWaiting();
    WTLoginExchange::Instance().cancel(this);
    if (!onScreen_) WTEngine().observer->deatchObserver(this);
}

void WTVerifyViewController::viewWillAppear(bool) {
    onScreen_ = true;
    attach();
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

void WTVerifyViewController::reportVerified() {
    auto keep = selfRef();
    finish();
    // The broker's saved accounts of this phone log in with the code just verified, not an older one.
    if (auto entry = wtlogin::CurrentPhoneEntry())
        WTAccountManager().phoneDidVerify(entry->qsname, entry->mobile, entry->password);
    if (auto d = delegate()) d->phoneNumDidVerify(this);
}

void WTVerifyViewController::failWith(const std::string& message) {
    wtlogin::Notice(message, "返回");
    reportFailed();
}

void WTVerifyViewController::failWithServerText() { failWith(WTEngine().Str21009); }

void WTVerifyViewController::replyTimedOut() {
    ns::Log("phone verification: no answer from the server");
    failWith(wtlogin::kTimeoutMessage);
}

void WTVerifyViewController::responseD(int32_t, void*) {}

void WTVerifyViewController::responseC(int32_t, void*) {}

void WTVerifyViewController::exchangeHandshakeDone() {
    auto& e = WTEngine();
    if (e.DType != 2) return;
    stopWaiting();
    if (e.Judgekey == 0) {
        failWith("  通信密码错误。");
        return;
    }
    // 2: the server refused the phone with a text of its own; the session has no key.
    if (e.Judgekey == 2) {
        failWithServerText();
        return;
    }
    auto entry = wtlogin::CurrentPhoneEntry();
    if (!entry) {
        failWith("  未找到该券商的手机验证信息，请重新验证。");
        return;
    }
    if (!WTLoginExchange::Instance().request13008(selfRef(), "15", wtlogin::GBField(entry->mobile, 100),
                                                  wtlogin::GBField(entry->password, 100), "-1", 2)) {
        failWith("  验证请求无法发送。");
        return;
    }
    awaitReply();
}

bool WTVerifyViewController::takeAccountCheck() { return WTEngine().AccoMsgType == 2; }

bool WTVerifyViewController::storeDerivedPassword(const std::string& hex, const std::string& phone, size_t maxChars) {
    auto password = wtlogin::DeriveCommunicationPassword(hex, phone, maxChars);
    if (!password) {
        failWith(wtlogin::kBadVerificationData);
        return false;
    }
    auto entry = wtlogin::CurrentPhoneEntry();
    if (!entry) {
        failWith("  未找到该券商的手机验证信息，请重新选择券商。");
        return false;
    }
    entry->mobile = phone;
    entry->password = *password;
    WTEngine().saveUserData();
    return true;
}

void WTVerifyViewController::exchangeReply(int32_t function) {
    switch (function) {
        case 13009:
            if (!takeAccountCheck()) return;
            stopWaiting();
            if (!WTLoginExchange::Instance().request12010(selfRef(), "0", "15", 2)) {
                failWith("  验证请求无法发送。");
                return;
            }
            awaitReply();
            return;
        case 12011: reportVerified(); return;
        case 13008:  // the account check refused
        case 12010: failWithServerText(); return;
        default: return;
    }
}
