#pragma once
// Verification through the broker's own quote server: the customer registers the phone with the broker
// (by SMS or telephone, as the instruction line says) and taps "验证". The screen borrows the
// application's quote connection, goes to the broker's quote navigation server (its address of type 2),
// asks it for the server list (1000), goes on to the first quote server, asks for the communication
// password of the phone (1904), gives the connection back and, with the password, runs the closing chain
// of the base (which keeps the password once its handshake holds). The quote side's steps wait at most
// wtlogin::kReplyTimeout each.
//
// The connection is given back on every end: the answer, a failure, the time-out, and the screen going
// away before the answer.
#include "quote/DataPoolProtocol.h"
#include "quote/QuoteRequester.h"
#include "trade_login/WTVerifyViewController.h"
#include "uikit/text_field.h"
#include "uikit/text_view.h"

class IndexServerINF;
namespace ui {
class Button;
}

class WTVerifyType2ViewController : public WTVerifyViewController,
                                   public DataPoolProtocol,
                                   public ui::TextFieldDelegate,
                                   public ui::TextViewDelegate {
public:
    explicit WTVerifyType2ViewController(ns::Ref<WTTrader> trader);
    ~WTVerifyType2ViewController() override;

    ns::Ref<ui::TextField> _PhoneNumTextField;
    ns::Ref<ui::TextView> _MessageText;
    ns::Ref<ui::Button> _VerifyBtn;
    // The broker's server list (reply 1000): made on first need, kept for the screen's life.
    ns::Ref<IndexServerINF> wtIndexServerINF;

    void loadView() override;
    void viewDidUnload() override;
    void viewWillDisappear(bool animated) override;

    void verifyAction();
    // The last address of type 2 of the broker, "host:port"; empty when it has none.
    std::string brokerQuoteServer() const;
    // Whether the quote connection is lent to this screen.
    bool borrowsConnection() const { return borrowing_; }

    // The borrowed connection's state (the pool tells the borrower), and the replies of its requests.
    void OnNetState(int32_t state) override;
    void OnNetDataBack(const QuoteReply& reply);
    void responseComPws(const ns::Ref<ns::Dictionary>& params);

    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                         const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldWasChanged(ui::TextField& field);
    bool textViewShouldBeginEditing(ui::TextView& view) override { (void)view; return false; }

protected:
    void exchangeUnanswered() override;

private:
    void borrow(const std::string& address);
    void giveBack();
    // Gives the connection back, shows the message with "返回" and fails.
    void failAfterQuote(const std::string& message);
    void quoteTimedOut();
    QuoteRequester m_quote;
    wtlogin::ReplyTimer quoteWait_;  // runs while the quote side's answer is on its way
    bool borrowing_ = false;
    std::string phone_;  // the number being verified
};
