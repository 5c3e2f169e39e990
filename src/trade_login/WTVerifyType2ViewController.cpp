/*
 * Fetches a communication password over the application's borrowed quote connection, then passes
 * it to the base class for the handshake. verifyAction points the connection at the broker; from
 * then on OnNetState sends a request when a server is reached, and OnNetDataBack either moves to
 * the next server or finishes. borrowing_ guards the whole path: both callbacks ignore what
 * arrives once it is cleared, and giveBack is the one place that clears it. The timer is started
 * anew for each step, so a slow step does not shorten the next.
 */
#include "trade_login/WTVerifyType2ViewController.h"

#include "foundation/encoding.h"
#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "foundation/string_table.h"
#include "graphics/font.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "quote/WTTrader.h"
#include "trade_kit/WTEngineText.h"
#include "uikit/button.h"

namespace {

// Goes with the borrower on both server changes; giveBack passes 1 and no borrower instead.
constexpr int32_t kBorrowedUser = 3;

}  // namespace

// Both callbacks hold a bare this. That works because the requester and the timer are members and
// go with the screen, and the destructor's giveBack stops the timer and cancels requests of a
// running loan first.
WTVerifyType2ViewController::WTVerifyType2ViewController(ns::Ref<WTTrader> trader)
    : WTVerifyViewController(std::move(trader)),
      m_quote("VerifyType2", [this](const QuoteReply& r) { OnNetDataBack(r); }),
      quoteWait_([this] { quoteTimedOut(); }) {}

// giveBack can run here because it hands the pool a null borrower and does not call selfRef():
// during destruction there is no shared reference left to take.
WTVerifyType2ViewController::~WTVerifyType2ViewController() {
    ns::NotificationCenter::Default().removeObserver(this);
    giveBack();
}

void WTVerifyType2ViewController::loadView() {
    using namespace wtlogin;
    setTitle(ns::localizedString("手机验证"));
    auto root = ScreenView();
    auto me = std::static_pointer_cast<WTVerifyType2ViewController>(selfRef());
    _PhoneNumTextField = PhoneRow(*root, 200, ns::Weak<ui::TextFieldDelegate>(me));
    _PhoneNumTextField->setReturnKeyType(ui::ReturnKeyType::Done);
    ns::Weak<WTVerifyType2ViewController> weak = me;
    _VerifyBtn = SubmitButton("验证", cg::Point(420, 35), [weak] {
        if (auto s = weak.lock()) s->verifyAction();
    });
    root->addSubview(_VerifyBtn);
    _MessageText = InstructionView(cg::Rect(80, 81, kScreenWidth - 80, 60), ns::Weak<ui::TextViewDelegate>(me));
    _MessageText->setText(ns::localizedString(
        "请先用本手机发送短信“8”到券商客服号码，或拨打券商客服电话依次选择8、1完成注册，然后点击“验证”。"));
    root->addSubview(_MessageText);
    setView(root);

    ns::NotificationCenter::Default().addObserver(this, ui::kTextFieldTextDidChangeNotification, nullptr,
                                                  [weak](const ns::Notification& n) {
                                                      auto s = weak.lock();
                                                      if (s && s->_PhoneNumTextField &&
                                                          n.object == s->_PhoneNumTextField.get())
                                                          s->textFieldWasChanged(*s->_PhoneNumTextField);
                                                  });
}

void WTVerifyType2ViewController::viewDidUnload() {
    _PhoneNumTextField.reset();
    _MessageText.reset();
    _VerifyBtn.reset();
}

void WTVerifyType2ViewController::viewWillDisappear(bool animated) {
    // A verification left half-way gives the application its quote connection back.
    giveBack();
    WTVerifyViewController::viewWillDisappear(animated);
}

std::string WTVerifyType2ViewController::brokerQuoteServer() const {
    std::string address;
    if (!verifiedTrader) return address;
    // The loop has no break, so a later match overwrites an earlier one: with hosts a on port 80
    // and b on port 81, both of type 2, the result is "b:81". Null entries are skipped.
    for (const auto& a : verifiedTrader->addressList)
        if (a && a->addressType == 2) address = a->address + ":" + std::to_string(a->port);
    return address;
}

void WTVerifyType2ViewController::borrow(const std::string& address) {
    auto pool = AppDataPool();
    if (!pool) return;
    // Set before the pool is called, because OnNetState ignores any state that arrives while the
    // flag is false, even one told during the call.
    borrowing_ = true;
    pool->ChangeServerType(std::static_pointer_cast<WTVerifyType2ViewController>(selfRef()), kBorrowedUser, address);
}

// May be called at any time and more than once: the timer is stopped each time, but only the first
// call after a loan returns the connection. The flag is cleared before the pool changes server, so
// a state or reply caused by the change is ignored.
void WTVerifyType2ViewController::giveBack() {
    quoteWait_.stop();
    if (!borrowing_) return;
    borrowing_ = false;
    auto pool = AppDataPool();
    if (!pool) return;
    m_quote.cancel();
    pool->ChangeServerType(nullptr, 1, std::nullopt);
}

void WTVerifyType2ViewController::failAfterQuote(const std::string& message) {
    // The connection goes back before the failure is told, so whatever the failure sets off finds
    // the loan already ended.
    giveBack();
    failWith(message);
}

void WTVerifyType2ViewController::quoteTimedOut() {
    ns::Log("phone verification: no answer from the broker's quote server");
    failAfterQuote(wtlogin::kTimeoutMessage);
}

void WTVerifyType2ViewController::exchangeUnanswered() {
    // The handshake starts after responseComPws has returned the connection, so this normally
    // finds nothing to give back.
    giveBack();
    WTVerifyViewController::exchangeUnanswered();
}

void WTVerifyType2ViewController::verifyAction() {
    if (!_PhoneNumTextField) return;
    _PhoneNumTextField->resignFirstResponder();
    const std::string phone = _PhoneNumTextField->text();
    if (!wtlogin::CheckPhoneNumber(phone)) return;
    // The number is fixed at the tap. The password request and the handshake come later, when the
    // field may hold something else, and both must use the same number.
    phone_ = phone;
    reportWillVerify();
    const std::string address = brokerQuoteServer();
    // This check and the next come after reportWillVerify, so they end through failWith: an
    // attempt that was announced also gets its failure.
    if (address.empty()) {
        failWith("  该券商没有提供验证服务器，无法验证。");
        return;
    }
    if (!AppDataPool()) {
        failWith("  行情服务不可用，无法验证。");
        return;
    }
    borrow(address);
    quoteWait_.start();
}

void WTVerifyType2ViewController::OnNetState(int32_t state) {
    if (state != 2 || !borrowing_) return;
    // The server list, not the state, tells which request is due: without quote servers the list
    // is asked for, with them the password.
    if (wtIndexServerINF && wtIndexServerINF->hasQuoteServers()) {
        // On the broker's quote server.
        m_quote.send(&NetDataCenter::RequestComPassword, phone_);
    } else {
        // On the broker's navigation server.
        if (!wtIndexServerINF) wtIndexServerINF = std::make_shared<IndexServerINF>();
        // The request is given the list object itself, and OnNetDataBack then looks for the
        // servers in that object, not in the reply's params.
        m_quote.send(&NetDataCenter::RequestServerAddress, ns::Dictionary::create({{"ServerINF", wtIndexServerINF}}));
    }
    quoteWait_.start();
}

void WTVerifyType2ViewController::OnNetDataBack(const QuoteReply& reply) {
    if (!borrowing_) return;
    if (reply.reqType == QuoteMsg::ServerAddress) {
        // Also guards the front() below, which needs at least one server in the list.
        if (!wtIndexServerINF || !wtIndexServerINF->hasQuoteServers()) {
            failAfterQuote("  未能取得券商行情服务器地址，请稍后再试。");
            return;
        }
        auto pool = AppDataPool();
        if (!pool) return;
        // The loan goes on, only the server changes. Reaching it brings OnNetState back, which now
        // finds the list filled and asks for the password.
        pool->ChangeServerType(std::static_pointer_cast<WTVerifyType2ViewController>(selfRef()), kBorrowedUser,
                               wtIndexServerINF->serverAddrlist->front());
        quoteWait_.start();
    } else if (reply.reqType == QuoteMsg::ComPassword) {
        responseComPws(reply.params);
    }
}

void WTVerifyType2ViewController::responseComPws(const ns::Ref<ns::Dictionary>& params) {
    // Holds the screen until this method returns, since the calls below may lead others to let go
    // of their last reference to it.
    auto keep = selfRef();
    giveBack();
    const int result = params ? params->intForKey("result") : -1;
    // The message has two roles: with result 1 it is the password, otherwise the reason shown.
    // Null params give -1 and end as "验证失败。未知错误".
    std::string text = params && params->contains("message") ? params->stringForKey("message") : "";
    if (text.empty()) text = "未知错误";
    if (result != 1) {
        // 0 is the server's refusal; any other value is no answer the screen can use either.
        auto alert = std::make_shared<ui::AlertView>("提示信息", "验证失败。" + text, ns::Weak<ui::AlertViewDelegate>(),
                                                     "确定");
        alert->show();
        reportFailed();
        return;
    }
    // The password is kept only once the handshake keyed with it holds.
    verifyWithCode(phone_, text, 2);
}

bool WTVerifyType2ViewController::textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange,
                                                                  const std::string& replacement) {
    return wtlogin::AcceptsPhoneText(replacement);
}

void WTVerifyType2ViewController::textFieldWasChanged(ui::TextField& field) {
    // Ten characters keep the keyboard up; the eleventh completes the number and closes it. The
    // text itself is not cut.
    if (field.isEditing() && ns::utf16Length(field.text()) > 10) field.resignFirstResponder();
}

bool WTVerifyType2ViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    if (&field == _PhoneNumTextField.get()) verifyAction();
    return true;
}
