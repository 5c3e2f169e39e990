// What the customer chose on the order and transfer pages stays what he chose when the list he chose from
// comes again (the page shown again asks it again, a transfer's success reloads it), in another order or
// without his choice: the bank of a transfer, the bank and currency of the transfer records, the two fund
// accounts of an internal transfer, the shareholder account of an order, the holding he tapped. trade-sim
// receives what he chose, or nothing: where his choice is gone, nothing is chosen in its place. The collection
// account, which he cannot choose, comes back when a list holds it again.
#include <string>
#include <vector>

#include "common/send_request.h"
#include "orders/WTBankTransferViewController.h"
#include "orders/WTEntrustTradingViewController.h"
#include "orders/WTFundsCollectViewController.h"
#include "orders/WTFundsFlitViewController.h"
#include "orders/WTTransferInquireViewController.h"
#include "orders_fixture.h"

namespace {

using ordtest::tagValue;

class Choices : public ordtest::OrdersTest {
protected:
    // How trade-sim answers the next request of a list, with `also` changing that answer too.
    enum class Next { Same, Reordered, Without };
    void nextList(int function, Next how, const std::string& holding = "", std::vector<sim::TradeFault> also = {}) {
        std::vector<sim::TradeFault> faults;
        if (how == Next::Reordered) faults.push_back({.kind = sim::TradeFaultKind::Reorder, .functions = {function}, .times = 1});
        else if (how == Next::Without)
            faults.push_back({.kind = sim::TradeFaultKind::LeaveOut, .functions = {function}, .times = 1, .holding = holding});
        faults.insert(faults.end(), also.begin(), also.end());
        server.setFaults(faults);
    }
    // The next fund account list without a default account: no account flagged, none in renminbi (both in US
    // dollars).
    static std::vector<sim::TradeFault> withoutDefaultAccount() {
        return {{.kind = sim::TradeFaultKind::Restate, .functions = {12092}, .times = 1, .holding = "1415=1", .restated = "1415=0"},
                {.kind = sim::TradeFaultKind::Restate, .functions = {12092}, .times = 1, .holding = "1028=0", .restated = "1028=1"}};
    }
    void stepRight(WTTextField* field) { press(field->rightButton()); }
    std::string accountsShown(WTFundsFlitViewController& page) {
        return page.outAccountField()->text() + "|" + page.inAccountField()->text();
    }
    // On a fresh internal transfer page he moves 10 from the default account to the second and reads its success;
    // trade-sim refuses the list the success asks for, or keeps its answer.
    WTFundsFlitViewController* transferredWithItsListRefusedOrHeld(bool refused) {
        auto* page = freshPage<WTFundsFlitViewController>("FundsFlit", 12092);
        if (!page) return nullptr;
        stepRight(page->inAccountField());
        EXPECT_EQ(accountsShown(*page), "示范银行(880000001)|澄峦银行(8800000011)");
        type(page->inputAmountField(), "10");
        type(page->passwordField(), "222222");
        press(page->submitButton());
        if (refused) server.refuse(12092, -1, "系统忙", 1);
        else holdAnswer(12092);
        answer(1);
        waitForReply(12094);
        EXPECT_EQ(answer(0).substr(0, std::string("提示信息|资金调拨成功").size()), "提示信息|资金调拨成功");
        return page;
    }
};

// He chooses his bank (or keeps the first the page chose), types the transfer, looks at another screen and comes
// back: the list asked again keeps his bank wherever it now stands, and the transfer names it; a list without it, or
// an empty one, leaves no bank chosen and drops the bank password typed for it, and nothing goes until he chooses a
// bank (from none the back arrow is the last bank, forward the first) and types its password: what goes is the bank
// he chose and the password he typed for it, once.
TEST_F(Choices, ABankTransferGoesFromTheBankHeChoseOrNone) {
    openWindow();
    waitForReply(11147);
    struct Case {
        bool second;       // he steps to the second bank (澄峦银行, id 2)
        Next list;         // the list as it comes again
        const char* left;  // LeaveOut: "1186" alone empties the list
        const char* shown;
        int step;          // after a list without his bank, the full list again, and his step from none
        const char* sent;  // tag 1186 of the transfer
    } cases[] = {
        {true, Next::Same, "", "澄峦银行", 0, "2"},
        {false, Next::Reordered, "", "示范银行", 0, "1"},
        {true, Next::Reordered, "", "澄峦银行", 0, "2"},
        {true, Next::Without, "1186=2", "", -1, "2"},
        {true, Next::Without, "1186", "", 1, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + (c.second ? " chosen " : " kept ") + std::to_string(c.step));
        auto* page = freshPage<WTBankTransferViewController>("TransferB2T", 11130);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->bankNameField()->text(), "示范银行");
        if (c.second) stepRight(page->bankNameField());
        type(page->amountField(), "10");
        type(page->bankPasswordField(), "333333");
        nextList(11130, c.list, c.left);
        visitAnotherScreen();
        waitForReply(11130);
        EXPECT_EQ(page->bankNameField()->text(), c.shown);
        const size_t sent = requestsOf(11122).size();
        if (c.step) {
            // No bank: the password typed for the one that left is gone with it.
            EXPECT_EQ(page->bankPasswordField()->text(), "");
            press(page->submitButton());
            EXPECT_EQ(answer(0), "提示信息|没有银行名称不能交易。|返回");
            nextList(11130, Next::Same);
            visitAnotherScreen();
            waitForReply(11130);
            EXPECT_EQ(page->bankNameField()->text(), "");
            press(c.step < 0 ? page->bankNameField()->leftButton() : page->bankNameField()->rightButton());
            EXPECT_EQ(page->bankNameField()->text(), c.step < 0 ? "澄峦银行" : "示范银行");
            press(page->submitButton());
            EXPECT_EQ(answer(0), "提示信息|银行密码必须要填写。|返回");
            settle();
            EXPECT_EQ(requestsOf(11122).size(), sent);
            type(page->bankPasswordField(), "333333");
        }
        press(page->submitButton());
        waitForReply(11122);
        ASSERT_EQ(requestsOf(11122).size(), sent + 1);
        EXPECT_EQ(tagValue(lastRequest(11122), "1186") + "|" + tagValue(lastRequest(11122), "1189") + "|" +
                      tagValue(lastRequest(11122), "1192"),
                  std::string(c.sent) + "|333333|10");
        EXPECT_EQ(answer(0).substr(0, std::string("提示信息|转账成功").size()), "提示信息|转账成功");
    }
}

// A bank password typed for one bank is dropped when he steps to another: it is never sent for it.
TEST_F(Choices, ABankPasswordTypedForOneBankIsNotSentForAnother) {
    openWindow();
    waitForReply(11147);
    auto* page = freshPage<WTBankTransferViewController>("TransferB2T", 11130);
    ASSERT_NE(page, nullptr);
    type(page->amountField(), "10");
    type(page->bankPasswordField(), "333333");
    stepRight(page->bankNameField());
    EXPECT_EQ(page->bankNameField()->text() + "|" + page->bankPasswordField()->text(), "澄峦银行|");
    const size_t sent = requestsOf(11122).size();
    press(page->submitButton());
    EXPECT_EQ(answer(0), "提示信息|银行密码必须要填写。|返回");
    settle();
    EXPECT_EQ(requestsOf(11122).size(), sent);
}

// A bank password he types while the first bank list is on its way is for the bank that list chooses: it stays when
// the list comes (also after a first list that came empty) and goes with the transfer. It goes when he chooses another
// bank.
TEST_F(Choices, ABankPasswordTypedBeforeTheFirstListStaysForTheBankItChooses) {
    openWindow();
    waitForReply(11147);
    for (bool firstEmpty : {false, true}) {
        SCOPED_TRACE(firstEmpty ? "the first list empty" : "the first list");
        post("Entrust");
        waitForReply(11134);
        std::vector<sim::TradeFault> held{{.kind = sim::TradeFaultKind::HoldAside, .functions = {11130}, .times = 1}};
        nextList(11130, firstEmpty ? Next::Without : Next::Same, "1186", held);
        auto* page = showInWindow<WTBankTransferViewController>("TransferB2T");
        ASSERT_NE(page, nullptr);
        waitUntilHeld();
        EXPECT_EQ(page->bankNameField()->text(), "");
        type(page->amountField(), "10");
        type(page->bankPasswordField(), "333333");
        server.releaseHeld();
        waitForReply(11130);
        if (firstEmpty) {
            EXPECT_EQ(page->bankNameField()->text() + "|" + page->bankPasswordField()->text(), "|333333");
            visitAnotherScreen();
            waitForReply(11130);
        }
        EXPECT_EQ(page->bankNameField()->text() + "|" + page->bankPasswordField()->text(), "示范银行|333333");
        const size_t sent = requestsOf(11122).size();
        press(page->submitButton());
        waitForReply(11122);
        ASSERT_EQ(requestsOf(11122).size(), sent + 1);
        EXPECT_EQ(tagValue(lastRequest(11122), "1186") + "|" + tagValue(lastRequest(11122), "1189") + "|" +
                      tagValue(lastRequest(11122), "1192"),
                  "1|333333|10");
        EXPECT_EQ(answer(0).substr(0, std::string("提示信息|转账成功").size()), "提示信息|转账成功");
        // Typed for his bank, then another bank chosen: gone, nothing sent.
        type(page->bankPasswordField(), "333333");
        stepRight(page->bankNameField());
        EXPECT_EQ(page->bankNameField()->text() + "|" + page->bankPasswordField()->text(), "澄峦银行|");
        type(page->amountField(), "10");
        expectRefused(page->submitButton(), "提示信息|银行密码必须要填写。|返回", 11122);
    }
}

// The records page asks for the records of the bank and currency he chose each time the bank list comes again,
// and for none once the list lacks his bank.
TEST_F(Choices, TransferRecordsAreAskedForTheBankAndCurrencyHeChose) {
    openWindow();
    waitForReply(11147);
    auto* page = freshPage<WTTransferInquireViewController>("TransferInquire", 11130);
    ASSERT_NE(page, nullptr);
    waitForReply(11124);
    EXPECT_EQ(tagValue(lastRequest(11124), "1186") + "|" + tagValue(lastRequest(11124), "1028"), "1|0");
    stepRight(page->bankNameField());
    stepRight(page->currencyTypeField());
    EXPECT_EQ(page->bankNameField()->text() + "|" + page->currencyTypeField()->text(), "澄峦银行|美元");
    for (Next list : {Next::Same, Next::Reordered}) {
        nextList(11130, list);
        visitAnotherScreen();
        waitForReply(11130);
        waitForReply(11124);
        EXPECT_EQ(page->bankNameField()->text() + "|" + page->currencyTypeField()->text(), "澄峦银行|美元");
        EXPECT_EQ(tagValue(lastRequest(11124), "1186") + "|" + tagValue(lastRequest(11124), "1028"), "2|1");
    }
    const size_t asked = requestsOf(11124).size();
    nextList(11130, Next::Without, "1186=2");
    visitAnotherScreen();
    waitForReply(11130);
    settle();
    EXPECT_EQ(page->bankNameField()->text() + "|" + page->currencyTypeField()->text(), "|美元");
    EXPECT_EQ(requestsOf(11124).size(), asked);
}

// With his bank gone from the bank list, the records shown for it go with it, and 查询 asks for nothing (an empty
// bank would ask for every bank's records): he is told that no bank is chosen. Records of it asked before it went and
// answered after bring nothing back. With a bank chosen again, 查询 asks for its records.
TEST_F(Choices, TransferRecordsGoWithTheirBankAndNoneAreAskedWithoutOne) {
    openWindow();
    waitForReply(11147);
    testsupport::sendConfirmed(engine, 11122, [&] { return engine.request11122("0", "1", "", "333333", "1000", "0", 0); });
    waitForReply(11122);
    auto* page = freshPage<WTTransferInquireViewController>("TransferInquire", 11130);
    ASSERT_NE(page, nullptr);
    waitForReply(11124);
    // The server dates its records by its market's clock, after the screens' "today": a range around its day, as a
    // page turn sends it (without the date checks); then the range as it was.
    WTSearchRangeView& range = *page->searchRangeToolbar;
    const auto from = range.fromDate(), to = range.toDate();
    const ns::Date market = *ns::parseDate(ordtest::kMarketDay, "yyyyMMdd");
    range.setFromDate(market.adding(-86400));
    range.setToDate(market.adding(86400));
    page->getSearchResult();
    waitForReply(11124);
    range.setFromDate(from);
    range.setToDate(to);
    ASSERT_EQ(page->listData.size(), 1u);
    EXPECT_EQ(cell(*page->listView, "1192", 0).text, "1000.00");

    // Asked once more; its answer is on its way as he looks at another screen, and the list he comes back to lacks
    // the bank.
    range.setFromDate(market.adding(-86400));
    range.setToDate(market.adding(86400));
    holdAnswer(11124);
    page->getSearchResult();
    waitUntilHeld();
    range.setFromDate(from);
    range.setToDate(to);
    nextList(11130, Next::Without, "1186=1");
    visitAnotherScreen();
    waitForReply(11130);
    settle();
    EXPECT_EQ(page->bankNameField()->text(), "");
    EXPECT_EQ(page->listData.size() + size_t(page->totalCount), 0u);
    EXPECT_EQ(cell(*page->listView, "1192", 0).text, "——");
    server.releaseHeld();
    waitForReply(11124);
    settle();
    EXPECT_EQ(page->listData.size() + size_t(page->totalCount), 0u);
    EXPECT_EQ(cell(*page->listView, "1192", 0).text, "——");
    expectRefused(page->searchButton(), "提示信息|没有银行名称不能查询。|确定", 11124);

    const size_t asked = requestsOf(11124).size();
    stepRight(page->bankNameField());
    press(page->searchButton());
    waitForReply(11124);
    ASSERT_EQ(requestsOf(11124).size(), asked + 1);
    EXPECT_EQ(tagValue(lastRequest(11124), "1186"), "2");
}

// The internal transfer goes between the two accounts he chose: once the accounts came again the same, in another
// order, without one of them or empty, and while the page shown again waits for them. An account the list lacks is
// chosen no more (also when it comes back: the place it had names another account now), and nothing goes. After a
// success both selectors return to the default account, with the new balances.
TEST_F(Choices, AnInternalTransferGoesBetweenTheAccountsHeChose) {
    openWindow();
    waitForReply(11147);
    const std::string first = "示范银行(880000001)", second = "澄峦银行(8800000011)";
    struct Case {
        const char* name;
        Next list;
        const char* holding;  // LeaveOut: "1017" alone empties the list
        bool back;            // the full list comes once more before he confirms
        std::string out, in;  // the selectors then
        const char* refusal;  // what he is told, or nothing when the transfer goes
    } cases[] = {
        {"the same", Next::Same, "", false, second, first, nullptr},
        {"reordered", Next::Reordered, "", false, second, first, nullptr},
        {"without the out-account", Next::Without, "1017=8800000011", false, "", first, "没有币种名称不能交易。"},
        {"without the in-account, then with it", Next::Without, "1017=880000001", true, second, "", "没有转入账户不能交易。"},
        {"empty", Next::Without, "1017", false, "", "", "没有币种名称不能交易。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* page = freshPage<WTFundsFlitViewController>("FundsFlit", 12092);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->outAccountField()->text() + " " + page->inAccountField()->text(), first + " " + first);
        stepRight(page->outAccountField());
        nextList(12092, c.list, c.holding);
        visitAnotherScreen();
        waitForReply(12092);
        if (c.back) {
            nextList(12092, Next::Same);
            visitAnotherScreen();
            waitForReply(12092);
        }
        EXPECT_EQ(page->outAccountField()->text() + "|" + page->inAccountField()->text(), c.out + "|" + c.in);
        EXPECT_EQ(page->amountField()->text().empty(), c.out.empty()) << page->amountField()->text();  // the payer's
        const size_t sent = requestsOf(12094).size();
        type(page->inputAmountField(), "10");
        type(page->passwordField(), "222222");
        press(page->submitButton());
        if (c.refusal) {
            EXPECT_EQ(answer(0), std::string("提示信息|") + c.refusal + "|返回");
            settle();
            EXPECT_EQ(requestsOf(12094).size(), sent);
            continue;
        }
        EXPECT_EQ(alertText().substr(0, alertText().find("可转")),
                  "资金内转|币种类别：人民币\n转出账户：" + second + "\n转入账户：" + first + "\n");
        answer(1);
        waitForReply(12094);
        ASSERT_EQ(requestsOf(12094).size(), sent + 1);
        EXPECT_EQ(tagValue(lastRequest(12094), "1405") + "|" + tagValue(lastRequest(12094), "1406") + "|" +
                      tagValue(lastRequest(12094), "1192") + "|" + tagValue(lastRequest(12094), "1031"),
                  "8800000011|880000001|10|222222");
        EXPECT_EQ(answer(0).substr(0, std::string("提示信息|资金调拨成功").size()), "提示信息|资金调拨成功");
        waitForReply(12092);
        EXPECT_EQ(page->outAccountField()->text() + "|" + page->inAccountField()->text(), first + "|" + first);
    }
}

// Confirmed while the page shown again waits for the accounts, the transfer goes between the accounts he chose, and
// then both selectors show the default account with the new balances.
TEST_F(Choices, AnInternalTransferConfirmedWhileTheAccountsAreAwaitedGoesAsConfirmed) {
    openWindow();
    waitForReply(11147);
    auto* page = freshPage<WTFundsFlitViewController>("FundsFlit", 12092);
    ASSERT_NE(page, nullptr);
    const std::string first = "示范银行(880000001)", second = "澄峦银行(8800000011)";
    stepRight(page->outAccountField());
    server.setFaults({{.kind = sim::TradeFaultKind::HoldAside, .functions = {12092}, .times = 1}});
    visitAnotherScreen();
    waitUntilHeld();
    type(page->inputAmountField(), "100");
    type(page->passwordField(), "222222");
    press(page->submitButton());
    EXPECT_EQ(alertText().substr(0, alertText().find("转入")), "资金内转|币种类别：人民币\n转出账户：" + second + "\n");
    answer(1);
    server.releaseHeld();
    settle();  // the accounts, the transfer, and the balances after it
    ASSERT_EQ(requestsOf(12094).size(), 1u);
    EXPECT_EQ(tagValue(lastRequest(12094), "1405") + "|" + tagValue(lastRequest(12094), "1406"), "8800000011|880000001");
    EXPECT_EQ(answer(0).substr(0, std::string("提示信息|资金调拨成功").size()), "提示信息|资金调拨成功");
    EXPECT_EQ(page->outAccountField()->text() + " " + page->inAccountField()->text(), first + " " + first);
}

// After a successful internal transfer both selectors return to the default account: with the list the success asks
// for, at once when that list is refused or gets no answer, or when he leaves the page while it is on its way. The
// accounts he chooses after that stay his when the page is shown again: the next transfer goes between them.
TEST_F(Choices, TheReturnToTheDefaultAfterATransferNeverReplacesALaterChoice) {
    openWindow();
    waitForReply(11147);
    const std::string first = "示范银行(880000001)", second = "澄峦银行(8800000011)";
    enum class After { Refused, Unanswered, Left };
    for (After after : {After::Refused, After::Unanswered, After::Left}) {
        SCOPED_TRACE(int(after));
        auto* page = transferredWithItsListRefusedOrHeld(after == After::Refused);
        ASSERT_NE(page, nullptr);
        if (after == After::Refused) {
            waitForReply(12092);
            EXPECT_EQ(answer(0), "提示信息|系统忙|返回");
        } else {
            waitUntilHeld();
            EXPECT_EQ(accountsShown(*page), first + "|" + second);  // until the list comes, or none will
        }
        if (after == After::Unanswered) {
            advance(WTPageRequester::replyTimeout);
            EXPECT_EQ(answer(0), "提示信息|服务器没有应答，请稍后再试。|返回");
        }
        if (after == After::Left) {
            visitAnotherScreen();  // the list the page asks now waits in the engine behind the one he left
            EXPECT_EQ(accountsShown(*page), first + "|" + first);
            stepRight(page->inAccountField());
            server.releaseHeld();
            waitForReply(12092);
            settle();
        } else {
            EXPECT_EQ(accountsShown(*page), first + "|" + first);
            if (after == After::Unanswered) {
                server.releaseHeld();  // its late answer
                waitForReply(12092);
            }
            stepRight(page->inAccountField());
        }
        // Shown again after he chose: his accounts stay, and the next transfer goes between them.
        visitAnotherScreen();
        waitForReply(12092);
        ASSERT_EQ(accountsShown(*page), first + "|" + second);
        type(page->inputAmountField(), "10");
        type(page->passwordField(), "222222");
        press(page->submitButton());
        EXPECT_EQ(alertText().substr(0, alertText().find("可转")),
                  "资金内转|币种类别：人民币\n转出账户：" + first + "\n转入账户：" + second + "\n");
        const size_t sent = requestsOf(12094).size();
        answer(1);
        waitForReply(12094);
        ASSERT_EQ(requestsOf(12094).size(), sent + 1);
        EXPECT_EQ(tagValue(lastRequest(12094), "1405") + "|" + tagValue(lastRequest(12094), "1406"), "880000001|8800000011");
        EXPECT_EQ(answer(0).substr(0, std::string("提示信息|资金调拨成功").size()), "提示信息|资金调拨成功");
        waitForReply(12092);
        EXPECT_EQ(accountsShown(*page), first + "|" + first);
    }
}

// After a successful internal transfer, while the list the success asked for is on its way, he chooses other
// accounts and opens the confirmation of the next transfer: that list brings the new balances and keeps what he
// chose, which his confirmation names and sends. The return to the default account is the next success's.
TEST_F(Choices, AccountsChosenWhileTheListOfASuccessIsOnItsWayStayHis) {
    openWindow();
    waitForReply(11147);
    const std::string first = "示范银行(880000001)", second = "澄峦银行(8800000011)";
    auto* page = transferredWithItsListRefusedOrHeld(false);
    ASSERT_NE(page, nullptr);
    waitUntilHeld();
    stepRight(page->outAccountField());
    stepRight(page->inAccountField());
    ASSERT_EQ(accountsShown(*page), second + "|" + first);
    type(page->inputAmountField(), "5");
    type(page->passwordField(), "222222");
    press(page->submitButton());
    EXPECT_EQ(alertText().substr(0, alertText().find("可转")),
              "资金内转|币种类别：人民币\n转出账户：" + second + "\n转入账户：" + first + "\n");
    server.releaseHeld();
    waitForReply(12092);
    settle();
    EXPECT_EQ(accountsShown(*page), second + "|" + first);
    EXPECT_EQ(page->amountField()->text(), "20010.00");  // the new balance of the account he chose
    const size_t sent = requestsOf(12094).size();
    answer(1);
    waitForReply(12094);
    ASSERT_EQ(requestsOf(12094).size(), sent + 1);
    EXPECT_EQ(tagValue(lastRequest(12094), "1405") + "|" + tagValue(lastRequest(12094), "1406") + "|" +
                  tagValue(lastRequest(12094), "1192"),
              "8800000011|880000001|5");
    EXPECT_EQ(answer(0).substr(0, std::string("提示信息|资金调拨成功").size()), "提示信息|资金调拨成功");
    waitForReply(12092);
    EXPECT_EQ(accountsShown(*page), first + "|" + first);
}

// The collection account, which he cannot choose, with lists that have no default account: the first list's first
// account; none while a list lacks it (nothing is collected); the same account again when a list holds it again, in
// another order, not the account that stands where it stood. The collection goes into it.
TEST_F(Choices, TheCollectionAccountComesBackWhenAListHoldsItAgain) {
    openWindow();
    waitForReply(11147);
    const std::string his = "示范银行(880000001)";
    nextList(12092, Next::Same, "", withoutDefaultAccount());
    auto* page = freshPage<WTFundsCollectViewController>("FundsCollect", 12092);
    ASSERT_NE(page, nullptr);
    auto shown = [&] {
        return page->collectAccountField()->text() + "|" + page->currencyTypeField()->text() + "|" + page->amountField()->text();
    };
    EXPECT_EQ(shown(), his + "|美元|20000.00");

    nextList(12092, Next::Without, "1017=880000001", withoutDefaultAccount());
    visitAnotherScreen();
    waitForReply(12092);
    EXPECT_EQ(shown(), "||");
    type(page->passwordField(), "222222");
    expectRefused(page->submitButton(), "提示信息|没有归集帐号不能交易。|返回", 12100);

    nextList(12092, Next::Reordered, "", withoutDefaultAccount());
    visitAnotherScreen();
    waitForReply(12092);
    ASSERT_EQ(cell(*page->fundsListViewCtrl()->listView, "1017", 0).text, "8800000011");  // his stands second now
    EXPECT_EQ(shown(), his + "|美元|20000.00");
    press(page->submitButton());  // with the password he typed
    EXPECT_EQ(alertText().substr(0, alertText().find('\n')), "资金归集|归集帐号：" + his);
    answer(1);
    waitForReply(12100);
    ASSERT_EQ(requestsOf(12100).size(), 1u);
    // The currency is the one the list gave; trade-sim's book holds the account in renminbi and says so.
    EXPECT_EQ(tagValue(lastRequest(12100), "1406") + "|" + tagValue(lastRequest(12100), "1028") + "|" +
                  tagValue(lastRequest(12100), "1031"),
              "880000001|1|222222");
    EXPECT_EQ(answer(0), "提示信息|资金账号不正确|返回");
}

// The order names the shareholder account of the code he typed (the Shenzhen one, not the first) after the page
// was shown again.
TEST_F(Choices, AnOrderKeepsTheAccountOfItsCodeWhenThePageComesBack) {
    openWindow();
    waitForReply(11147);
    auto* page = freshPage<WTEntrustTradingViewController>("EntrustBuy", 11146);
    ASSERT_NE(page, nullptr);
    WTEntrustTradingView& form = *page->entrustTradingView();
    ASSERT_EQ(form.shareHolderAccountField()->text(), "A100000001");
    type(form.securitiesCodeField(), "000001");
    waitForReply(11102);
    waitForReply(11110);
    EXPECT_EQ(form.shareHolderAccountField()->text(), "0100000001");
    visitAnotherScreen();
    waitForReply(11146);
    EXPECT_EQ(form.shareHolderAccountField()->text(), "0100000001");
    type(form.quantityField(), "100");
    window->layoutAndDisplay();
    tapReaching(*form.submitBtn());
    EXPECT_NE(alertText().find("股东帐号：0100000001\n"), std::string::npos) << alertText();
    answer(1);
    waitForReply(11116);
    EXPECT_EQ(tagValue(lastRequest(11116), "1019") + "|" + tagValue(lastRequest(11116), "1021") + "|" +
                  tagValue(lastRequest(11116), "1036"),
              "0100000001|2|000001");
}

// The holding he tapped stays marked on its own row when the holdings come again in another order, or with only its
// price moved: the row is his by its code (and account), not by every value.
TEST_F(Choices, TheTappedHoldingStaysMarkedOnItsOwnRow) {
    openWindow();
    waitForReply(11147);
    for (const char* how : {"reordered", "its price moved"}) {
        SCOPED_TRACE(how);
        auto* page = freshPage<WTEntrustTradingViewController>("EntrustBuy", 11146);
        ASSERT_NE(page, nullptr);
        ASSERT_GE(page->listData.size(), 2u);
        const std::string held = page->listData[0]->stringForKey("1036"), price = page->listData[0]->stringForKey("1181");
        window->layoutAndDisplay();
        ASSERT_TRUE(tapReaching(*page->holdingListView->fixedColumn()->contentTableView()->cellForRowAtIndexPath({0, 0})));
        pumpAll();
        waitForReply(11102);  // its code went into the form
        EXPECT_EQ(page->entrustTradingView()->securitiesCodeField()->text(), held);
        EXPECT_EQ(page->holdingListView->selectRow(), 0);
        if (std::string(how) == "reordered") nextList(11146, Next::Reordered);
        else
            server.setFaults({{.kind = sim::TradeFaultKind::Restate, .functions = {11146}, .times = 1, .holding = "1036=" + held,
                               .restated = "1181=" + price + "1"}});
        visitAnotherScreen();
        waitForReply(11146);
        const int now = page->holdingListView->selectRow();
        ASSERT_GE(now, 0);
        EXPECT_EQ(page->listData[size_t(now)]->stringForKey("1036"), held);
        if (std::string(how) == "reordered") EXPECT_NE(now, 0);
        else EXPECT_EQ(page->listData[size_t(now)]->stringForKey("1181"), price + "1");
    }
}

}  // namespace
