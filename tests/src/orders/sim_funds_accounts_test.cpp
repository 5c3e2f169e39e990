// The multi-bank pages after a login at the trade test server: the funds collection with its collection
// account and exact amount, and the internal transfer with its two account selectors; what each sends
// and what it does to the server's book.
#include <string>
#include <vector>

#include "orders/WTFundsCollectViewController.h"
#include "orders/WTFundsFlitViewController.h"
#include "orders_fixture.h"
#include "uikit/button.h"
#include "uikit/window.h"

namespace {

using ordtest::tagValue;

class FundsAccounts : public ordtest::OrdersTest {
protected:
    // An account list of the engine's own, as reply 12093 leaves it: currency, flag, collectable and
    // transferable amounts.
    struct Account {
        const char *name, *currency, *flag, *amount;
    };
    void accounts(std::vector<Account> list) {
        engine.ZJDB12093.clear();
        for (const Account& a : list) {
            auto r = std::make_shared<FundsFlittingList>();
            for (auto [tag, value] : std::vector<std::pair<int, std::string>>{
                     {1017, std::string("F-") + a.name}, {1028, a.currency}, {1078, a.amount}, {1079, a.amount},
                     {1187, a.name}, {1415, a.flag}}) {
                r->setTag(tag, value);
                r->appendField(std::to_string(tag), value);
            }
            engine.ZJDB12093.push_back(r);
        }
        engine.COUNT12093 = int(list.size());
    }
    int64_t balanceOf(const sim::trade::Ledger& l, const std::string& account) {
        for (const auto& a : l.fundAccounts)
            if (a.account == account) return a.main ? l.capital[0].balance : a.balance;
        return -1;
    }
};

TEST_F(FundsAccounts, CollectionGathersIntoTheDefaultAccount) {
    auto page = show<WTFundsCollectViewController>("WTFundsCollectViewController");
    waitForReply(12092);
    EXPECT_EQ(page->title(), "资金归集");
    EXPECT_EQ(page->collectAccountField()->text(), "示范银行(880000001)");
    EXPECT_EQ(page->currencyTypeField()->text(), "人民币");
    EXPECT_EQ(page->amountField()->text(), "20000.00");  // the other account's; the collection account's own left out
    EXPECT_EQ(page->passwordField()->placeholder(), "");
    ASSERT_EQ(page->fundsListViewCtrl()->listData.size(), 2u);
    EXPECT_EQ(cell(*page->fundsListViewCtrl()->listView, "1028", 1).text, "人民币");

    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|密码必须填写。|返回");
    page->passwordField()->setText("222222");
    page->submitAction();
    EXPECT_EQ(answer(0), "资金归集|归集帐号：示范银行(880000001)\n归集币种：人民币\n可转金额：20000.00\n\n\n   是否确认资金归集？|取消|确定");
    EXPECT_EQ(page->passwordField()->text(), "");  // "取消" empties the password
    EXPECT_TRUE(requestsOf(12100).empty());

    const sim::trade::Ledger before = book();
    page->passwordField()->setText("222222");
    page->submitAction();
    answer(1);
    waitForReply(12100);
    EXPECT_EQ(tagValue(lastRequest(12100), "1406") + "|" + tagValue(lastRequest(12100), "1028") + "|" +
                  tagValue(lastRequest(12100), "1031"),
              "880000001|0|222222");
    EXPECT_EQ(answer(0), "提示信息|资金归集成功,归集金额20000.00|返回");
    waitForReply(12092);  // the accounts again
    EXPECT_EQ(page->amountField()->text(), "0.00");
    EXPECT_EQ(balanceOf(book(), "8800000011"), 0);
    EXPECT_EQ(balanceOf(book(), "880000001"), balanceOf(before, "880000001") + 2000000);
}

// Typing and tapping without letting the run loop turn, so that no reply is read in between.
class QuietHands {
public:
    explicit QuietHands(ui::Window& w) : window_(w) {}
    void tap(ui::View* v) {
        cg::Rect r = v->convertRectTo(v->bounds(), nullptr);
        at(cg::Point(r.midX(), r.midY()));
    }
    void type(ui::TextField* field, const std::string& text) {
        tap(field);
        for (char c : text) window_.sendText(std::string(1, c));
    }
    void press(int alertButton) {
        const cg::Rect b = ui::AlertView::current()->buttonFrame(alertButton);
        at(cg::Point(b.midX(), b.midY()));
    }

private:
    void at(cg::Point p) {
        window_.sendTouches({{1, ui::TouchPhase::Began, p}});
        window_.sendTouches({{1, ui::TouchPhase::Ended, p}});
    }
    ui::Window& window_;
};

// The page's button of that title.
ui::Button* buttonTitled(ui::View* v, const std::string& title) {
    if (auto* b = dynamic_cast<ui::Button*>(v); b && b->titleForState(0) == title) return b;
    for (const auto& sub : v->subviews())
        if (auto* found = buttonTitled(sub.get(), title)) return found;
    return nullptr;
}

// A collection goes out as its confirmation named it, whatever the form holds by then; while it is
// awaited a second tap is refused with words (nothing is sent twice), and a confirmation opened and
// cancelled afterwards (which empties the password field) changes nothing of the next one.
TEST_F(FundsAccounts, AWaitingCollectionSendsWhatItsConfirmationNamed) {
    auto page = show<WTFundsCollectViewController>("WTFundsCollectViewController");
    waitForReply(12092);
    ui::Button* ok = buttonTitled(page->view(), "确定");
    ASSERT_NE(ok, nullptr);
    QuietHands hands(*window);
    const std::string confirmation =
        "资金归集|归集帐号：示范银行(880000001)\n归集币种：人民币\n可转金额：20000.00\n\n\n   是否确认资金归集？|取消|确定";

    hands.type(page->passwordField(), "222222");
    hands.tap(ok);
    EXPECT_EQ(alertText(), confirmation);
    hands.press(1);  // the first collection leaves; its reply is not read yet
    EXPECT_EQ(page->passwordField()->text(), "");  // the confirmation holds its own copy
    hands.type(page->passwordField(), "9");
    page->submitAction();  // a second tap while the first is awaited
    EXPECT_EQ(alertText(), "提示信息|上一笔请求正在发送，请等待它的结果后再提交。|返回");
    hands.press(0);

    ASSERT_TRUE(waitFor([&] { return requestsOf(12100).size() == 1 && !page->confirmedAwaited(); }));
    while (ui::AlertView::current()) answer(0);
    pumpAll();
    EXPECT_TRUE(ok->isEnabled());
    hands.type(page->passwordField(), "1");
    hands.tap(ok);
    EXPECT_EQ(alertText().substr(0, alertText().find('\n')), "资金归集|归集帐号：示范银行(880000001)");
    hands.press(0);  // cancelled
    EXPECT_EQ(page->passwordField()->text(), "");
    hands.type(page->passwordField(), "222222");
    hands.tap(ok);
    hands.press(1);
    ASSERT_TRUE(waitFor([&] { return requestsOf(12100).size() == 2; }));
    advance(0.5);
    for (const std::string& sent : requestsOf(12100))
        EXPECT_EQ(tagValue(sent, "1406") + "|" + tagValue(sent, "1028") + "|" + tagValue(sent, "1031"),
                  "880000001|0|222222");
}

// The server's refusal is shown in its words and empties the password; a collection still waiting for
// its turn when the page closes is not sent, and the user is told.
TEST_F(FundsAccounts, CollectionRefusedOrLeftUnsentIsToldInWords) {
    auto page = show<WTFundsCollectViewController>("WTFundsCollectViewController");
    waitForReply(12092);
    accounts({{"Z", "0", "1", "5"}, {"Y", "0", "0", "7"}});  // an account the server does not know
    page->takeAccounts();
    const sim::trade::Ledger before = book();
    type(page->passwordField(), "222222");
    tapReaching(*page->submitButton());
    answer(1);
    waitForReply(12100);
    EXPECT_EQ(tagValue(lastRequest(12100), "1406"), "F-Z");
    EXPECT_EQ(answer(0), "提示信息|资金账号不正确|返回");
    EXPECT_EQ(page->passwordField()->text(), "");
    EXPECT_FALSE(page->indicatorView->isAnimating());
    EXPECT_EQ(balanceOf(book(), "880000001"), balanceOf(before, "880000001"));

    // Confirmed while the account list is still awaited: the collection waits its turn behind it.
    QuietHands hands(*window);
    page->getAccountInfo();
    hands.type(page->passwordField(), "222222");
    hands.tap(page->submitButton());
    hands.press(1);
    leave(*page);
    EXPECT_EQ(answer(0), "提示信息|页面已关闭，资金归集没有发出。|返回");
    advance(0.5);
    pumpAll();
    EXPECT_EQ(requestsOf(12100).size(), 1u);  // it never reaches the server
}

TEST_F(FundsAccounts, CollectionAccountAndAmountComeFromTheRecords) {
    engine.RETURN11101_1563 = "0";
    auto page = show<WTFundsCollectViewController>("WTFundsCollectViewController");
    waitForReply(12092);
    EXPECT_EQ(page->passwordField()->placeholder(), "无需填写");
    EXPECT_FALSE(page->textFieldShouldBeginEditing(*page->passwordField()));
    struct Case {
        std::vector<Account> list;
        const char *account, *amount;
    } cases[] = {
        // A flagged account wins over one in renminbi; the sum takes the others of its currency only.
        {{{"A", "0", "0", "100"}, {"B", "0", "1", "50"}, {"C", "1", "0", "30"}}, "B(F-B)", "100.00"},
        // Without a flag the first in renminbi.
        {{{"A", "1", "0", "1"}, {"B", "0", "0", "2"}}, "B(F-B)", "0.00"},
        // Summed exactly; a text without a number adds nothing.
        {{{"A", "0", "1", "1"}, {"B", "0", "0", "12345678.91"}, {"C", "0", "0", "0.01"}, {"D", "0", "0", "abc"},
          {"E", "0", "0", " 0.1"}},
         "A(F-A)", "12345679.02"},
        // Rounded to the cent once, on the sum: not each amount, and not cut.
        {{{"A", "0", "1", "9"}, {"B", "0", "0", "0.004"}, {"C", "0", "0", "0.002"}}, "A(F-A)", "0.01"},
        {{{"A", "0", "1", "9"}, {"B", "0", "0", "0.004"}, {"C", "0", "0", "0.0009"}}, "A(F-A)", "0.00"},
        {{{"A", "0", "1", "9"}, {"B", "0", "0", "0.014"}, {"C", "0", "0", "0.001"}}, "A(F-A)", "0.02"},
        // No flag and a renminbi account third.
        {{{"A", "1", "0", "1"}, {"B", "1", "0", "1"}, {"C", "0", "0", "7"}}, "C(F-C)", "0.00"},
        {{{"Z", "2", "1", "5"}}, "Z(F-Z)", "0.00"},
        // No default: the previous account stays, wherever the list now has it.
        {{{"Q", "2", "0", "1"}, {"Z", "2", "0", "5"}}, "Z(F-Z)", "1.00"},
        // No default and without the previous account: none, never another.
        {{{"Q", "2", "0", "1"}}, "", ""},
        // It comes back: he cannot choose here, so the account last shown shows again, not the one at its place.
        {{{"Z", "2", "0", "5"}, {"Q", "2", "0", "1"}}, "Z(F-Z)", "1.00"},
        // Empty: none.
        {{}, "", ""},
        // A default account is the collection account again.
        {{{"Z", "2", "1", "5"}}, "Z(F-Z)", "0.00"},
    };
    for (const Case& c : cases) {
        accounts(c.list);
        page->takeAccounts();
        EXPECT_EQ(page->collectAccountField()->text(), c.account);
        EXPECT_EQ(page->amountField()->text(), c.amount) << c.account;
    }
    // The collection goes to the account the confirmation named, without a password.
    page->submitAction();
    accounts({{"Y", "0", "1", "5"}});
    page->takeAccounts();
    answer(1);
    waitForReply(12100);
    EXPECT_EQ(tagValue(lastRequest(12100), "1406") + "|" + tagValue(lastRequest(12100), "1028") + "|" +
                  tagValue(lastRequest(12100), "1031"),
              "F-Z|2|");
}

TEST_F(FundsAccounts, InternalTransferShowsTheCurrencyOfTheOutAccount) {
    // The server's list comes without an account: the list below is the page's first.
    server.setFaults({{.kind = sim::TradeFaultKind::LeaveOut, .functions = {12092}, .times = 1, .holding = "1028=0"}});
    auto page = show<WTFundsFlitViewController>("WTFundsFlitViewController");
    waitForReply(12092);
    EXPECT_EQ(page->outAccountField()->text(), "");
    accounts({{"A", "0", "0", "10"}, {"B", "1", "1", "20"}, {"C", "0", "0", "30"}});
    page->takeAccounts();
    auto shown = [&] {
        return page->outAccountField()->text() + " " + page->inAccountField()->text() + " " +
               page->currencyTypeField()->text() + " " + page->amountField()->text();
    };
    EXPECT_EQ(shown(), "B(F-B) B(F-B) 美元 20");
    page->textField(*page->outAccountField(), 2);
    EXPECT_EQ(shown(), "C(F-C) B(F-B) 人民币 30");
    page->textField(*page->outAccountField(), 2);
    page->textField(*page->outAccountField(), 2);
    EXPECT_EQ(shown(), "B(F-B) B(F-B) 美元 20");
    page->textField(*page->outAccountField(), 1);
    page->textField(*page->inAccountField(), 1);
    EXPECT_EQ(shown(), "A(F-A) A(F-A) 人民币 10");

    page->inputAmountField()->setText("5");
    page->passwordField()->setText("222222");
    page->submitAction();
    EXPECT_EQ(alertText(), "资金内转|币种类别：人民币\n转出账户：A(F-A)\n转入账户：A(F-A)\n可转金额：10\n转出金额：5\n\n\n   是否确认资金内转？|取消|确定");
    answer(0);  // "取消" keeps what was typed
    EXPECT_EQ(page->inputAmountField()->text() + page->passwordField()->text(), "5222222");
    page->submitAction();
    answer(1);
    EXPECT_EQ(page->inputAmountField()->text() + page->passwordField()->text(), "");
    waitForReply(12094);
    EXPECT_EQ(tagValue(lastRequest(12094), "1405") + "|" + tagValue(lastRequest(12094), "1028"), "F-A|0");
    EXPECT_EQ(answer(0), "提示信息|资金账号不正确|返回");  // the server knows no such accounts
    EXPECT_TRUE(page->submitButton()->isEnabled());
}

TEST_F(FundsAccounts, InternalTransferMovesMoneyOnceAndReloads) {
    auto page = show<WTFundsFlitViewController>("WTFundsFlitViewController");
    waitForReply(12092);
    EXPECT_EQ(page->title(), "资金内转");
    EXPECT_EQ(page->outAccountField()->text(), "示范银行(880000001)");
    page->textField(*page->outAccountField(), 2);
    EXPECT_EQ(page->outAccountField()->text(), "澄峦银行(8800000011)");
    const sim::trade::Ledger before = book();
    page->inputAmountField()->setText("100");
    page->passwordField()->setText("222222");
    page->submitAction();
    // "确定", without letting the reply in yet.
    const cg::Rect ok = ui::AlertView::current()->buttonFrame(1);
    const cg::Point at(ok.midX(), ok.midY());
    window->sendTouches({{1, ui::TouchPhase::Began, at}});
    window->sendTouches({{1, ui::TouchPhase::Ended, at}});
    // A second transfer is refused with words while the first one is awaited.
    page->inputAmountField()->setText("100");
    page->passwordField()->setText("222222");
    page->submitAction();
    EXPECT_EQ(answer(0), "提示信息|上一笔请求正在发送，请等待它的结果后再提交。|返回");
    waitForReply(12094);
    ASSERT_EQ(requestsOf(12094).size(), 1u);
    const std::string sent = lastRequest(12094);
    EXPECT_EQ(tagValue(sent, "1405") + "|" + tagValue(sent, "1406") + "|" + tagValue(sent, "1192") + "|" +
                  tagValue(sent, "1028") + "|" + tagValue(sent, "1031"),
              "8800000011|880000001|100|0|222222");
    EXPECT_EQ(answer(0).substr(0, std::string("提示信息|资金调拨成功").size()), "提示信息|资金调拨成功");
    waitForReply(12092);
    // Both selectors on the default account again, with what it has now.
    EXPECT_EQ(page->outAccountField()->text() + "|" + page->inAccountField()->text(), "示范银行(880000001)|示范银行(880000001)");
    EXPECT_EQ(page->amountField()->text(), "100100.00");
    EXPECT_EQ(balanceOf(book(), "8800000011"), balanceOf(before, "8800000011") - 10000);
    EXPECT_EQ(balanceOf(book(), "880000001"), balanceOf(before, "880000001") + 10000);
}

}  // namespace
