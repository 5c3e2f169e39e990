/*
 * Gives the trade login's screens their common parts: requests whose link is renewed when no
 * answer comes, a reply timer, the phone and password rules, request field texts, alerts and
 * ready-made views. Most of it is free functions without state; what outlives a call is the port
 * set for new requesters, the uses of held phones and the global branch code. A phone the device
 * did not keep takes its own path: HoldPhoneFor records which account used it, and HeldPhoneServes
 * later decides from those records whether an account may log in with it.
 */
#include "trade_login/WTLoginSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/encoding.h"
#include "foundation/log.h"
#include "foundation/run_loop.h"
#include "foundation/string_table.h"
#include "graphics/font.h"
#include "quote/WTTrader.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"
#include "trade/session.h"
#include "trade_kit/WTButtonFactroy.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTWaitingView.h"
#include "ui/UIImage.h"
#include "uikit/application.h"
#include "uikit/button.h"

// Zero-filled at the start, so BranchCode answers an empty text until a branch is written.
char PARAM12057[20] = {};

namespace wtlogin {

cg::ImageRef TradeImage(const std::string& file) { return UIImageNamed(std::string(kTradeResFolder) + "/" + file); }

void UseLoginTimings(LoginRequester& requester) {
    requester.requester().setReplyTimeout(kReplyTimeout);
    requester.requester().setTimeoutText(kTimeoutMessage);
}

void TakeUnknownKeys(LoginRequester& requester) { requester.requester().setWatchesSession(false); }

void LogKeyAgain() { ns::Log("trade login request refused as of a key the server no longer knows: shaken hands anew"); }

namespace {

WTTradePort* loginPort = nullptr;  // main thread only

}  // namespace

void LoginRequester::setPort(WTTradePort* port) { loginPort = port; }

WTTradePort& LoginRequester::port() { return loginPort ? *loginPort : WTTradePort::engine(); }

bool LoginRequester::send(WTRequest request) {
    // The caller's handler is moved into the capture before the member is assigned anew, so the
    // wrapper holds the old handler and not itself. The link is renewed first, so that a request
    // the handler sends goes out on the new link.
    request.onNoAnswer = [then = std::move(request.onNoAnswer)] {
        WTEngine().renewLink();
        if (then) then();
    };
    return trade_.send(std::move(request));
}

void ReplyTimer::start(double seconds) {
    // Starting again replaces the pending run, so one timer never has two time-outs waiting.
    stop();
    // A copy runs: the handler may end the timer's owner.
    ns::RunLoop::Main().performAfter(seconds, this, "ReplyTimer", [fn = onTimeout_] { fn(); });
}

// The pending run is found by this object's address and the name, the same pair that start() and
// running() use; all three must agree.
void ReplyTimer::stop() { ns::RunLoop::Main().cancelPerform(this, "ReplyTimer"); }

bool ReplyTimer::running() const { return ns::RunLoop::Main().hasPendingPerform(this, "ReplyTimer"); }

ns::Ref<MobileAccountList> CurrentPhoneEntry() { return WTEngine().verifiedPhone(); }

ns::Ref<MobileAccountList> SelectPhoneEntry(const std::string& brokerName) {
    return WTEngine().selectPhoneOf(brokerName);
}

bool PhoneKept(const MobileAccountList& entry) {
    if (entry.inPhoneFile()) return true;
    auto group = WTAccountManager().groupOfName(entry.qsname);
    // Number and password must both match: a group that holds the same number with an older
    // password does not count as keeping the entry.
    return group && group->phoneNumber == entry.mobile && group->verifyCode == entry.password;
}

namespace {

// An account that used a phone held for the run: the entry (this run's object: a new start makes new ones) and the
// number it held then.
struct HeldPhoneUse {
    // Weak, so the record does not keep the entry alive, and an entry later made at the same
    // address is not taken for this one.
    std::weak_ptr<MobileAccountList> entry;
    std::string mobile, broker, accountID, accountType;
};
std::vector<HeldPhoneUse> heldPhoneUses;  // main thread only

}  // namespace

void HoldPhoneFor(const ns::Ref<MobileAccountList>& entry, const WTAccount& account) {
    // The last test keeps out a second record for an account the entry already serves.
    if (!entry || entry->mobile.empty() || PhoneKept(*entry) || HeldPhoneServes(*entry, account)) return;
    // Records whose entry is gone can match nothing any more; they are swept out here, before the
    // list grows.
    std::erase_if(heldPhoneUses, [](const HeldPhoneUse& u) { return u.entry.expired(); });
    heldPhoneUses.push_back({entry, entry->mobile, account.traderName, account.accountID, account.accountType});
}

bool HeldPhoneServes(const MobileAccountList& entry, const WTAccount& account) {
    // An entry the device keeps is answered with false as well: it is no held phone, and the login
    // then uses the data saved with the account.
    if (entry.mobile.empty() || entry.password.empty() || entry.qsname != account.traderName || PhoneKept(entry))
        return false;
    if (account.phoneNumber == entry.mobile) return true;
    // Saved without a phone, or with another number: only an account this phone was verified or logged in for in this
    // run (another customer's account of the broker is not his).
    return std::any_of(heldPhoneUses.begin(), heldPhoneUses.end(), [&](const HeldPhoneUse& u) {
        // The number is compared too, because the entry may have been given another one since: a
        // use recorded under the old number does not carry over to the new.
        return u.entry.lock().get() == &entry && u.mobile == entry.mobile && u.broker == account.traderName &&
               u.accountID == account.accountID && u.accountType == account.accountType;
    });
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Example: hex "3A0F" with a phone starting "13" gives 58 XOR 1 = 59 and 15 XOR 3 = 12, joined to
// "5912".
std::optional<std::string> DeriveCommunicationPassword(std::string_view hex, std::string_view phone,
                                                       size_t maxChars) {
    const size_t pairs = hex.size() / 2;
    // Each pair goes with a digit of the phone; data for more digits than the phone has cannot be right.
    if (pairs == 0 || pairs > phone.size()) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < pairs; ++i) {
        int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
        char d = phone[i];
        // hexDigit answers -1 for a character that is no digit, so this test must come before the
        // two halves are combined.
        if (hi < 0 || lo < 0 || d < '0' || d > '9') return std::nullopt;
        // A pair gives 0 to 255, so one to three characters; without padding, the length of the
        // result depends on the data.
        out += std::to_string((hi * 16 + lo) ^ (d - '0'));
        // Too long a result is refused whole, since a cut password would be a different one. With
        // a limit of 19, seven three-digit results (21 characters) already fail.
        if (out.size() > maxChars) return std::nullopt;
    }
    return out;
}

bool AcceptsPhoneText(const std::string& replacement) {
    for (char c : replacement)
        if (c < '0' || c > '9') return false;
    // An empty replacement, which is what deleting gives, skips the loop and is accepted. The
    // bytes of a multi-byte character, such as a full-width digit, all lie outside '0' to '9' and
    // are refused.
    return true;
}

bool CheckPhoneNumber(const std::string& phone) {
    if (phone.empty()) {
        Notice("  手机号码必须填写。", "返回");
        return false;
    }
    // Only the length is tested here; that the characters are digits is the rule of
    // AcceptsPhoneText, applied while the field is edited.
    if (ns::utf16Length(phone) != 11) {
        Notice("  手机号码须为11位。", "返回");
        return false;
    }
    return true;
}

namespace {

int attribute(const WTTrader* trader, const char* key) {
    // A missing broker or attribute list reads as 0, which VerifyTypeOf and LoginTypeOf both turn
    // into their default 1.
    if (!trader || !trader->attributeList) return 0;
    return trader->attributeList->intForKey(key);
}

}  // namespace

int VerifyTypeOf(const WTTrader* trader) {
    int v = attribute(trader, "4");
    return v >= 2 && v <= 5 ? v : 1;
}

int LoginTypeOf(const WTTrader* trader) {
    int v = attribute(trader, "5");
    return v >= 2 && v <= 4 ? v : 1;
}

// A size of 0 is caught first: size - 1 would wrap round to the largest size_t and lift the limit.
std::string GBField(const std::string& utf8, size_t size) { return size ? wtToGB18030(utf8, size - 1) : ""; }

std::string UTF8Field(const std::string& utf8, size_t size) {
    return size ? std::string(wtCutText(utf8, size - 1)) : "";
}

// The length is bounded by the array, so a field filled to its last byte is not read past its end.
std::string BranchCode() { return std::string(PARAM12057, strnlen(PARAM12057, sizeof PARAM12057)); }

// The text must be in GB18030 already; nothing is converted here.
void SetBranchCode(const std::string& gbText) { wtCopyField(PARAM12057, sizeof PARAM12057, gbText); }

ns::Ref<ui::AlertView> Notice(const std::string& message, const std::string& button) {
    auto alert = std::make_shared<ui::AlertView>("提示信息", message, ns::Weak<ui::AlertViewDelegate>(), button);
    alert->show();
    return alert;
}

ns::Ref<ui::AlertView> NotSaved(const char* message) { return Notice(ns::localizedString(message), "确定"); }

bool EndLoginAcceptedAway() {
    const auto state = ui::Application::shared().state();
    // Inactive counts as away just as Background does; in any other state the session is left
    // alone.
    if (state != ui::Application::State::Inactive && state != ui::Application::State::Background) return false;
    ns::Log("trade login accepted while the application is away: the session ends");
    WTEngine().tradeLogout();
    Notice(ns::localizedString(kLoginEndedAway), "确定");
    return true;
}

void GiveUpLogin() {
    ns::Log("trade login given up before its answer");
    WTEngine().endLogins();
}

void ShowVeil(WTWaitingView* veil) {
    if (!veil) return;
    if (auto* parent = veil->superview()) parent->bringSubviewToFront(veil);
    veil->setHidden(false);
    veil->startAnimating();
}

void HideVeil(WTWaitingView* veil) {
    if (!veil) return;
    veil->stopAnimating();
    if (auto* parent = veil->superview()) parent->sendSubviewToBack(veil);
    veil->setHidden(true);
}

ns::Ref<ui::Label> RowLabel(const std::string& text, const cg::Rect& frame, const cg::FontRef& font) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setBackgroundColor(cg::kClear);
    label->setTextColor(cg::kWhite);
    label->setTextAlignment(cg::TextAlignment::Right);
    label->setFont(font);
    return label;
}

ns::Ref<ui::TextField> RowField(const cg::Rect& frame, const cg::FontRef& font, ui::TextBorderStyle border,
                                ns::Weak<ui::TextFieldDelegate> delegate) {
    auto field = std::make_shared<ui::TextField>(frame);
    field->setBorderStyle(border);
    field->setBackgroundColor(cg::kWhite);
    field->setTextAlignment(cg::TextAlignment::Left);
    field->setFont(font);
    field->setDelegate(std::move(delegate));
    return field;
}

ns::Ref<ui::View> ScreenView() {
    auto root = std::make_shared<ui::View>(cg::Rect(0, 0, kScreenWidth, kScreenHeight));
    root->setBackgroundColor(cg::kClear);
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    return root;
}

ns::Ref<ui::TextField> PhoneRow(ui::View& root, double fieldWidth, ns::Weak<ui::TextFieldDelegate> delegate) {
    const auto font = cg::Font::withName("Helvetica", 21);
    // The positions and the font size repeat the values of kLabelX, kFieldX, kRowTop and
    // RowFontSize in WTLoginForm.h as plain numbers, so a change there does not move this row.
    root.addSubview(RowLabel("手机号码：", cg::Rect(80, 35, 120, 30), font));
    auto field = RowField(cg::Rect(210, 35, fieldWidth, 30), font, ui::TextBorderStyle::Bezel, std::move(delegate));
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    root.addSubview(field);
    return field;
}

ns::Ref<ui::Button> SubmitButton(const std::string& title, cg::Point origin, std::function<void()> action) {
    auto image = TradeImage("Btn_Submit_Normal.png"), pressed = TradeImage("Btn_Submit_Down.png");
    // Without the image the button falls back to 80 by 30; centred, it then starts at x (582 - 80)
    // / 2 = 251.
    const cg::Size size = image ? image->size() : cg::Size(80, 30);
    if (origin.x < 0) origin.x = (kScreenWidth - size.width) / 2;
    return WTButtonFactroy::newButtonWithTitle(
        title, nullptr, [action = std::move(action)](ui::Control&) { action(); },
        cg::Rect(origin.x, origin.y, size.width, size.height), image, pressed, true);
}

ns::Ref<ui::TextView> InstructionView(const cg::Rect& frame, ns::Weak<ui::TextViewDelegate> delegate) {
    auto view = std::make_shared<ui::TextView>(frame);
    view->setFont(cg::Font::withName("Arial", 18));
    view->setTextColor(cg::kBlack);
    view->setBackgroundColor(cg::kClear);
    view->setEditable(false);
    view->setScrollEnabled(false);
    view->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    view->setTextDelegate(std::move(delegate));
    return view;
}

}  // namespace wtlogin
