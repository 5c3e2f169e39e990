#include "trade_login/WTVerifyViewController.h"

#include "foundation/log.h"
#include "quote/WTTrader.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"
#include "trade_kit/WTEngineText.h"
#include "trade_login/WTTraderDirectory.h"

#include <utility>

WTVerifyViewController::WTVerifyViewController() {
    wtlogin::UseLoginTimings(trade_);
    wtlogin::TakeUnknownKeys(trade_);
}

WTVerifyViewController::WTVerifyViewController(ns::Ref<WTTrader> trader) : WTVerifyViewController() {
    verifiedTrader = std::move(trader);
}

WTVerifyViewController::~WTVerifyViewController() { WTLoginExchange::Instance().cancel(this); }

WTLoginExchange::Answer WTVerifyViewController::answer(std::function<void(const WTOutcome&)> onReply) {
    ns::Weak<WTVerifyViewController> weak = selfRef();
    return {.onReply = [weak, f = std::move(onReply)](const WTOutcome& o) {
                if (auto s = weak.lock()) f(o);
            },
            .onRefusal = [weak](const WTOutcome& refusal) {
                auto s = weak.lock();
                if (!s) return;
                // The exchange leaves a refusal of a key the server no longer knows to the screen: this one came on a
                // new key (SendKeyedAgainOnce), and is told as any refusal.
                if (refusal.sessionEnded) WTShowRefusal(refusal.words);
                s->reportFailed();
            },
            .onNoAnswer = [weak] {
                if (auto s = weak.lock()) s->exchangeUnanswered();
            }};
}

void WTVerifyViewController::requestDWithPhoneNum(const std::string& phone, const std::string& traderName) {
    shakeHands(
        [this, broker = wtlogin::UTF8Field(traderName, 100), cell = wtlogin::UTF8Field(phone, 20)](
            WTLoginExchange::Answer a) {
            WTLoginExchange::Instance().requestD(trade_, this, broker, 0, cell, 2, std::move(a));
        },
        2, std::nullopt);
}

void WTVerifyViewController::shakeHands(Handshake handshake, int32_t type,
                                        const std::optional<std::pair<std::string, std::string>>& keep) {
    handshake_ = std::move(handshake);
    handshakeType_ = type;
    handshake_(answer([this, type, keep](const WTOutcome& o) { handshakeDone(o, type, keep); }));
}

void WTVerifyViewController::keyAgain(std::function<bool()> sendAgain) {
    // The server could not read a request of the chain: it no longer knows the key it went under (it restarted
    // since the handshake), so nothing of it was carried out. As at a first verification, the handshake goes (keyed
    // as before: nothing is kept again), then the same request.
    handshake_(answer([this, sendAgain = std::move(sendAgain)](const WTOutcome& o) {
        if (keyed(o, handshakeType_) && !sendAgain()) failWith("  验证请求无法发送。");
    }));
}

wtlogin::KeyAgain WTVerifyViewController::keysAgain() {
    ns::Weak<WTVerifyViewController> weak = selfRef();
    return [weak](std::function<bool()> sendAgain) {
        if (auto s = weak.lock()) s->keyAgain(std::move(sendAgain));
    };
}

void WTVerifyViewController::requestDWithSavedData() {
    holdUntilEnd();
    trade_.appear();  // no screen: it hears its answers until it ends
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
    shakeHands(
        [this, broker = wtlogin::UTF8Field(entry->qsname, 100), cell = wtlogin::UTF8Field(phone, 20),
         key = wtlogin::UTF8Field(code, 100), type](WTLoginExchange::Answer a) {
            WTLoginExchange::Instance().requestD(trade_, this, broker, 0, cell, key, type, std::move(a));
        },
        type, std::make_pair(phone, code));
}

void WTVerifyViewController::verifyDerivedPassword(const std::string& hex, const std::string& phone, size_t maxChars) {
    auto password = wtlogin::DeriveCommunicationPassword(hex, phone, maxChars);
    if (!password) {
        failWith(wtlogin::kBadVerificationData);
        return;
    }
    verifyWithCode(phone, *password, 2);
}

bool WTVerifyViewController::keyed(const WTOutcome& result, int32_t type) {
    if (result.kind != WTOutcome::Kind::Reply || result.handshake != 1) {
        // The session has no key, and nothing is kept. A handshake that never went out or whose link ended (the
        // engine's words) may be tried again; one the server answered (a refusal with its own text, or a key
        // that did not check: a wrong password) would only be answered the same: told once, not tried again by
        // itself.
        if (result.kind == WTOutcome::Kind::NotSent || result.kind == WTOutcome::Kind::LinkLost) failWith(result.words);
        else if (result.kind == WTOutcome::Kind::Refusal) refuseWith(result.words);
        else refuseWith(type == 0 ? "  登录失败：账号或密码错误。" : "  通信密码错误。");
        return false;
    }
    return true;
}

void WTVerifyViewController::handshakeDone(const WTOutcome& result, int32_t type,
                                           const std::optional<std::pair<std::string, std::string>>& keep) {
    if (!keyed(result, type)) return;
    auto& e = WTEngine();
    auto entry = wtlogin::CurrentPhoneEntry();
    if (!entry) {
        failWith("  未找到该券商的手机验证信息，请重新验证。");
        return;
    }
    if (keep) {
        entry->mobile = wtlogin::GBField(keep->first, 100);
        entry->password = wtlogin::GBField(keep->second, 100);
        // Told once the saved accounts had their turn: what the next start does depends on them too.
        phoneFileUnsaved_ = !e.savePhone(*entry);
    }
    checkAccount(type);
}

void WTVerifyViewController::checkAccount(int32_t type) {
    auto entry = wtlogin::CurrentPhoneEntry();
    auto& exchange = WTLoginExchange::Instance();
    // The slots hold exactly the chain's own reply while it is told.
    auto types = answer([this](const WTOutcome&) {
        accountTypes_ = WTEngine().NSMA12011;
        reportVerified();
    });
    auto check = answer([this, types](const WTOutcome&) {
        accountCheck_ = WTEngine().JUDGE13008;
        const bool sent = wtlogin::SendKeyedAgainOnce(
            [this](WTLoginExchange::Answer a) {
                return WTLoginExchange::Instance().request12010(trade_, this, "0", "15", 2, std::move(a));
            },
            types, keysAgain());
        if (!sent) failWith("  验证请求无法发送。");
    });
    const bool sent =
        entry && wtlogin::SendKeyedAgainOnce(
                     [this, &exchange, phone = wtlogin::GBField(entry->mobile, 100),
                      code = wtlogin::GBField(entry->password, 100), type](WTLoginExchange::Answer a) {
                         return exchange.request13008(trade_, this, "15", phone, code, "-1", type, std::move(a));
                     },
                     check, keysAgain());
    if (!sent) failWith("  验证请求无法发送。");
}

void WTVerifyViewController::brokerDirectoryDidSettle() {
    // The broker under verification, held by name, as the list that came names it (its quote servers, for the
    // verification that asks them).
    if (verifiedTrader)
        if (auto listed = wtlogin::StoredTrader(verifiedTrader->name)) verifiedTrader = listed;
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
    if (phoneFileUnsaved_) tellPhoneNotSaved(wtlogin::kPhoneNotSaved);
    if (auto d = delegate()) d->phoneNumVerifyFailed(this);
}

void WTVerifyViewController::reportRefused() {
    auto keep = selfRef();
    finish();
    if (phoneFileUnsaved_) tellPhoneNotSaved(wtlogin::kPhoneNotSaved);
    if (auto d = delegate()) d->phoneNumVerifyRefused(this);
}

void WTVerifyViewController::reportVerified() {
    auto keep = selfRef();
    finish();
    // The broker's saved accounts of this phone, and the account that asked for the verification, log in
    // with the code just verified, not an older one.
    bool accountsKept = true, groupHoldsIt = false, savedAccounts = false;
    if (auto entry = wtlogin::CurrentPhoneEntry()) {
        WTAccountManager accounts;
        // A phone he was told is not kept, verified again from memory, goes into no saved account: the next start asks
        // for its verification, as he read. One this verification stored itself is told below, whatever was kept.
        if (phoneFileUnsaved_ || wtlogin::PhoneKept(*entry))
            accountsKept = accounts.phoneDidVerify(entry->qsname, entry->mobile, entry->password, verifyingAccount.get());
        // Kept nowhere, the phone is held for the run: it serves the login of the account it was verified for.
        if (verifyingAccount) wtlogin::HoldPhoneFor(entry, *verifyingAccount);
        auto group = accounts.groupOfName(entry->qsname);
        groupHoldsIt = accountsKept && group && group->phoneNumber == entry->mobile && group->verifyCode == entry->password;
        savedAccounts = group && !group->accounts->empty();
    }
    // What the next start does: the saved accounts log in with the code they hold, and the broker's automatic
    // verification takes the phone file's, or else the group's.
    if (phoneFileUnsaved_) tellPhoneNotSaved(groupHoldsIt ? wtlogin::kPhoneFileNotSaved : wtlogin::kPhoneNotSaved);
    else if (!accountsKept && savedAccounts) tellPhoneNotSaved(wtlogin::kPhoneAccountsNotSaved);
    if (auto d = delegate()) d->phoneNumDidVerify(this);
}

void WTVerifyViewController::tellPhoneNotSaved(const char* words) {
    phoneFileUnsaved_ = false;
    if (std::exchange(phoneNotSavedTold_, true)) return;
    wtlogin::NotSaved(words);
}

void WTVerifyViewController::failWith(const std::string& message) {
    wtlogin::Notice(message, "返回");
    reportFailed();
}

void WTVerifyViewController::exchangeUnanswered() {
    ns::Log("phone verification: no answer");
    reportFailed();
}

void WTVerifyViewController::refuseWith(const std::string& message) {
    wtlogin::Notice(message, "返回");
    reportRefused();
}
