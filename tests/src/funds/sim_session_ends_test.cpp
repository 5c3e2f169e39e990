// What a trade session opened ends with it. The customer has something open on a confirming page (its
// confirmation up, or its request sent and its answer held by trade-sim) or the quick order popover showing his
// shareholder account, and his session ends: the application leaves the front, the idle count runs out, he taps
// 退出, or the trade server forgets the session and he logs in again; or another customer logs in after. Worked
// key by key against trade-sim, each end with each thing open: nothing of his reaches trade-sim after the end,
// he is told once in words, no busy sign stays, and nothing of his shows on screen, to him or to the next
// customer, whose own order goes in his own session.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "confirming_pages.h"
#include "uikit/application.h"
#include "uikit/label.h"
#include "uikit/text_view.h"

namespace {

using fundtest::tagValue;

enum class End {
    Background,    // the application leaves the front (its delegate logs out) and comes back
    Idle,          // the idle count runs out
    Exit,          // 退出 in the trade window's menu, confirmed
    Server,        // trade-sim restarted (it forgets the session); the customer goes on and is offered the login
    NextCustomer,  // the application leaves the front and comes back, and another customer logs in
};

enum class Open {
    Confirmation,  // its confirmation up
    Awaited,       // confirmed, its answer held by trade-sim
    Accounts,      // the quick order popover showing the customer's shareholder account
    Covered,       // the page typed in, the trade window covered by another screen (taken away after the end)
};

struct Case {
    End end;
    Open open;
    const char* page;  // a driver of the confirming pages
};

std::string caseName(const testing::TestParamInfo<Case>& info) {
    static const char* ends[] = {"Background", "Idle", "Exit", "Server", "NextCustomer"};
    static const char* opens[] = {"Confirmation", "Awaited", "Accounts", "Covered"};
    return std::string(ends[int(info.param.end)]) + "_" + opens[int(info.param.open)] + "_" + info.param.page;
}

// The application delegate's part in this: leaving the front logs the trade session out.
struct LeavesTheFront : ui::ApplicationDelegate {
    void willResignActive(ui::Application&) override { TradeDataEngine::Instance().tradeLogout(); }
};

// What the tables of the ends share: the application away and back, and what the first customer's screens show.
class EndsTest : public fundtest::ConfirmingPages {
protected:
    void TearDown() override {
        ui::Application::shared().setDelegate(nullptr);
        ConfirmingPages::TearDown();
    }

    // The application leaves the front and comes back.
    void awayAndBack() {
        auto& app = ui::Application::shared();
        app.setDelegate(nullptr);
        if (app.state() == ui::Application::State::NotRunning) app.launch();
        if (app.state() == ui::Application::State::Background) app.enterForeground();
        app.setDelegate(std::make_shared<LeavesTheFront>());
        app.enterBackground();
        advance(0.6);
        app.enterForeground();
        advance(0.6);
    }

    // Everything the first customer's screens could show of him.
    std::vector<std::string> firstCustomer() {
        const sim::trade::Customer& c = server.book().customers[0];
        std::vector<std::string> his{c.capitalAccount, c.name};
        for (const auto& s : c.shareholders) his.push_back(s.account);
        return his;
    }
    // The texts the window shows now (labels, fields, buttons) and the alerts.
    std::vector<std::string> textsOnScreen() {
        std::vector<std::string> texts;
        std::function<void(ui::View*)> walk = [&](ui::View* v) {
            if (v->isHidden() || v->alpha() < 0.01) return;
            if (auto* l = dynamic_cast<ui::Label*>(v)) texts.push_back(l->text());
            if (auto* f = dynamic_cast<ui::TextField*>(v)) texts.push_back(f->text());
            if (auto* t = dynamic_cast<ui::TextView*>(v)) texts.push_back(t->text());
            for (const auto& sub : v->subviews()) walk(sub.get());
        };
        window->layoutAndDisplay();
        walk(window.get());
        if (ui::AlertView* a = ui::AlertView::current()) texts.push_back(a->message());
        return texts;
    }
    void expectNothingOfTheFirstCustomerShows(const std::string& where = "") {
        const std::vector<std::string> texts = textsOnScreen();
        for (const std::string& his : firstCustomer())
            for (const std::string& t : texts)
                EXPECT_EQ(t.find(his), std::string::npos) << where << " shows " << his << ": " << t;
    }
};

class SessionEnds : public EndsTest, public testing::WithParamInterface<Case> {
protected:

    // The alerts shown from now on, each answered as the customer would: "确定" to a confirmation of the page
    // (he said yes to what he sees), "重新登录" to the offer of the login, else the first button.
    std::vector<std::string> toldNow(const Driver& d) {
        std::vector<std::string> texts;
        pumpAll();
        for (int i = 0; i < 10 && ui::AlertView::current(); ++i) {
            ui::AlertView* a = ui::AlertView::current();
            const bool yes = !d.confirmation.empty() && a->title() == d.confirmation;
            const bool login = a->numberOfButtons() == 2 && a->buttonTitleAtIndex(1) == "重新登录";
            texts.push_back(answer(yes || login ? 1 : 0));
            settle();
        }
        return texts;
    }

    // The end, by its road.
    void end(End e) {
        switch (e) {
            case End::Background:
            case End::NextCustomer: awayAndBack(); break;
            case End::Idle: engine.timeout(); break;  // as the idle count does at its end, on the main thread
            case End::Exit:
                post("Logout");
                ASSERT_EQ(answer(1), "提示消息|退出委托交易？|取消|确定");
                break;
            case End::Server: server.restart(); break;
        }
        advance(0.6);  // the trade window goes back
    }

    // The requests trade-sim received that carry the first customer's login account.
    size_t requestsOfTheFirstCustomer() {
        size_t n = 0;
        for (const auto& p : server.requests())
            if (tagValue(p.text, "1016") == sim::trade::kDemoAccount) ++n;
        return n;
    }
};

TEST_P(SessionEnds, NothingOfTheSessionGoesOnAndNothingOfItShows) {
    const Case c = GetParam();
    const Driver& d = driverNamed(c.page);
    if (d.prepare) d.prepare();
    ui::ViewController* page = enter(d);
    ASSERT_NE(page, nullptr);
    if (c.open != Open::Accounts && d.fill) d.fill(*page);
    ns::Weak<ui::ViewController> window = tw;
    if (c.open == Open::Covered) {
        main->stack->AddViewCtrl(std::make_shared<VCtrlB>(), "Other", nullptr, "other", true);
        advance(0.6);
    }
    const size_t before = requestsOf(d.function).size();
    if (c.open == Open::Confirmation) showConfirmation(d, *page);
    if (c.open == Open::Awaited) {
        holdAnswer(d.function);
        confirm(d, *page);
        waitUntilHeld();
        ASSERT_EQ(requestsOf(d.function).size(), before + 1);
    }
    if (c.open == Open::Accounts) {
        auto& form = dynamic_cast<WTBuyOrSellViewController&>(*page);
        ASSERT_EQ(form.shareHolderAccountField()->text(), "A100000001");  // what must not outlive the session
    }
    end(c.end);
    const size_t sent = requestsOf(d.function).size();  // (a restarted trade-sim has seen none)
    if (c.end == End::Server) {
        // The customer goes on, not knowing: he says yes to the confirmation up, or asks for another code. The
        // server does not know his session: he is offered the login, and takes it.
        if (c.open == Open::Confirmation) {
            ASSERT_EQ(alertText().substr(0, alertText().find('|')), d.confirmation);
            answer(1);
        } else {
            retype(dynamic_cast<WTBuyOrSellViewController&>(*page).securitiesCodeField(), "000001");
        }
        ASSERT_TRUE(waitFor([] { return alertText().find("|重新登录") != std::string::npos; }));
    }
    std::vector<std::string> words = toldNow(d);
    if (c.open == Open::Covered) {
        main->stack->CtrlGoBack();  // the other screen taken away: the trade window went with the session
        advance(0.6);
        EXPECT_NE(main->stack->pageAt(int(main->stack->AppCtrLib->count()) - 1), window.lock());
        EXPECT_EQ(main->stack->FindAppCtrl("TraderCreate"), -1);
    }
    const size_t fromTheFirst = requestsOfTheFirstCustomer();

    // What he is told, once: the end's own notice, and what became of what he had sent.
    std::vector<std::string> expected;
    if (c.end == End::Idle && tw) expected.push_back("提示信息|委托交易登录已超时|取消");
    if (c.end == End::Server) {
        expected.push_back(c.open == Open::Accounts ? "提示信息|交易会话已经结束，请重新登录。|取消|重新登录"
                                                    : "提示信息|交易会话已经结束，" + d.what + "没有执行。请重新登录后再试。|取消|重新登录");
    }
    ASSERT_EQ(words.size(), expected.size() + (c.open == Open::Awaited ? 1 : 0)) << testing::PrintToString(words);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(words[i], expected[i]);
    if (c.open == Open::Awaited) {
        EXPECT_TRUE(startsWith(words.back(), "提示信息|退出登录时" + requestNamed(d) + "还没有应答，结果未知，")) << words.back();
    }
    EXPECT_FALSE(engine.isTradeLogin());
    // The confirmation went with the session unanswered: nothing more of the function reached trade-sim (a
    // restarted one reads nothing sent in a session it forgot).
    EXPECT_EQ(requestsOf(d.function).size(), sent);
    EXPECT_FALSE(WTConfirmedRequests::session().open({d.function}));
    if (quick) {
        EXPECT_EQ(quick->contentViewCtrl(), nullptr);  // the popover leaves with the session
        EXPECT_FALSE(popover->isPopoverVisible());
    }
    expectNothingOfTheFirstCustomerShows();

    if (c.end == End::NextCustomer) {
        const sim::trade::AccountBook& accounts = server.book();
        ASSERT_EQ("", testsupport::loginCustomer(engine, accounts.phones[2], accounts.customers[2]));
        engine.observer->attachObserver(heard);
        seen = heard->c.size();
        if (c.open == Open::Awaited) server.releaseHeld();  // the first customer's late answer reaches no one
        settle();
        EXPECT_EQ(toldNow(d), std::vector<std::string>{});
        expectNothingOfTheFirstCustomerShows();
        // The next customer's own order of the function goes in his own session.
        if (c.page == std::string("StockOrder") || c.page == std::string("QuickOrder")) {
            tw.reset();
            ui::ViewController* next = enter(d);
            if (c.page == std::string("StockOrder")) {
                EXPECT_NE(tw, window.lock());  // his own trade window
            }
            ASSERT_NE(next, nullptr);
            d.fill(*next);
            confirm(d, *next);
            ASSERT_TRUE(waitFor([&] { return requestsOf(d.function).size() == sent + 1; }));
            const std::string order = requestsOf(d.function).back();
            EXPECT_EQ(tagValue(order, "1016"), accounts.customers[2].capitalAccount);
            EXPECT_EQ(tagValue(order, "1030"), accounts.customers[2].tradePassword);
            for (const std::string& his : firstCustomer()) EXPECT_EQ(order.find(his), std::string::npos) << his;
            waitForReply(d.function);
            toldNow(d);
        }
    }
    EXPECT_EQ(requestsOfTheFirstCustomer(), fromTheFirst);  // nothing of his after the end
    if (c.open == Open::Awaited) server.releaseHeld();
    settle();
    EXPECT_EQ(toldNow(d), std::vector<std::string>{});  // told once
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SessionEnds,
    testing::ValuesIn([] {
        std::vector<Case> cases;
        const char* pages[] = {"StockOrder", "QuickOrder", "FundsFlit", "FundPurchase", "RiskQuestionnaire"};
        for (End e : {End::Background, End::Idle, End::Server, End::NextCustomer})
            for (const char* p : pages) cases.push_back({e, Open::Confirmation, p});
        for (End e : {End::Background, End::Idle, End::Exit, End::NextCustomer})
            for (const char* p : pages)
                if (e != End::Exit || std::string(p) != "QuickOrder") cases.push_back({e, Open::Awaited, p});
        for (End e : {End::Background, End::Idle, End::Server, End::NextCustomer})
            cases.push_back({e, Open::Accounts, "QuickOrder"});
        for (End e : {End::Background, End::Idle, End::NextCustomer})
            for (const char* p : {"StockOrder", "FundsFlit"}) cases.push_back({e, Open::Covered, p});
        return cases;
    }()),
    caseName);

// The outcome of what the customer confirmed is his to read, however his session ends: on screen as it ends, or
// come while the end's question is up ("退出委托交易？", "更换登录账号？") and waiting behind it, he reads it once
// after the end, in his page's words, before anyone can log in, its success as its refusal. Its button then only
// closes it: a cancel's result asks for no grid, a transfer's for no balance, the trading password's opens no
// login, nothing reaches trade-sim. When trade-sim ends the session (restarted) under the outcome, he reads the
// outcome, then the offer of the login, and takes it. An answer his page tells as a question or a page (the fund's
// risk warning, which sends nothing unless he says yes; the risk result's level page) goes with the session, and he
// reads in its place the words that tell it apart from its page (that nothing was placed, and why; that the result
// was taken); told the warning as trade-sim ends the session, he says yes to it and reads that nothing was done.
enum class OutcomeEnd {
    Background,     // the outcome on screen, the application leaves the front and comes back
    Idle,           // the outcome on screen, the idle count runs out
    Exit,           // 退出 asked, the outcome comes behind the question, "确定"
    ChangeAccount,  // 选择账号 asked, the outcome comes behind the question, "确定"
    Server,         // the outcome on screen, trade-sim restarted: what is asked after it is read is refused
};

struct OutcomeCase {
    OutcomeEnd end;
    const char* page;
    bool refused = false;  // trade-sim refuses the request: the refusal is the outcome
};

// What trade-sim says of a refused request, its outcome then.
const std::string kRefusedWords = "暂停受理";

std::string outcomeCaseName(const testing::TestParamInfo<OutcomeCase>& info) {
    static const char* ends[] = {"Background", "Idle", "Exit", "ChangeAccount", "Server"};
    return std::string(ends[int(info.param.end)]) + "_" + info.param.page + (info.param.refused ? "_Refused" : "");
}

class OutcomesOutliveTheSession : public EndsTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(OutcomesOutliveTheSession, TheCustomerReadsHisOutcomeOnceAfterTheEndAndItsButtonOnlyClosesIt) {
    const OutcomeCase c = GetParam();
    const Driver& d = driverNamed(c.page);
    if (d.prepare) d.prepare();
    ui::ViewController* page = enter(d);
    ASSERT_NE(page, nullptr);
    if (d.fill) d.fill(*page);
    holdAnswer(d.function);
    if (c.refused) server.refuse(d.function, -990, kRefusedWords, 1);
    confirm(d, *page);
    waitUntilHeld();
    // His outcome as his page tells it: its success, or trade-sim's words of its refusal.
    auto isHisOutcome = [&](const std::string& text) {
        return c.refused ? text.find(kRefusedWords) != std::string::npos : startsWith(text, d.answered);
    };
    // ... and as he reads it after the end: its page's words, or those in place of a question or page.
    const bool inPlace = d.answerGoesWithTheSession && !c.refused;
    auto isReadAfterTheEnd = [&](const std::string& text) {
        return inPlace ? text == d.answeredApart : isHisOutcome(text);
    };
    const bool behind = c.end == OutcomeEnd::Exit || c.end == OutcomeEnd::ChangeAccount;
    const std::string question = c.end == OutcomeEnd::Exit ? "退出委托交易？" : "更换登录账号？";
    if (behind) {
        post(c.end == OutcomeEnd::Exit ? "Logout" : "ChangeAccount");
        ASSERT_EQ(alertText(), "提示消息|" + question + "|取消|确定");
    }
    server.releaseHeld();
    waitForReply(d.function);
    // What the page asks as its outcome comes (the grid, the balance, the risk level) is answered before the end.
    ASSERT_TRUE(waitFor([&] { return engine.openRequests() == 0; }));
    pumpAll();
    if (behind) {
        ASSERT_EQ(alertText(), "提示消息|" + question + "|取消|确定");
    } else {
        ASSERT_TRUE(isHisOutcome(alertText())) << alertText();
    }
    size_t asked = server.requests().size();
    const size_t booked = d.book ? d.book() : 0;
    const size_t logins = std::count(main->log.begin(), main->log.end(), "CreateTraderView");
    switch (c.end) {
        case OutcomeEnd::Background: awayAndBack(); break;
        case OutcomeEnd::Idle: engine.timeout(); break;
        case OutcomeEnd::Exit: answer(1); break;
        case OutcomeEnd::ChangeAccount: answer(1); break;
        case OutcomeEnd::Server: {
            server.restart();
            // Read before trade-sim's end is known; a question he says yes to.
            const std::string outcome = answer(inPlace ? 1 : 0);
            ASSERT_TRUE(isHisOutcome(outcome)) << outcome;
            // What the page asks as its outcome is read, else his capital he goes on to, is refused.
            ASSERT_TRUE(waitFor([&] { return engine.openRequests() == 0; }));
            pumpAll();
            if (alertText().find("|重新登录") == std::string::npos) post("Capital");
            ASSERT_TRUE(waitFor([] { return alertText().find("|重新登录") != std::string::npos; })) << alertText();
            ASSERT_EQ(answer(1), inPlace ? "提示信息|交易会话已经结束，" + d.what + "没有执行。请重新登录后再试。|取消|重新登录"
                                         : "提示信息|交易会话已经结束，请重新登录。|取消|重新登录");
            asked = server.requests().size();
            break;
        }
    }
    advance(0.6);
    EXPECT_FALSE(engine.isTradeLogin());
    const size_t loginsAtEnd = std::count(main->log.begin(), main->log.end(), "CreateTraderView");
    EXPECT_EQ(loginsAtEnd, logins + (c.end == OutcomeEnd::ChangeAccount ? 1 : 0));

    const std::vector<std::string> words = told();
    const size_t toldAfter = c.end == OutcomeEnd::Idle ? 2 : c.end == OutcomeEnd::Server ? 0 : 1;
    ASSERT_EQ(words.size(), toldAfter) << testing::PrintToString(words);
    if (c.end == OutcomeEnd::Idle) {
        // The words left in place of a question on screen stand where it stood: before the idle notice shown after it.
        EXPECT_TRUE(isReadAfterTheEnd(words[0])) << testing::PrintToString(words);
        EXPECT_EQ(words[1], "提示信息|委托交易登录已超时|取消");
    } else if (toldAfter > 0) {
        EXPECT_TRUE(isReadAfterTheEnd(words[0])) << words[0];
    }
    settle();
    EXPECT_EQ(told(), std::vector<std::string>{});  // once
    EXPECT_EQ(server.requests().size(), asked);
    if (d.book) {
        EXPECT_EQ(d.book(), booked);
    }
    EXPECT_EQ(std::count(main->log.begin(), main->log.end(), "CreateTraderView"), long(loginsAtEnd));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, OutcomesOutliveTheSession,
    testing::ValuesIn([] {
        std::vector<OutcomeCase> cases;
        const char* inWindow[] = {"StockOrder",   "BankTransfer", "FundPurchase", "FundDividend",    "ExchangeFund",
                                  "FundsCollect", "FundsFlit",    "FundPassword", "AccountPassword", "StockCancel",
                                  "FundCancel",   "FundAccountOpening", "ConversionPastTheWarning"};
        for (const char* p : inWindow) cases.push_back({OutcomeEnd::Background, p});
        for (const char* p : {"QuickOrder", "FundMerge"}) cases.push_back({OutcomeEnd::Background, p});
        for (const char* p : inWindow) cases.push_back({OutcomeEnd::Exit, p});
        for (const char* p : {"StockOrder", "FundsFlit", "StockCancel", "AccountPassword"})
            cases.push_back({OutcomeEnd::Idle, p});
        for (const char* p : {"StockOrder", "BankTransfer", "FundPassword"}) cases.push_back({OutcomeEnd::ChangeAccount, p});
        // The broker's risk warning, a question, by every end; the risk result's level page behind the ends' questions.
        for (OutcomeEnd e : {OutcomeEnd::Background, OutcomeEnd::Idle, OutcomeEnd::Exit, OutcomeEnd::ChangeAccount,
                             OutcomeEnd::Server})
            for (const char* p : {"RiskyPurchase", "FundConversion"}) cases.push_back({e, p});
        // ... worded otherwise by the broker.
        cases.push_back({OutcomeEnd::Idle, "RiskyPurchaseWordedOtherwise"});
        for (OutcomeEnd e : {OutcomeEnd::Exit, OutcomeEnd::ChangeAccount}) cases.push_back({e, "RiskAssessment"});
        // Refused: the refusal is his outcome (the risk result's too, whose success his page shows as a page).
        const char* refusing[] = {"StockOrder", "BankTransfer", "FundPurchase", "FundsFlit",     "FundPassword",
                                  "StockCancel", "FundCancel",  "AccountPassword", "RiskAssessment", "FundConversion"};
        for (const char* p : refusing) cases.push_back({OutcomeEnd::Exit, p, true});
        for (const char* p : {"StockOrder", "FundCancel", "AccountPassword", "RiskAssessment"})
            cases.push_back({OutcomeEnd::Background, p, true});
        cases.push_back({OutcomeEnd::Idle, "BankTransfer", true});
        cases.push_back({OutcomeEnd::ChangeAccount, "FundsFlit", true});
        for (const char* p : {"StockOrder", "StockCancel", "BankTransfer", "FundsFlit", "FundPurchase"})
            cases.push_back({OutcomeEnd::Server, p});
        return cases;
    }()),
    outcomeCaseName);

// What a query answers goes with the session: his bank balance, on screen as his session ends or waiting behind
// another alert of his page, is taken down unread when the application leaves the front and at the idle logout,
// for whoever picks the tablet up next. Only what answers a request he confirmed stays.
class QueryAlertsGo : public EndsTest, public testing::WithParamInterface<std::pair<End, bool>> {};

TEST_P(QueryAlertsGo, HisFiguresOnScreenOrWaitingGoWithTheSession) {
    const auto [end, behind] = GetParam();
    openWindow();
    post("BankBalance");
    waitForReply(11130);
    auto* page = dynamic_cast<WTBankTransferViewController*>(tw->currentViewCtrl());
    ASSERT_NE(page, nullptr);
    retype(page->bankPasswordField(), "333333");
    if (behind) holdAnswer(11126);
    press(page->submitButton());
    const std::string refusal = "提示信息|银行密码必须要填写。|取消", balance = "提示信息|50000.00|取消";
    if (behind) {
        waitUntilHeld();
        retype(page->bankPasswordField(), "");
        press(page->submitButton());
        ASSERT_EQ(alertText(), refusal);
        server.releaseHeld();
    }
    waitForReply(11126);
    pumpAll();
    EXPECT_EQ(alertText(), behind ? refusal : balance);
    EXPECT_EQ(ui::AlertView::queuedCount(), behind ? 1u : 0u);
    if (end == End::Idle) engine.timeout();
    else awayAndBack();
    advance(0.6);
    EXPECT_FALSE(engine.isTradeLogin());
    EXPECT_EQ(told(), end == End::Idle ? std::vector<std::string>{"提示信息|委托交易登录已超时|取消"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Ends, QueryAlertsGo,
                         testing::Values(std::pair{End::Background, false}, std::pair{End::Background, true},
                                         std::pair{End::Idle, false}, std::pair{End::Idle, true}),
                         [](const testing::TestParamInfo<std::pair<End, bool>>& info) {
                             return std::string(info.param.first == End::Idle ? "Idle" : "Background") +
                                    (info.param.second ? "_Behind" : "_OnScreen");
                         });

// The pages that show a customer's data, opened by the next customer, first while trade-sim holds every answer,
// then with the answers: nothing of the first customer's shows on any, who had opened each of them in his session
// (the quick order popover too, and the risk page with his level and score).
class NextCustomerPages : public EndsTest {};

TEST_F(NextCustomerPages, ShowNothingOfTheFirstBeforeOrAfterTheirAnswers) {
    const char* pages[] = {"Capital",         "Entrust",          "Bargain",        "Withdrawals",  "EntrustBuy",
                           "EntrustSell",     "TransferB2T",      "FundsAccountInfo", "FundsFlit", "FundsCollect",
                           "FundHoldingTable", "FundEntrustTable", "FundAtone",     "FundDividend", "FundTransfer",
                           "FundCancelTable", "FundOpenTable",    "FundRiskInfo",   "IFundAtone"};
    const sim::trade::AccountBook& accounts = server.book();
    size_t second = 0;
    for (size_t i = 2; i < accounts.customers.size() && !second; ++i)
        if (!accounts.customers[i].riskAssessed && accounts.customers[i].mobileEntrust) second = i;
    ASSERT_NE(second, 0u) << "the book has no customer without a risk assessment";
    const sim::trade::Phone* phone = nullptr;
    for (const auto& p : accounts.phones)
        if (p.customer == second) phone = &p;
    ASSERT_NE(phone, nullptr);

    // The first customer (risk level 3, score 45 on record) opens each page and reads what it shows.
    openWindow();
    for (const char* name : pages) {
        post(name);
        settle();
        while (ui::AlertView::current()) answerAlert(0);
    }
    openQuick();
    settle();
    ASSERT_EQ(engine.JJVALUE, "45");
    awayAndBack();
    EXPECT_EQ(quick->contentViewCtrl(), nullptr);

    ASSERT_EQ("", testsupport::loginCustomer(engine, *phone, accounts.customers[second]));
    engine.observer->attachObserver(heard);
    seen = heard->c.size();
    tw.reset();
    openWindow();
    settle();
    // Each page while its queries are held, then with their answers: his own figures, never the first's.
    auto expectNothingOfTheFirst = [&](const std::string& where) {
        expectNothingOfTheFirstCustomerShows(where);
        for (const std::string& t : textsOnScreen())
            EXPECT_EQ(t.find("当前风险评价得分：45"), std::string::npos) << where << ": " << t;
    };
    auto heldThenAnswered = [&](const std::string& where, const std::function<void()>& open) {
        server.setFaults({{.kind = sim::TradeFaultKind::HoldAside}});
        open();
        expectNothingOfTheFirst(where + ", its queries held");
        server.clearFaults();
        server.releaseHeld();
        settle();
        expectNothingOfTheFirst(where + ", answered");
        while (ui::AlertView::current()) answerAlert(0);
    };
    for (const char* name : pages) heldThenAnswered(name, [&] { post(name); });
    heldThenAnswered("the quick order popover", [&] { openQuick(); });
}

}  // namespace
