#pragma once
// Every page on which the customer confirms a request, as he works it: how he reaches it (the trade window's
// menu, the quick order popover of the detail screen, a page outside the trade window), what he types key by
// key, the tap that brings up its confirmation, and the words its outcome is told in. A new confirming page is
// one driver here, and so one row of every table that walks them.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/send_request.h"
#include "funds/WTFundCancelTableViewController.h"
#include "funds/WTFundDividendViewController.h"
#include "funds/WTFundEntrustViewController.h"
#include "funds/WTFundMargerViewController.h"
#include "funds/WTFundOpenFormViewController.h"
#include "funds/WTFundRiskAssessmentViewController.h"
#include "funds/WTFundTraderSelecterViewController.h"
#include "funds/WTFundTransferViewController.h"
#include "funds/WTIFundEntrustViewController.h"
#include "funds_fixture.h"
#include "orders/WTBankTransferViewController.h"
#include "orders/WTEntrustTradingViewController.h"
#include "orders/WTFundsCollectViewController.h"
#include "orders/WTFundsFlitViewController.h"
#include "orders/WTWithdrawalsController.h"
#include "trade_window/WTBuyOrSellViewController.h"
#include "trade_window/WTFundPwdViewController.h"
#include "trade_window/WTQuickEntrustViewController.h"
#include "uikit/popover.h"


namespace fundtest {

class ConfirmingPages : public FundsTest {
protected:
    // How the customer works a confirming page.
    struct Driver {
        int function;      // what its confirmed request is sent as
        std::string what;  // how the customer's words name it
        std::string request{};  // ... and the request itself, in words that speak of its result apart ("" : what)
        std::string page;  // its name in the trade window ("" : shown by `className`, or the quick order form)
        std::string className{};
        std::function<void()> prepare{};  // what the customer's book must hold first
        std::function<void()> open{};     // how the customer reaches it in the trade window, when not by its name
        std::function<void(ui::ViewController&)> arrived{};  // waits for what the page asks when it comes up
        std::function<void(ui::ViewController&)> fill{};     // typed key by key
        std::function<void(ui::ViewController&)> tap;        // the customer's tap that sends (or confirms) it
        // The tap that sends a second request of the function, of another order (a cancel page); `tap` when not set.
        std::function<void(ui::ViewController&)> another{};
        // A tap that reached the page before its button went off (the same tap for a page without a button).
        std::function<void(ui::ViewController&)> again{};
        std::function<ui::Button*(ui::ViewController&)> button{};  // the submit button its step guards
        std::string confirmation{};  // its confirmation's title ("" : it goes at once, unless a result is unknown)
        std::string answered;        // the start of what its page says of its success ("" : it says it otherwise)
        std::string answeredApart;   // ... and what the customer reads of it once its page is gone
        std::function<size_t()> book{};  // what the customer's book shows of it: one more once it is carried out
        // Its page tells its answer as a question or a page, which the session's end takes: the customer reads
        // answeredApart in its place.
        bool answerGoesWithTheSession = false;
    };

    template <class P> static P& as(ui::ViewController& v) { return dynamic_cast<P&>(v); }
    template <class P> static ui::Button* formButton(ui::ViewController& v) { return as<P>(v).submitButton(); }
    // The page's submit button of that title, or saying a request is being sent (pages without an accessor).
    static ui::Button* submitTitled(ui::ViewController& v, const std::string& title) {
        std::function<ui::Button*(ui::View*)> find = [&](ui::View* view) -> ui::Button* {
            if (auto* b = dynamic_cast<ui::Button*>(view)) {
                const std::string t = b->titleForState(ui::ControlStateNormal);
                if (t == title || t == WTConfirmedStepBase::sendingTitle()) return b;
            }
            for (const auto& sub : view->subviews())
                if (auto* found = find(sub.get())) return found;
            return nullptr;
        };
        return find(v.view());
    }

    std::map<std::string, Driver> drivers() {
        std::map<std::string, Driver> d;
        d["StockOrder"] = {
            .function = 11116, .what = "委托", .page = "EntrustBuy",
            .arrived = [this](ui::ViewController&) { waitForReply(11146); },
            .fill =
                [this](ui::ViewController& v) {
                    WTEntrustTradingView* form = as<WTEntrustTradingViewController>(v).entrustTradingView();
                    retype(form->securitiesCodeField(), "600000");
                    waitForReply(11102);
                    waitForReply(11110);
                    retype(form->quantityField(), "100");
                },
            .tap = [this](ui::ViewController& v) { press(as<WTEntrustTradingViewController>(v).entrustTradingView()->submitBtn()); },
            .again = [](ui::ViewController& v) { as<WTEntrustTradingViewController>(v).entrustTradingView()->submitAction(); },
            .button = [](ui::ViewController& v) { return as<WTEntrustTradingViewController>(v).entrustTradingView()->submitBtn(); },
            .confirmation = "委托信息",
            .answered = "提示信息|  委托请求提交成功。合同号为：",
            .answeredApart = "提示信息|  委托请求提交成功。合同号为：",
            .book = [this] { return book().orders.size(); }};
        d["QuickOrder"] = {
            .function = 11116, .what = "委托", .page = "",
            // Up once it knows the customer's shareholder account, whichever of its queries comes last.
            .arrived =
                [this](ui::ViewController& v) {
                    waitForReply(11110);
                    EXPECT_TRUE(waitFor([&v] { return !as<WTBuyOrSellViewController>(v).shareHolderAccountField()->text().empty(); }));
                },
            .fill = [this](ui::ViewController& v) { retype(as<WTBuyOrSellViewController>(v).quantityToBuyOrSellField(), "100"); },
            .tap = [this](ui::ViewController& v) { press(as<WTBuyOrSellViewController>(v).submitButton()); },
            .again = [](ui::ViewController& v) { as<WTBuyOrSellViewController>(v).buyAction(nullptr); },
            .button = formButton<WTBuyOrSellViewController>,
            .confirmation = "委托信息",
            .answered = "提示信息|  委托请求提交成功。合同号为：",
            .answeredApart = "提示信息|  委托请求提交成功。合同号为："};
        d["BankTransfer"] = {
            .function = 11122, .what = "转账", .page = "TransferB2T",
            .arrived = [this](ui::ViewController&) { waitForReply(11130); },
            .fill =
                [this](ui::ViewController& v) {
                    auto& p = as<WTBankTransferViewController>(v);
                    retype(p.amountField(), "200.00");
                    retype(p.bankPasswordField(), "333333");
                },
            .tap = [this](ui::ViewController& v) { press(as<WTBankTransferViewController>(v).submitButton()); },
            .again = [](ui::ViewController& v) { as<WTBankTransferViewController>(v).submitAction(); },
            .button = formButton<WTBankTransferViewController>,
            .answered = "提示信息|转账成功",
            .answeredApart = "提示信息|转账成功",
            .book = [this] { return book().transfers.size(); }};
        d["FundPurchase"] = {
            .function = 11900, .what = "委托", .page = "FundEntrustSG",
            .arrived = [this](ui::ViewController&) { waitForReply(11916); },
            .fill =
                [this](ui::ViewController& v) {
                    auto& p = as<WTFundEntrustViewController>(v);
                    retype(p.fundCodeField(), "110011");
                    waitForReply(11916);
                    waitForReply(11104);
                    retype(p.amountField(), "1234.56");
                },
            .tap = [this](ui::ViewController& v) { press(as<WTFundEntrustViewController>(v).submitButton()); },
            .again = [](ui::ViewController& v) { as<WTFundEntrustViewController>(v).submitAction(); },
            .button = formButton<WTFundEntrustViewController>,
            .confirmation = "开放式基金申购确认信息",
            .answered = "提示信息|  委托请求提交成功。合同号为：",
            .answeredApart = "提示信息|  委托请求提交成功。合同号为：",
            .book = [this] { return book().fundOrders.size(); }};
        // The fund's risk (4) is above the customer's (3): the broker answers with its warning, and his purchase is
        // asked once more.
        const std::string riskReason = "风险提示:" + fundName("110022") + "的风险等级(4)高于您的风险承受能力";
        const std::string riskWarning = riskReason + ",是否继续?";
        // ... and where it can no longer be answered, what was not done and how to answer it, then the broker's
        // warning whole, with no button but the one that closes it.
        auto heldBack = [](const std::string& warning) {
            return "提示信息|委托没有提交，须先确认风险。如仍要委托，请重新委托，并在风险提示中点击“确定”。风险提示原文：" +
                   warning + "|返回";
        };
        d["RiskyPurchase"] = d["FundPurchase"];
        d["RiskyPurchase"].fill = [this](ui::ViewController& v) {
            auto& p = as<WTFundEntrustViewController>(v);
            retype(p.fundCodeField(), "110022");
            waitForReply(11916);
            waitForReply(11104);
            retype(p.amountField(), "1234.56");
        };
        d["RiskyPurchase"].answered = "提示信息|" + riskWarning + "|取消|确定";
        d["RiskyPurchase"].answeredApart = heldBack(riskWarning);
        d["RiskyPurchase"].answerGoesWithTheSession = true;
        // ... worded otherwise: its reason's clause ending in a question mark, marks of a page, "是否" in statements,
        // a question without its mark, its answers named, line breaks, a tab, blanks after it: every word stays.
        const std::string otherwise = "？</p><p>请核实您是否已阅读基金风险揭示书。\r\n是否保本以基金合同为准，"
                                      "是否购买请自行判断（确定/取消）\t您确定继续吗";
        const std::string blanksAfter = "　\r\n";
        d["RiskyPurchaseWordedOtherwise"] = d["RiskyPurchase"];
        d["RiskyPurchaseWordedOtherwise"].prepare = [this, tail = otherwise + blanksAfter] { server.setRiskQuestion(tail); };
        d["RiskyPurchaseWordedOtherwise"].answered = "提示信息|" + riskReason + otherwise + blanksAfter + "|取消|确定";
        d["RiskyPurchaseWordedOtherwise"].answeredApart = heldBack(riskReason + otherwise);
        d["FundConversion"] = {
            .function = 11904, .what = "委托", .page = "FundTransfer",
            .arrived = [this](ui::ViewController&) { waitForReply(11906); },
            .fill =
                [this](ui::ViewController& v) {
                    auto& p = as<WTFundTransferViewController>(v);
                    retype(p.outCodeField(), "110011");
                    waitForReply(11916);
                    waitForReply(11906);
                    retype(p.inCodeField(), "110022");
                    waitForReply(11916);
                    retype(p.sharesField(), "100");
                },
            .tap = [this](ui::ViewController& v) { press(as<WTFundTransferViewController>(v).submitButton()); },
            .again = [](ui::ViewController& v) { as<WTFundTransferViewController>(v).submitAction(); },
            .button = formButton<WTFundTransferViewController>,
            .confirmation = "开放式基金转换确认信息",
            .answered = "提示信息|" + riskWarning + "|取消|确定",
            .answeredApart = heldBack(riskWarning),
            .answerGoesWithTheSession = true};
        // The conversion confirmed again at the broker's warning, which is up once the form is sent: its success.
        d["ConversionPastTheWarning"] = d["FundConversion"];
        d["ConversionPastTheWarning"].fill = [this, fill = d["FundConversion"].fill](ui::ViewController& v) {
            fill(v);
            press(as<WTFundTransferViewController>(v).submitButton());
            ASSERT_EQ(alertText().substr(0, alertText().find('|')), "开放式基金转换确认信息") << alertText();
            answerAlert(1);
            waitForReply(11904);
        };
        d["ConversionPastTheWarning"].tap = [](ui::ViewController&) {};
        d["ConversionPastTheWarning"].confirmation = "提示信息";
        d["ConversionPastTheWarning"].answered = "提示信息|  委托请求提交成功。合同号为：";
        d["ConversionPastTheWarning"].answeredApart = "提示信息|  委托请求提交成功。合同号为：";
        d["ConversionPastTheWarning"].book = [this] { return book().fundOrders.size(); };
        d["ConversionPastTheWarning"].answerGoesWithTheSession = false;
        d["FundDividend"] = {
            .function = 11914, .what = "分红方式设置", .page = "FundDividend",
            .arrived = [this](ui::ViewController&) { waitForReply(11906); },
            .fill =
                [this](ui::ViewController& v) {
                    auto& p = as<WTFundDividendViewController>(v);
                    retype(p.fundCodeField(), "110011");
                    waitForReply(11916);
                    step(p.dividendsWayField(), 2);
                },
            .tap = [this](ui::ViewController& v) { press(as<WTFundDividendViewController>(v).submitButton()); },
            .again = [](ui::ViewController& v) { as<WTFundDividendViewController>(v).submitAction(); },
            .button = formButton<WTFundDividendViewController>,
            .answered = "提示信息|分红方式已设为",
            .answeredApart = "提示信息|分红方式已设为"};
        d["ExchangeFund"] = {
            .function = 12018, .what = "委托", .page = "IFundEntrustSG",
            .fill =
                [this](ui::ViewController& v) {
                    auto& p = as<WTIFundEntrustViewController>(v);
                    retype(p.fundCodeField(), "160505");
                    EXPECT_TRUE(waitFor([&p] { return !p.fundNameField()->text().empty() && !p.availableFundsField()->text().empty(); }));
                    retype(p.amountField(), "2000.5");
                },
            .tap = [this](ui::ViewController& v) { press(as<WTIFundEntrustViewController>(v).submitButton()); },
            .again = [](ui::ViewController& v) { as<WTIFundEntrustViewController>(v).submitAction(); },
            .button = formButton<WTIFundEntrustViewController>,
            .confirmation = "场内基金申购确认信息",
            .answered = "提示信息|  委托请求提交成功。合同号为：",
            .answeredApart = "提示信息|  委托请求提交成功。合同号为："};
        d["FundMerge"] = {
            .function = 11116, .what = "委托", .page = "", .className = "WTFundMargerViewController",
            .fill =
                [this](ui::ViewController& v) {
                    auto& p = as<WTFundMargerViewController>(v);
                    retype(p.fundCodeField.get(), "160505");
                    EXPECT_TRUE(waitFor([&p] { return !p.maxAmountField->text().empty(); }));
                    retype(p.amountField.get(), "100");
                },
            .tap = [this](ui::ViewController& v) { press(submitTitled(v, "确定")); },
            .again = [](ui::ViewController& v) { as<WTFundMargerViewController>(v).submitAction(); },
            .button = [](ui::ViewController& v) { return submitTitled(v, "确定"); },
            .answered = "提示信息|  委托请求提交成功。合同号为：",
            .answeredApart = "提示信息|  委托请求提交成功。合同号为："};
        d["FundsCollect"] = {
            .function = 12100, .what = "资金归集", .page = "FundsCollect",
            .arrived = [this](ui::ViewController&) { waitForReply(12092); },
            .fill = [this](ui::ViewController& v) { retype(as<WTFundsCollectViewController>(v).passwordField(), "222222"); },
            .tap = [this](ui::ViewController& v) { press(as<WTFundsCollectViewController>(v).submitButton()); },
            .again = [](ui::ViewController& v) { as<WTFundsCollectViewController>(v).submitAction(); },
            .button = formButton<WTFundsCollectViewController>,
            .confirmation = "资金归集",
            .answered = "提示信息|资金归集成功",
            .answeredApart = "提示信息|资金归集成功"};
        d["FundsFlit"] = {
            .function = 12094, .what = "转账", .page = "FundsFlit",
            .arrived = [this](ui::ViewController&) { waitForReply(12092); },
            .fill =
                [this](ui::ViewController& v) {
                    auto& p = as<WTFundsFlitViewController>(v);
                    if (p.outAccountField()->text() != "澄峦银行(8800000011)") step(p.outAccountField(), 2);
                    retype(p.inputAmountField(), "100");
                    retype(p.passwordField(), "222222");
                },
            .tap = [this](ui::ViewController& v) { press(as<WTFundsFlitViewController>(v).submitButton()); },
            .again = [](ui::ViewController& v) { as<WTFundsFlitViewController>(v).submitAction(); },
            .button = formButton<WTFundsFlitViewController>,
            .confirmation = "资金内转",
            .answered = "提示信息|资金调拨成功",
            .answeredApart = "提示信息|资金调拨成功"};
        // The two password pages share their form (WTChangePwdViewController): the current password, the new one twice.
        auto password = [this](int function, const char* what, const char* page, const char* current) {
            auto form = [](ui::ViewController& v) -> WTChangePwdViewController& { return as<WTChangePwdViewController>(v); };
            const std::string words = std::string("提示信息|") + what + "成功";
            return Driver{.function = function, .what = what, .page = page,
                          .fill =
                              [this, form, current](ui::ViewController& v) {
                                  retype(form(v).oldPwdField.get(), current);
                                  retype(form(v).otherPwdField.get(), "654321");
                                  retype(form(v).checkPwdField.get(), "654321");
                              },
                          .tap = [this, form](ui::ViewController& v) { press(form(v).submitButton.get()); },
                          .again = [form](ui::ViewController& v) { form(v).submitAction(nullptr); },
                          .button = [form](ui::ViewController& v) { return form(v).submitButton.get(); },
                          .answered = words,
                          .answeredApart = words};
        };
        d["FundPassword"] = password(11108, "资金密码修改", "FundPwd", sim::trade::kDemoFundPassword);
        d["AccountPassword"] = password(11106, "交易密码修改", "AccountPwd", sim::trade::kDemoTradePassword);
        d["StockCancel"] = {
            .function = 11114, .what = "撤单", .page = "Withdrawals",
            .prepare =
                [this] {
                    for (int i = 0; i < 2; ++i) {
                        testsupport::sendConfirmed(engine, 11116, [&] { return engine.request11116("0", "3", "A100000001", "1", "600000", "9.00", "1", "100", 0); });
                        waitForReply(11116);
                    }
                },
            .arrived = [this](ui::ViewController&) { waitForReply(11132); },
            .tap =
                [](ui::ViewController& v) {
                    auto& p = as<WTWithdrawalsController>(v);
                    p.listView_didClickAtDataRow(*p.listView, 0);
                },
            .another =
                [](ui::ViewController& v) {
                    auto& p = as<WTWithdrawalsController>(v);
                    p.listView_didClickAtDataRow(*p.listView, 1);
                },
            .confirmation = "撤单确认信息",
            .answered = "委托信息|撤单成功",
            .answeredApart = "提示信息|撤单成功"};
        d["FundCancel"] = {
            .function = 11902, .what = "撤单", .page = "FundCancelTable",
            .prepare =
                [this] {
                    placePurchase("100");
                    placePurchase("200");
                },
            .arrived = [this](ui::ViewController&) { waitForReply(11908); },
            .tap =
                [](ui::ViewController& v) {
                    auto& p = as<WTFundCancelTableViewController>(v);
                    p.listView_didClickAtDataRow(*p.listView, 0);
                },
            .another =
                [](ui::ViewController& v) {
                    auto& p = as<WTFundCancelTableViewController>(v);
                    p.listView_didClickAtDataRow(*p.listView, 1);
                },
            .confirmation = "基金撤单确认信息",
            .answered = "提示信息|撤单成功",
            .answeredApart = "提示信息|撤单成功"};
        d["FundAccountOpening"] = {
            .function = 11918, .what = "开户", .page = "FundOpenForm",
            .open =
                [this] {
                    post("FundSelectTrader");
                    waitForReply(11924);
                    auto* picker = dynamic_cast<WTFundTraderSelecterViewController*>(tw->currentViewCtrl());
                    ASSERT_NE(picker, nullptr);
                    picker->didSelectRowAtIndexPath(*picker->traderTable(), ui::IndexPath{1, 0});  // 远景基金
                    advance(0.5);
                },
            .arrived = [this](ui::ViewController&) { waitForReply(12052); },
            .tap = [this](ui::ViewController& v) { press(submitTitled(v, "开户")); },
            .again = [](ui::ViewController& v) { as<WTFundOpenFormViewController>(v).submitAction(); },
            .button = [](ui::ViewController& v) { return submitTitled(v, "开户"); },
            .answered = "提示信息|",  // and the account's number
            .answeredApart = "提示信息|开户成功：",
            .book = [this] { return book().openedFundAccounts.size(); }};
        d["RiskAssessment"] = {
            .function = 12068, .what = "测评结果", .request = "测评", .page = "FundRiskAssessment",
            // The questions (asked when the page has none) come before the levels.
            .arrived = [this](ui::ViewController&) { waitForReply(12078); },
            .tap =
                [this](ui::ViewController& v) {
                    auto& quiz = as<WTFundRiskAssessmentViewController>(v);
                    if (quiz.quizIndex() >= 10) {
                        // The questionnaire he answered (the page met again is the one that sent): another result
                        // would go by its "返回", the default one, once its notice is read.
                        quiz.backItem()->perform();
                        answer(0);
                        return;
                    }
                    for (int i = 0; i < 10; ++i) quiz.nextItem()->perform();
                    ASSERT_EQ(alertText().substr(0, alertText().find('|')), "基金风险承受能力测评") << alertText();
                    answer(1);  // "接受": the questionnaire's own confirmation
                },
            .answered = "",  // its page shows the risk information it leads to
            .answeredApart = "提示信息|测评结果已提交。|返回",
            .answerGoesWithTheSession = true};
        // The questionnaire again, its alert ("基金风险承受能力测评": the score and type, "接受" and "取消" both
        // send a result) taken as its confirmation.
        d["RiskQuestionnaire"] = d["RiskAssessment"];
        d["RiskQuestionnaire"].tap = [](ui::ViewController& v) {
            auto& quiz = as<WTFundRiskAssessmentViewController>(v);
            for (int i = 0; i < 10; ++i) quiz.nextItem()->perform();
        };
        d["RiskQuestionnaire"].confirmation = "基金风险承受能力测评";
        return d;
    }

    // The request as words that speak of its result apart name it: "此前结果未知的测评有了结果：".
    static const std::string& requestNamed(const Driver& d) { return d.request.empty() ? d.what : d.request; }

    std::map<std::string, Driver> drivers_;
    const Driver& driverNamed(const std::string& name) {
        if (drivers_.empty()) drivers_ = drivers();
        return drivers_.at(name);
    }
    using ordtest::OrdersTest::settle;

    // ---- the quick order popover: a new one at every opening, as the detail screen makes it -----------
    ns::Ref<WTQuickEntrustViewController> quick;
    ns::Ref<ui::PopoverController> popover;
    void openQuick() {
        quick = std::make_shared<WTQuickEntrustViewController>();
        popover = presentQuickOrder(quick, 0, "600000");
        // Closed by its host (the detail screen) when it asks to close.
        ns::Weak<ui::PopoverController> weak = popover;
        ns::NotificationCenter::Default().addObserver(this, WTQuickEntrustViewWillClosedNotification, quick.get(),
                                                      [weak](const ns::Notification&) {
                                                          if (auto p = weak.lock(); p && p->isPopoverVisible())
                                                              p->dismissPopoverAnimated(false);
                                                      });
    }
    void TearDown() override {
        ns::NotificationCenter::Default().removeObserver(this);
        if (popover && popover->isPopoverVisible()) popover->dismissPopoverAnimated(false);
        if (outside) leave(*outside);
        FundsTest::TearDown();
    }

    // ---- the page ----------------------------------------------------------------------------------
    ns::Ref<ui::ViewController> outside;  // a page shown outside the trade window

    // The page as the customer comes to it, up and asking what it asks first.
    ui::ViewController* enter(const Driver& d) {
        ui::ViewController* page = nullptr;
        if (!d.className.empty()) {
            outside = show<ui::ViewController>(d.className, main->stack->view()->frame());
            page = outside.get();
        } else if (d.page.empty()) {
            openQuick();
            page = quick->contentViewCtrl();
        } else {
            if (!tw) openWindow();
            if (d.open) d.open();
            else post(d.page);
            page = tw->currentViewCtrl();
        }
        EXPECT_NE(page, nullptr);
        if (page && d.arrived) d.arrived(*page);
        return page;
    }

    // The tap that sends: its confirmation comes up (a page without one sends at once).
    void showConfirmation(const Driver& d, ui::ViewController& page) {
        d.tap(page);
        if (!d.confirmation.empty()) {
            ASSERT_EQ(alertText().substr(0, alertText().find('|')), d.confirmation) << alertText();
        }
    }
    // The tap that sends, through its confirmation; the wait notice of a page that shows one is read.
    void confirm(const Driver& d, ui::ViewController& page) {
        showConfirmation(d, page);
        if (!d.confirmation.empty()) answer(1);
        if (alertText().find("请稍后") != std::string::npos) answer(0);
    }
    // The alerts shown now, each answered.
    std::vector<std::string> told() {
        std::vector<std::string> texts;
        pumpAll();
        while (ui::AlertView::current()) {
            texts.push_back(answer(0));
            pumpAll();
        }
        return texts;
    }
    static bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
};

}  // namespace fundtest
