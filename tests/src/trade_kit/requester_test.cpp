// The trade page kit's requester, confirmation and confirmed step against a fake engine port that completes
// each request with the outcome a test gives it: steps one at a time, outcomes to the request that asked,
// the spinner, the words of a refusal, of a time-out, of a link lost and of a request not sent, outcomes of
// confirmed requests told after their page closed or went off screen and came back, the customer's logout,
// and the session's end.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../ui/main_frame_stub.h"
#include "foundation/notification_center.h"
#include "foundation/paths.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTConfigLoader.h"
#include "trade_kit/WTConfirmation.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTConfirmedStep.h"
#include "trade_kit/WTListSupport.h"
#include "trade_kit/WTListView.h"
#include "trade_kit/WTPageProtocols.h"
#include "trade_kit/WTTexts.h"
#include "toolkit/global.h"
#include "tw_fixture.h"
#include "ui/POPCtrlB.h"
#include "ui/QELMainCtrlProtocol.h"
#include "uikit/activity_indicator.h"
#include "uikit/button.h"

namespace {

using twtest::cat;
using K = WTOutcome::Kind;

// The engine as the kit sees it: each accepted request waits here until the test completes it, as the
// engine pairs: the oldest open request of the function.
// A request of the function, as an operation makes it (the fake takes any; the engine would read its function).
WTRequestText textOf(int function) {
    return WTRequestText::encrypted(wtRequestText(function, WTHeadForm::C, "", {}), kWTRequestBuffer);
}

struct FakePort : WTTradePort {
    struct Open {
        int function;
        WTCompletion done;
    };
    std::deque<Open> open;
    int sending = 0;   // the function of the request being sent
    uint64_t heard = 0;  // packets the server sent so far
    bool loggedInNow = true;  // a customer is logged in
    uint64_t number = 1;  // ... in his session of that number (another customer's login is another number)
    uint64_t ids = 0;
    std::vector<uint64_t> givenUp;
    std::vector<bool> confirmed;  // of each request accepted, in order
    std::vector<double> timeouts;  // of each request accepted, in order
    WTCalled call(WTCompletion done, const WTMakeRequest& send, const WTConfirmedFunctions* isConfirmed,
                  double timeout) override {
        if (!send()) return {};
        open.push_back({sending, std::move(done)});
        confirmed.push_back(isConfirmed != nullptr);
        timeouts.push_back(timeout);
        return {++ids, sending};
    }
    bool giveUp(uint64_t id) override {
        givenUp.push_back(id);
        return false;
    }
    uint64_t packetsHeard() const override { return heard; }
    bool loggedIn() const override { return loggedInNow; }
    uint64_t session() const override { return loggedInNow ? number : 0; }
    // Completes the oldest open request of the function.
    void complete(int function, WTOutcome o) {
        for (auto it = open.begin(); it != open.end(); ++it) {
            if (it->function != function) continue;
            WTCompletion done = std::move(it->done);
            open.erase(it);
            o.function = function;
            done(o);
            return;
        }
        ADD_FAILURE() << "no open request of " << function;
    }
    void reply(int function, std::vector<std::pair<int, std::string>> fields = {}) {
        WTOutcome o;
        o.kind = K::Reply;
        o.fields = std::move(fields);
        complete(function, o);
    }
    void refuse(int function, std::string words, bool sessionEnded = false) {
        WTOutcome o;
        o.kind = K::Refusal;
        o.words = std::move(words);
        o.sessionEnded = sessionEnded;
        complete(function, o);
    }
    void fail(int function, K kind, std::string words = "与交易服务器的连接已中断", bool loggedOut = false) {
        WTOutcome o;
        o.kind = kind;
        o.words = std::move(words);
        o.loggedOut = loggedOut;
        complete(function, o);
    }
};

class Requester : public twtest::TwTest {
protected:
    FakePort port;
    std::vector<std::string> log;  // what went out and what came back, in order

    // Each test is a session of its own: what an earlier one's time-outs counted towards the session-ended
    // dialog ends with its session, as a logout ends it.
    void SetUp() override {
        TwTest::SetUp();
        ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, nullptr);
    }

    // A request of `function` that logs its send and its outcomes.
    WTRequest request(int function, bool refusedAtOnce = false) {
        WTRequest r;
        r.send = [this, function, refusedAtOnce] {
            if (refusedAtOnce) return WTRequestText::encrypted("", kWTRequestBuffer);  // as an operation makes one it refused
            port.sending = function;
            log.push_back(cat("sent ", std::to_string(function)));
            return textOf(function);
        };
        r.onReply = [this, function](const WTOutcome& o) {
            log.push_back(cat("reply ", std::to_string(function), o.value(1042).empty() ? "" : " " + o.value(1042)));
        };
        r.onRefusal = [this, function](const WTOutcome&) { log.push_back(cat("refused ", std::to_string(function))); };
        r.onNoAnswer = [this, function] { log.push_back(cat("no answer ", std::to_string(function))); };
        return r;
    }
    // What a test's confirmed request of the function is: named `what`, its result shown in "当日委托", its
    // success told with its contract number.
    static WTConfirmedKind kind(int function, std::string what) {
        return {.functions = {function},
                .what = std::move(what),
                .lookIn = "当日委托",
                .successWords = [](const WTOutcome& o) { return "委托成功，合同号：" + o.value(1042); }};
    }
    // A confirmed request of the function sent from the page as its step sends it once the customer said "确定"
    // (a form without a confirmation of its own); false when the step refused it.
    bool confirmed(WTPageRequester& trade, int function, std::string what, bool refusedAtOnce = false) {
        steps.push_back(std::make_unique<WTConfirmedStep<int>>(trade, kind(function, what),
                                                               [this, function, refusedAtOnce](int) { return request(function, refusedAtOnce); }));
        return steps.back()->sendAsConfirmed(what, 0);
    }
    static std::optional<std::string> unknown(int function) { return WTConfirmedRequests::session().unknown({function}); }
    // A confirmed request of the tests' functions waits for its turn or its answer.
    static bool confirmedOpen() { return WTConfirmedRequests::session().open({11106, 11116, 11122}); }
    // The steps confirmed() made: they outlive their pages, as nothing of theirs is called after.
    std::vector<std::unique_ptr<WTConfirmedStep<int>>> steps;
    std::vector<std::string> take() { return std::exchange(log, {}); }
    void timeOut() { advance(WTPageRequester::replyTimeout + 0.5); }
};

TEST_F(Requester, StepsRunOneAtATimeAQueryStepTakesTheNewestArgumentAConfirmedOneIsNeverReplaced) {
    WTPageRequester trade(port);
    WTStep lookUp = trade.defineStep("requestQueueGetStockInfo:", [&](const std::optional<ns::Value>& code) {
        log.push_back("look up " + code->stringValue());
        trade.ask(request(11102));
    });
    WTStep maximum = trade.defineStep("requestQueueGetMaxQuantity", [&](const std::optional<ns::Value>&) {
        trade.ask(request(11110));
    });
    trade.appear();

    trade.addStep(lookUp, ns::Value("1"));  // runs at once
    trade.addStep(maximum);
    trade.addStep(lookUp, ns::Value("2"));  // waits behind the running one
    trade.addStep(lookUp, ns::Value("3"));  // replaces the waiting one
    confirmed(trade, 11116, "委托");
    confirmed(trade, 11122, "转账");  // a confirmed one never replaces another
    EXPECT_EQ(take(), (std::vector<std::string>{"look up 1", "sent 11102"}));
    EXPECT_TRUE(trade.busy());
    EXPECT_TRUE(confirmedOpen());

    port.reply(11102);
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11102", "sent 11110"}));
    port.reply(11110);
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11110", "look up 3", "sent 11102"}));
    port.reply(11102);
    // A request in its turn holds up nothing after it: both go.
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11102", "sent 11116", "sent 11122"}));
    EXPECT_TRUE(confirmedOpen());
    trade.addStep(lookUp, ns::Value("4"));
    EXPECT_EQ(take(), (std::vector<std::string>{"look up 4", "sent 11102"}));
    port.reply(11116, {{1042, "A1"}});
    port.reply(11122, {{1042, "B2"}});
    port.reply(11102);
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11116 A1", "reply 11122 B2", "reply 11102"}));
    EXPECT_FALSE(trade.busy());
    EXPECT_FALSE(confirmedOpen());
    // The engine was told which ones the customer confirmed, and how long each is awaited.
    EXPECT_EQ(port.confirmed, (std::vector<bool>{false, false, false, true, true, false}));
    EXPECT_EQ(port.timeouts, std::vector<double>(6, WTPageRequester::replyTimeout));

    // A handle of another requester is not this page's step: nothing is queued.
    WTPageRequester other(port);
    WTStep foreign = other.defineStep("requestQueueSubmitTrade", [&](const std::optional<ns::Value>&) { log.push_back("ran"); });
    EXPECT_FALSE(trade.addStep(foreign));
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(trade.busy());
}

TEST_F(Requester, EachOutcomeGoesToTheRequestThatAskedAndARefusalShowsTheServersWords) {
    WTPageRequester trade(port);
    auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::WhiteLarge);
    trade.setSpinner(spinner);
    trade.appear();

    trade.ask(request(11116));
    trade.ask(request(11116));
    EXPECT_TRUE(spinner->isAnimating());
    port.reply(11116, {{1042, "A1"}});
    port.reply(11116, {{1042, "B2"}});
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11116", "sent 11116", "reply 11116 A1", "reply 11116 B2"}));
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_EQ(alertText(), "");

    trade.ask(request(11116));
    take();
    port.refuse(11116, "资金不足");
    EXPECT_EQ(take(), (std::vector<std::string>{"refused 11116"}));
    EXPECT_EQ(alertText(), "提示信息|资金不足|返回");
    EXPECT_FALSE(trade.busy());
}

// A trade page's plain alerts are the session's: the end of a session takes them down, on screen or waiting their
// turn, without telling their delegates (a dismissal that would send sends nothing); a logout with no one logged
// in leaves them.
TEST_F(Requester, APagesAlertsGoWithTheSessionAndOnlyWithIt) {
    struct Answers : ns::Object, ui::AlertViewDelegate {
        int told = 0;
        void alertViewDidDismissWithButtonIndex(ui::AlertView&, int) override { ++told; }
    };
    auto d = std::make_shared<Answers>();
    auto noSession = ns::Dictionary::create();
    noSession->setObject(kWTSessionEnded, ns::Value(false));
    WTShowAlert("提示信息", "资金余额：100.00", "返回", ns::Weak<ui::AlertViewDelegate>(d));
    WTShowAlert("基金风险承受能力测评", "得分：45", "取消", "接受", ns::Weak<ui::AlertViewDelegate>(d));
    ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, nullptr, noSession);
    EXPECT_EQ(alertText(), "提示信息|资金余额：100.00|返回");
    ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, nullptr);
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(ui::AlertView::queuedCount(), 0u);
    EXPECT_EQ(d->told, 0);
}

// The outcome of a request the customer confirmed is his to read, whoever tells it and whatever ends meanwhile: the
// alert its page shows from the request's handler (here with the page as its delegate, as a cancel grid asks
// again when its result is read), on screen or waiting behind another, stays through the session's end, and from
// then on its button only closes it. A plain alert the page shows apart from an outcome still goes.
TEST_F(Requester, AConfirmedRequestsOutcomeStaysThroughTheSessionsEndAndItsButtonThenOnlyClosesIt) {
    struct Answers : ns::Object, ui::AlertViewDelegate {
        int told = 0;
        void alertViewClickedButtonAtIndex(ui::AlertView&, int) override { ++told; }
    };
    auto page = std::make_shared<Answers>();
    for (bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "behind another alert" : "on screen");
        WTPageRequester trade(port);
        trade.appear();
        steps.push_back(std::make_unique<WTConfirmedStep<int>>(trade, kind(11116, "委托"), [&](int) {
            WTRequest r = request(11116);
            r.onReply = [&](const WTOutcome& o) {
                WTShowAlert("提示信息", "委托成功，合同号：" + o.value(1042), "返回", ns::Weak<ui::AlertViewDelegate>(page));
            };
            return r;
        }));
        ASSERT_TRUE(steps.back()->sendAsConfirmed("委托", 0));
        if (behind) WTShowAlert("提示消息", "退出委托交易？", "取消", "确定", {});
        port.reply(11116, {{1042, "C7"}});
        ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, nullptr);
        port.loggedInNow = false;
        EXPECT_EQ(alertText(), "提示信息|委托成功，合同号：C7|返回");  // the question went with the session
        answerAlert(0);
        EXPECT_EQ(page->told, 0);
        EXPECT_EQ(alertText(), "");
        port.loggedInNow = true;
        ++port.number;
    }
    WTShowAlert("提示信息", "资金余额：100.00", "返回");
    ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, nullptr);
    EXPECT_EQ(alertText(), "");
}

// What a confirmed request's handlers show otherwise than in words, a question (the fund's risk warning, which sends
// nothing until he says yes) or a page opened behind the alerts up (the risk result's level page), is that request's
// answer too, and goes with the session: taken by its end unanswered, or before the alerts in front of the page
// were closed, it leaves in its place the words that tell the answer apart from its page, once, with the page's
// button, kept through the end. Answered, or the page come in sight, it leaves nothing; nor when the handler showed
// words of the answer as well.
TEST_F(Requester, AnAnswerToldAsAQuestionOrAPageLeavesItsWordsWhenTheSessionTakesIt) {
    const std::string warning = "风险提示:基金的风险等级(4)高于您的风险承受能力,是否继续?";
    const std::string question = "提示信息|" + warning + "|取消|确定", inPlace = "提示信息|委托没有提交，须先确认风险：" + warning + "|返回";
    struct Case {
        const char* name;
        bool page;   // the answer opens a page (else it asks a question)
        bool words;  // the handler shows words of the answer as well
        bool ends;   // the session ends with "退出委托交易？" up in front (else he answers it "取消")
        std::vector<std::string> read;  // what he reads after that
    } cases[] = {
        {"a question answered", false, false, false, {question}},
        {"a question taken", false, false, true, {inPlace}},
        {"a question taken, words shown", false, true, true, {"提示信息|已收到|返回"}},
        {"a page seen", true, false, false, {}},
        {"a page taken", true, false, true, {inPlace}},
        {"a page taken, words shown", true, true, true, {"提示信息|已收到|返回"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WTPageRequester trade(port);
        trade.appear();
        WTConfirmedKind k = kind(11900, "委托");
        k.successWords = [](const WTOutcome& o) { return "委托没有提交，须先确认风险：" + o.value(1208); };
        int yes = 0;
        ns::Ref<ui::AlertView> asked;  // kept as a page keeps its question
        WTConfirmedStep<int> order(trade, k, [&](int) {
            WTRequest r = request(11900);
            r.onReply = [&](const WTOutcome& o) {
                if (c.words) WTShowAlert("提示信息", "已收到", "返回");
                if (!c.page) {
                    asked = WTConfirmAlert::show("提示信息", o.value(1208), "取消", "确定", [&] { ++yes; });
                    return;
                }
                auto info = ns::Dictionary::create();
                info->setObject(kWTPageName, "FundRiskInfo");
                ns::NotificationCenter::Default().post(WTLoadSpecifiedPageNotification, nullptr, info);
            };
            return r;
        });
        ASSERT_TRUE(order.sendAsConfirmed("委托", 0));
        WTShowAlert("提示消息", "退出委托交易？", "取消", "确定", {});
        port.reply(11900, {{1208, warning}});
        if (c.ends) {
            ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, nullptr);
            port.loggedInNow = false;
        } else {
            EXPECT_EQ(alertText(), "提示消息|退出委托交易？|取消|确定");
            answerAlert(0);
        }
        std::vector<std::string> read;
        for (int i = 0; i < 5 && !alertText().empty(); ++i) {
            read.push_back(alertText());
            answerAlert(0);
        }
        EXPECT_EQ(read, c.read);
        ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, nullptr);
        EXPECT_EQ(alertText(), "");  // once
        EXPECT_EQ(yes, 0);
        port.loggedInNow = true;
        ++port.number;
        take();
    }
}

// Two answers the customer's session ends on: the words left in place of one's question or page stand where it
// stood among the alerts waiting, so that he reads his answers in the order they came.
TEST_F(Requester, TwoAnswersAtOneEndAreReadInTheOrderTheyCame) {
    const std::string inPlace = "提示信息|委托没有提交，须先确认风险。|返回", placed = "提示信息|委托成功，合同号：C7|返回";
    struct Case {
        const char* name;
        bool page;      // the fund order's answer opens a page (else it asks a question)
        bool itsFirst;  // ... and comes before the stock order's, told in words
    } cases[] = {
        {"a question, then words", false, true},
        {"words, then a question", false, false},
        {"a page, then words", true, true},
        {"words, then a page", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WTPageRequester trade(port);
        trade.appear();
        WTConfirmedKind risky = kind(11900, "委托");
        risky.successWords = [](const WTOutcome&) { return std::string("委托没有提交，须先确认风险。"); };
        ns::Ref<ui::AlertView> asked;  // kept as a page keeps its question
        WTConfirmedStep<int> fund(trade, risky, [&](int) {
            WTRequest r = request(11900);
            r.onReply = [&](const WTOutcome&) {
                if (!c.page) {
                    asked = WTConfirmAlert::show("提示信息", "风险等级高于您的风险承受能力,是否继续?", "取消", "确定", [] {});
                    return;
                }
                auto info = ns::Dictionary::create();
                info->setObject(kWTPageName, "FundRiskInfo");
                ns::NotificationCenter::Default().post(WTLoadSpecifiedPageNotification, nullptr, info);
            };
            return r;
        });
        WTConfirmedStep<int> stock(trade, kind(11116, "委托"), [&](int) {
            WTRequest r = request(11116);
            r.onReply = [](const WTOutcome& o) { WTShowAlert("提示信息", "委托成功，合同号：" + o.value(1042), "返回"); };
            return r;
        });
        ASSERT_TRUE(fund.sendAsConfirmed("委托", 0));
        ASSERT_TRUE(stock.sendAsConfirmed("委托", 0));
        WTShowAlert("提示消息", "退出委托交易？", "取消", "确定", {});  // the end's question, in front of both
        if (c.itsFirst) port.reply(11900);
        port.reply(11116, {{1042, "C7"}});
        if (!c.itsFirst) port.reply(11900);
        ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, nullptr);
        port.loggedInNow = false;
        std::vector<std::string> read;
        for (int i = 0; i < 5 && !alertText().empty(); ++i) {
            read.push_back(alertText());
            answerAlert(0);
        }
        const std::vector<std::string> inTheirOrder = c.itsFirst ? std::vector<std::string>{inPlace, placed}
                                                                 : std::vector<std::string>{placed, inPlace};
        EXPECT_EQ(read, inTheirOrder);
        port.loggedInNow = true;
        ++port.number;
        take();
    }
}

// A success whose reading does something (the trading password's ends the session) does it when the customer reads
// it told apart from its page, late or not, with its page's success button; once his session ended first, reading it
// does nothing. A refusal is no success: it reads with the kit's own button (确定), neither the success's nor the
// page's, and reading it does nothing.
TEST_F(Requester, ASuccessToldApartFromItsPageDoesWhatItsReadingDoesUnlessTheSessionEndedFirst) {
    int read = 0;
    WTConfirmedKind k = kind(11106, "交易密码修改");
    k.successWords = [](const WTOutcome&) { return std::string("交易密码修改成功"); };
    k.successRead = [&read] { ++read; };
    struct Case {
        const char* name;
        bool late, endsFirst;
        const char* words;
        int read;
        bool refused = false;  // its refusal, which does nothing when read
        // The trading password's buttons: its page's alerts' and its success's.
        const char* pageButton = "返回";
        const char* successButton = "确定";
    } cases[] = {
        {"read", false, false, "提示信息|交易密码修改成功|确定", 1},
        {"read late", true, false, "提示信息|此前结果未知的交易密码修改有了结果：交易密码修改成功|确定", 1},
        {"the session ended first", false, true, "提示信息|交易密码修改成功|确定", 0},
        {"refused", false, false, "提示信息|交易密码修改没有成功：原密码错误|确定", 0, true},
        {"refused late", true, false, "提示信息|此前结果未知的交易密码修改有了结果：交易密码修改没有成功：原密码错误|确定", 0, true},
        // A page whose buttons are neither the kit's nor each other's.
        {"read, buttons of its own", false, false, "提示信息|交易密码修改成功|返回", 1, false, "取消", "返回"},
        {"read late, buttons of its own", true, false, "提示信息|此前结果未知的交易密码修改有了结果：交易密码修改成功|返回", 1,
         false, "取消", "返回"},
        {"refused, buttons of its own", false, false, "提示信息|交易密码修改没有成功：原密码错误|确定", 0, true, "取消", "返回"},
        {"refused late, buttons of its own", true, false,
         "提示信息|此前结果未知的交易密码修改有了结果：交易密码修改没有成功：原密码错误|确定", 0, true, "取消", "返回"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        read = 0;
        k.successButton = c.successButton;
        {
            WTPageRequester trade(port);
            trade.setAlertButton(c.pageButton);
            trade.appear();
            WTConfirmedStep<int> change(trade, k, [&](int) { return request(11106); });
            ASSERT_TRUE(change.sendAsConfirmed("交易密码修改", 0));
            if (c.late) {
                timeOut();
                answerAlert(0);
            }
        }
        if (c.refused) port.refuse(11106, "原密码错误");
        else port.reply(11106);
        ++port.heard;  // its answer: the server is alive, and the next time-out is not a second in a row
        if (c.endsFirst) ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, nullptr);
        EXPECT_EQ(alertText(), c.words);
        EXPECT_EQ(read, 0);  // not before it is read
        answerAlert(0);
        EXPECT_EQ(read, c.read);
        take();
    }
}

// "结果" once in the words of an unknown result, also of a request the customer's words name by its result: at its
// time-out, in the next confirmation, at its late answer, and at a logout before its answer.
TEST_F(Requester, AnUnknownResultSaysResultOnce) {
    EXPECT_EQ(WTUnknownResultWords("委托"), "委托结果未知");
    EXPECT_EQ(WTUnknownResultWords("测评结果"), "测评结果未知");
    WTPageRequester trade(port);
    trade.appear();
    WTConfirmedKind k = kind(12068, "测评结果");
    k.lookIn = "风险等级";
    k.successWords = [](const WTOutcome&) { return std::string("测评结果已提交。"); };
    WTConfirmedStep<int> result(trade, k, [&](int) { return request(12068); });
    ASSERT_TRUE(result.sendAsConfirmed("基金风险承受能力测评", 0));
    timeOut();
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，测评结果未知，请到“风险等级”查看。|返回");
    answerAlert(0);
    ASSERT_TRUE(result.sendAsConfirmed("基金风险承受能力测评", 0));
    EXPECT_EQ(alertText(), "基金风险承受能力测评|注意：上一笔测评结果未知，它可能已经生效。请先查看它的结果，以免重复。\n\n"
                           "仍要提交吗？|取消|确定");
    answerAlert(0);
    port.reply(12068);
    EXPECT_EQ(alertText(), "提示信息|此前结果未知的测评有了结果：测评结果已提交。|返回");
    answerAlert(0);
    ASSERT_TRUE(result.sendAsConfirmed("基金风险承受能力测评", 0));
    ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, nullptr);
    port.fail(12068, K::LinkLost, kWTUnansweredAtLogout, true);
    EXPECT_EQ(alertText(), "提示信息|退出登录时测评还没有应答，结果未知，请重新登录后到“风险等级”查看。|确定");
    answerAlert(0);
    take();
}

// A form without a confirmation of its own, an earlier result of its function unknown: "仍要提交吗？" answered
// "确定" after its page went sends nothing, and the customer reads that it was not sent.
TEST_F(Requester, TheUnknownResultsQuestionAnsweredAfterItsPageWentSaysNothingWasSent) {
    {
        WTPageRequester trade(port);
        trade.appear();
        confirmed(trade, 11122, "转账");
        timeOut();
        answerAlert(0);
    }
    ASSERT_EQ(unknown(11122), std::optional<std::string>("转账"));
    take();
    auto page = std::make_unique<WTPageRequester>(port);
    page->appear();
    auto transfer = std::make_unique<WTConfirmedStep<int>>(*page, kind(11122, "转账"), [&](int) { return request(11122); });
    ASSERT_TRUE(transfer->sendAsConfirmed("银行转证券", 0));
    EXPECT_NE(alertText().find("仍要提交吗？"), std::string::npos) << alertText();
    transfer.reset();
    page.reset();
    answerAlert(1);
    EXPECT_EQ(alertText(), "提示信息|页面已关闭，转账没有发出。|返回");
    answerAlert(0);
    EXPECT_TRUE(take().empty());
}

// A page's success words that begin with blanks (the order pages' "  委托请求提交成功。…"), told late: after
// "…有了结果：" they read without them.
TEST_F(Requester, ALateSuccessIsToldWithoutThePagesLeadingBlanks) {
    WTPageRequester trade(port);
    trade.appear();
    WTConfirmedKind k = kind(11116, "委托");
    k.successWords = [](const WTOutcome& o) { return "  委托请求提交成功。合同号为：" + o.value(1042); };
    WTConfirmedStep<int> order(trade, k, [&](int) { return request(11116); });
    ASSERT_TRUE(order.sendAsConfirmed("委托", 0));
    timeOut();
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，委托结果未知，请到“当日委托”查看。|返回");
    answerAlert(0);
    port.reply(11116, {{1042, "C9"}});
    EXPECT_EQ(alertText(), "提示信息|此前结果未知的委托有了结果：委托请求提交成功。合同号为：C9|返回");
    answerAlert(0);
}

// A request whose answer does not come in time: the customer is told, its step ends, and the answer, when it
// comes after all, is told too: a confirmed request's in words (its result is no longer unknown), a query's to
// the page (the figures as they are now).
TEST_F(Requester, ATimedOutRequestIsToldAndItsLateAnswerToo) {
    WTPageRequester trade(port);
    std::vector<std::string> page;
    trade.setOutageHandlers([&](const std::string& words) { page.push_back(words); }, [] {});
    WTStep maximum = trade.defineStep("max", [&](const std::optional<ns::Value>&) { trade.ask(request(11110)); });
    trade.appear();
    trade.addStep(maximum);
    confirmed(trade, 11116, "委托");
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11110"}));

    advance(WTPageRequester::replyTimeout - 1);
    EXPECT_EQ(alertText(), "");
    advance(1.5);
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，请稍后再试。|返回");
    EXPECT_EQ(page, std::vector<std::string>{"服务器没有应答，请稍后再试。"});
    EXPECT_EQ(take(), (std::vector<std::string>{"no answer 11110", "sent 11116"}));  // the order goes out next
    answerAlert(0);
    ++port.heard;  // (a heartbeat's answer: the session is alive)

    timeOut();
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，委托结果未知，请到“当日委托”查看。|返回");
    answerAlert(0);
    EXPECT_EQ(take(), (std::vector<std::string>{"no answer 11116"}));
    EXPECT_EQ(port.givenUp, (std::vector<uint64_t>{1, 2}));  // the engine knows both were given up
    EXPECT_EQ(unknown(11116), std::optional<std::string>("委托"));
    EXPECT_FALSE(trade.busy());

    // The late answers: the order's told in words (once), the query's given to the page.
    port.reply(11116, {{1042, "C3"}});
    EXPECT_EQ(alertText(), "提示信息|此前结果未知的委托有了结果：委托成功，合同号：C3|返回");
    answerAlert(0);
    EXPECT_FALSE(unknown(11116));
    port.reply(11110);
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11110"}));
    EXPECT_EQ(alertText(), "");
}

// A list asked again gives up the page's earlier ask of its function in the engine: the earlier's answer, which the
// engine pairs with it (the oldest of the function), fills nothing, whether it was awaited, told as timed out, or
// asked before the page last went off screen. A query of the function asked without it gives up nothing.
TEST_F(Requester, AListAskedAgainGivesUpTheEarlierAskWhoseAnswerFillsNothing) {
    WTPageRequester trade(port);
    auto list = [&](int function) {
        WTRequest r = request(function);
        r.replacesEarlier = true;
        return r;
    };
    trade.appear();
    trade.ask(list(12056));
    trade.ask(list(12058));  // another list: nothing of the first is given up
    trade.ask(list(12056));
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 12056", "sent 12058", "sent 12056"}));
    EXPECT_EQ(port.givenUp, std::vector<uint64_t>{1});
    port.reply(12056, {{1042, "北京"}});
    port.reply(12058);
    port.reply(12056, {{1042, "上海"}});
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 12058", "reply 12056 上海"}));
    EXPECT_FALSE(trade.busy());

    // Told as timed out, then asked again: its late answer fills nothing either.
    trade.ask(list(12056));
    timeOut();
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 12056", "no answer 12056"}));
    answerAlert(0);
    trade.ask(list(12056));
    port.reply(12056, {{1042, "北京"}});
    port.reply(12056, {{1042, "上海"}});
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 12056", "reply 12056 上海"}));

    // Asked, the page off screen and back, asked again.
    trade.ask(list(12056));
    trade.disappear();
    trade.appear();
    trade.ask(list(12056));
    port.reply(12056, {{1042, "北京"}});
    port.reply(12056, {{1042, "上海"}});
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 12056", "sent 12056", "reply 12056 上海"}));
    EXPECT_EQ(port.givenUp, (std::vector<uint64_t>{1, 4, 4, 6}));  // the time-out's, then the ask's

    // Without it, both answers are the page's.
    trade.ask(request(12056));
    trade.ask(request(12056));
    port.reply(12056);
    port.reply(12056);
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 12056", "sent 12056", "reply 12056", "reply 12056"}));
    EXPECT_EQ(port.givenUp.size(), 4u);
    EXPECT_EQ(alertText(), "");
}

// The link ended under a request: a query is asked again once on the next link; a confirmed request never
// goes out again by itself, and its result is unknown.
TEST_F(Requester, ALostLinkAsksAQueryAgainOnceAndLeavesAConfirmedRequestsResultUnknown) {
    WTPageRequester trade(port);
    std::vector<std::string> page;
    trade.setOutageHandlers([&](const std::string& words) { page.push_back(words); }, [] {});
    trade.appear();
    trade.ask(request(11104));
    port.fail(11104, K::LinkLost);
    port.reply(11104);
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11104", "sent 11104", "reply 11104"}));
    EXPECT_EQ(alertText(), "");

    trade.ask(request(11104));
    port.fail(11104, K::LinkLost);
    port.fail(11104, K::LinkLost);
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11104", "sent 11104", "no answer 11104"}));
    EXPECT_EQ(alertText(), "提示信息|与交易服务器的连接中断，请稍后再试。|返回");
    EXPECT_EQ(page.size(), 1u);
    answerAlert(0);

    // What it writes decides, not the road: a change sent plain (the engine refuses that) is never asked again, nor
    // are the two plain requests a repeat would harm (enabling entrust from the phone, an SMS code).
    for (int n : {11116, 12120, 13028}) {
        trade.ask(request(n));
        port.fail(n, K::LinkLost);
        const std::string number = std::to_string(n);
        EXPECT_EQ(take(), (std::vector<std::string>{cat("sent ", number), cat("no answer ", number)}));
        EXPECT_EQ(alertText(), "提示信息|与交易服务器的连接中断，请稍后再试。|返回") << n;
        answerAlert(0);
    }

    confirmed(trade, 11116, "委托");
    port.fail(11116, K::LinkLost);
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11116", "no answer 11116"}));
    EXPECT_EQ(alertText(), "提示信息|与交易服务器的连接中断，委托结果未知，请到“当日委托”查看。|返回");
    EXPECT_TRUE(port.open.empty());
    EXPECT_EQ(unknown(11116), std::optional<std::string>("委托"));
}

#ifndef NDEBUG
// "Main thread only" is checked in Debug builds: a page's request sent from another thread stops the process there.
TEST_F(Requester, ARequestSentFromAnotherThreadStopsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WTPageRequester trade(port);
    EXPECT_DEATH(std::thread([&] { trade.ask(request(11104)); }).join(), "WTPageRequester::ask: main thread only");
}
#endif

// The session holds what a confirmed request wrote: a market order (12014) of the order kind keeps its own step
// waiting, not a page whose kind is the limit order alone.
TEST_F(Requester, AConfirmedRequestHoldsTheFunctionItWrote) {
    WTPageRequester trade(port);
    trade.appear();
    WTConfirmedStep<int> market(trade, {.functions = {11116, 12014}, .what = "委托"}, [&](int) { return request(12014); });
    WTConfirmedStep<int> limit(trade, kind(11116, "委托"), [&](int) { return request(11116); });
    EXPECT_TRUE(market.sendAsConfirmed("委托", 1));
    EXPECT_EQ(take(), std::vector<std::string>{"sent 12014"});
    EXPECT_TRUE(market.awaited());
    EXPECT_FALSE(limit.awaited());
    port.reply(12014);
    EXPECT_FALSE(market.awaited());
}

// A grid says it is asking only for a query that was taken: one refused at once leaves it as it was.
TEST_F(Requester, AGridQueryRefusedAtOnceNeverSaysItIsAsking) {
    WTPageRequester trade(port);
    trade.appear();
    auto grid = WTListView::create(cg::Rect(0, 0, 600, 300));
    const std::string idle = grid->emptyMessage();
    ASSERT_NE(idle, "正在查询…");
    EXPECT_FALSE(trade.send(WTGridQuery(grid, request(11104, true))));
    EXPECT_EQ(grid->emptyMessage(), idle);
    EXPECT_FALSE(trade.busy());
    EXPECT_TRUE(trade.send(WTGridQuery(grid, request(11104))));
    EXPECT_EQ(grid->emptyMessage(), "正在查询…");
    port.reply(11104);
    EXPECT_EQ(grid->emptyMessage(), idle);
}

// A query asked that the engine takes nothing of is told as not sent, once for those refused together, and its page
// hears it got no answer: a grid stays with its idle words. One sent is the page's to read and tell.
TEST_F(Requester, AQueryAskedAndRefusedAtOnceIsToldAsNotSent) {
    WTPageRequester trade(port);
    trade.appear();
    auto grid = WTListView::create(cg::Rect(0, 0, 600, 300));
    const std::string idle = grid->emptyMessage();
    trade.ask(WTGridQuery(grid, request(11104, true)));
    trade.ask(request(11146, true));
    EXPECT_EQ(take(), (std::vector<std::string>{"no answer 11104", "no answer 11146"}));
    EXPECT_EQ(grid->emptyMessage(), idle);
    EXPECT_FALSE(trade.busy());
    EXPECT_EQ(alertText(), "提示信息|请求无法发送，查询没有发出。|返回");
    answerAlert(0);
    EXPECT_EQ(alertText(), "");
    EXPECT_FALSE(trade.send(request(11104, true)));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(alertText(), "");
}

// A request the engine could not write: a confirmed one says it did not go out; queries share the link's
// one dialog, show no figure as current, and are asked again once the server is heard from.
TEST_F(Requester, ARequestNotSentIsToldAndQueriesAreAskedAgainWhenTheServerAnswers) {
    WTPageRequester trade(port);
    std::vector<std::string> page;
    trade.setOutageHandlers([&](const std::string& words) { page.push_back("not current: " + words); },
                            [&] { page.push_back("ask again"); });
    trade.appear();
    const std::string words = kWTNotSentNoServer;
    trade.ask(request(11104));
    trade.ask(request(11146));
    port.fail(11104, K::NotSent, words);
    port.fail(11146, K::NotSent, words);
    EXPECT_EQ(ui::AlertView::queuedCount(), 0u);  // none waits behind the one shown
    EXPECT_EQ(alertText(), "提示信息|" + words + "|返回");
    EXPECT_EQ(page, std::vector<std::string>(2, "not current: " + words));
    answerAlert(0);
    page.clear();
    ns::NotificationCenter::Default().post(WTTradeServerDidAnswerNotification, nullptr);
    pumpAll();
    ns::NotificationCenter::Default().post(WTTradeServerDidAnswerNotification, nullptr);
    pumpAll();
    EXPECT_EQ(page, std::vector<std::string>{"ask again"});

    // Refused at once when its turn came: the page hears it got no answer (a wait alert of its own goes).
    take();
    confirmed(trade, 11122, "转账", true);
    EXPECT_EQ(take(), (std::vector<std::string>{"no answer 11122"}));
    EXPECT_EQ(alertText(), "提示信息|请求无法发送，转账没有发出。|返回");
    EXPECT_FALSE(confirmedOpen());
    EXPECT_FALSE(WTConfirmedRequests::session().open({11122}));
    answerAlert(0);
    confirmed(trade, 11122, "转账");
    port.fail(11122, K::NotSent, words);
    EXPECT_EQ(alertText(), "提示信息|转账没有发出：" + words + "|返回");
    EXPECT_FALSE(unknown(11122));
}

// A page that closes (or a customer who logs out) while confirmed requests wait: their outcomes are still
// told, at window level, in words naming what they were; a query's is not; a confirmed step that had not
// gone out yet is told as not sent.
TEST_F(Requester, TheOutcomeOfAConfirmedRequestIsToldAfterItsPageClosed) {
    struct Case {
        const char* name;
        std::function<void(FakePort&)> answer;
        const char* told;
    } cases[] = {
        {"placed", [](FakePort& p) { p.reply(11116, {{1042, "77"}}); }, "提示信息|委托成功，合同号：77|返回"},
        {"refused", [](FakePort& p) { p.refuse(11116, "资金不足"); }, "提示信息|委托没有成功：资金不足|确定"},
        {"link lost", [](FakePort& p) { p.fail(11116, K::LinkLost); },
         "提示信息|与交易服务器的连接中断，委托结果未知，请到“当日委托”查看。|确定"},
        {"not sent", [](FakePort& p) { p.fail(11116, K::NotSent, "连接已中断"); }, "提示信息|委托没有发出：连接已中断|确定"},
        {"no answer in time", nullptr, "提示信息|服务器没有应答，委托结果未知，请到“当日委托”查看。|确定"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WTConfirmedRequests::session().forgetUnknown({11116});  // each case on its own
        {
            WTPageRequester trade(port);
            trade.appear();
            confirmed(trade, 11116, "委托");
            trade.ask(request(11104));
            trade.ask(request(11102));
            trade.disappear();
        }
        take();
        EXPECT_EQ(alertText(), "");
        port.reply(11104);
        port.fail(11102, K::LinkLost);
        if (c.answer) c.answer(port);
        else timeOut();
        EXPECT_TRUE(take().empty());  // nothing reaches the closed page
        EXPECT_EQ(alertText(), c.told);
        answerAlert(0);
        EXPECT_EQ(alertText(), "");
        timeOut();
        EXPECT_EQ(alertText(), "");  // told once
        EXPECT_FALSE(WTConfirmedRequests::session().open({11116}));
        port.open.clear();
    }
    // A confirmed request still waiting for its turn when its page closes never goes out, and the customer is
    // told.
    WTPageRequester trade(port);
    WTStep maximum = trade.defineStep("max", [&](const std::optional<ns::Value>&) { trade.ask(request(11110)); });
    trade.appear();
    trade.addStep(maximum);
    WTConfirmedRequests::session().forgetUnknown({11116});
    confirmed(trade, 11116, "委托");
    trade.disappear();
    EXPECT_FALSE(confirmedOpen());
    EXPECT_FALSE(WTConfirmedRequests::session().open({11116}));
    EXPECT_EQ(alertText(), "提示信息|页面已关闭，委托没有发出。|返回");
    answerAlert(0);
    port.reply(11110);
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11110"}));
}

// The server no longer knows the session, or says nothing at all to two requests in a row: the customer is
// told the trade session ended (or may have) and is offered the login, once.
TEST_F(Requester, ASessionTheServerNoLongerKnowsOffersTheLogin) {
    WTPageRequester trade(port);
    trade.appear();
    confirmed(trade, 11116, "委托");
    trade.ask(request(11104));
    port.refuse(11116, "交易会话已失效,请重新登录", true);
    port.refuse(11104, "交易会话已失效,请重新登录", true);
    EXPECT_EQ(alertText(), "提示信息|交易会话已经结束，委托没有执行。请重新登录后再试。|取消|重新登录");
    EXPECT_EQ(ui::AlertView::queuedCount(), 0u);
    answerAlert(0);

    ++port.heard;
    trade.ask(request(11104));
    timeOut();
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，请稍后再试。|返回");
    answerAlert(0);
    trade.ask(request(11104));
    timeOut();
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，请稍后再试。|返回");
    answerAlert(0);
    EXPECT_EQ(alertText(), "提示信息|交易服务器一直没有应答，交易会话可能已经结束。请重新登录后再试。|取消|重新登录");
    answerAlert(0);
    // The server answers in between: two time-outs are no longer in a row.
    trade.ask(request(11104));
    timeOut();
    answerAlert(0);
    ++port.heard;
    trade.ask(request(11104));
    timeOut();
    answerAlert(0);
    EXPECT_EQ(alertText(), "");
}

// "重新登录" of the offer logs out and asks the main frame for the trade login, which, as the main frame does, closes a
// popup asked for again and replaces another one shown. Over another popup or none the login opens; with the login
// the popup shown (the offer made while the customer logs in), it is not asked for, and stays open.
TEST_F(Requester, TheOfferToLogInAgainOpensTheLoginAndLeavesAnOpenOneOpen) {
    struct Frame : uifwtest::MainFrameStub {
        std::vector<std::string> calls;
        ns::Ref<POPCtrlB> PopWinCreate(int id, std::optional<std::string>) override {
            const bool shown = POPCtrlB::GetAppType() == id;
            calls.push_back(cat(shown ? "closed " : "opened ", std::to_string(id)));
            POPCtrlB::SetAppType(shown ? 100 : id);
            return nullptr;
        }
    };
    auto frame = std::make_shared<Frame>();
    Global::Instance()->IO_RootCtrl = frame;
    const struct {
        int shown;
        std::vector<std::string> calls;
    } cases[] = {{100, {"opened 108"}}, {kStockSearchPopup, {"opened 108"}}, {kTradeLoginPopup, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        frame->calls.clear();
        POPCtrlB::SetAppType(c.shown);
        WTPageRequester trade(port);
        trade.appear();
        trade.ask(request(11104));
        port.refuse(11104, "交易会话已失效,请重新登录", true);
        EXPECT_EQ(alertText(), "提示信息|交易会话已经结束，请重新登录。|取消|重新登录");
        pressAlert("重新登录");
        EXPECT_EQ(frame->calls, c.calls);
        EXPECT_EQ(POPCtrlB::GetAppType(), kTradeLoginPopup);
        trade.disappear();
    }
    Global::Instance()->IO_RootCtrl = nullptr;
    POPCtrlB::SetAppType(100);
}

// The submit button of a form: off and saying so from "确定" until the outcome, whether the request waits its
// turn or its answer; a second submit is refused with words; after an unknown result the next confirmation
// names it; the request that goes is the copy the confirmation showed.
TEST_F(Requester, AConfirmedStepKeepsOneConfirmedRequestAtATime) {
    WTPageRequester trade(port);
    WTConfirmedStep<std::string> order(trade, kind(11116, "委托"), [&](const std::string& n) {
        WTRequest r = request(11116);
        r.send = [this, n, send = r.send] {
            log.push_back("order " + n);
            return send();
        };
        return r;
    });
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom, cg::Rect(0, 0, 80, 30));
    button->setTitle("确定", ui::ControlStateNormal);
    order.setButton(button);
    WTStep maximum = trade.defineStep("max", [&](const std::optional<ns::Value>&) { trade.ask(request(11110)); });
    trade.appear();
    trade.addStep(maximum);
    EXPECT_TRUE(order.mayConfirm());
    ASSERT_TRUE(order.confirm("委托信息", "买入 100", "A"));
    EXPECT_EQ(alertText(), "委托信息|买入 100|返回|确定");
    answerAlert(1);  // waits behind the slow maximum
    pumpAll();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "发送中…");
    EXPECT_EQ(button->titleForState(ui::ControlStateNormal), WTConfirmedStepBase::sendingTitle());
    EXPECT_FALSE(order.confirm("委托信息", "买入 200", "B"));
    EXPECT_EQ(alertText(), "提示信息|上一笔请求正在发送，请等待它的结果后再提交。|返回");
    answerAlert(0);
    port.reply(11110);
    pumpAll();
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11110", "reply 11110", "order A", "sent 11116"}));
    EXPECT_FALSE(button->isEnabled());  // now awaiting its answer
    timeOut();
    answerAlert(0);
    pumpAll();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "确定");
    EXPECT_EQ(order.confirmationText("买卖方向：买入"),
              "注意：上一笔委托结果未知，它可能已经生效。请先查看它的结果，以免重复。\n\n买卖方向：买入");
    // A form without a confirmation of its own asks first, then sends.
    take();
    int accepted = 0;
    order.sendAsConfirmed("转账", "C", [&](const std::string&) { ++accepted; });
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(alertText(), "转账|注意：上一笔委托结果未知，它可能已经生效。请先查看它的结果，以免重复。\n\n仍要提交吗？|取消|确定");
    answerAlert(1);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"order C", "sent 11116"}));
    EXPECT_EQ(order.confirmationText("x"), "x");  // known to the customer now
    port.reply(11116);
    port.reply(11116);
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11116"}));  // the late answer of A is told in words
    answerAlert(0);
}

// Two confirmations opened before either was answered (a second tap got in first): the second "确定" sends
// nothing while the first is being sent. Two confirmed steps of one page guard their buttons alike.
TEST_F(Requester, ASecondConfirmationAnsweredWhileTheFirstIsSentSendsNothing) {
    WTPageRequester trade(port);
    auto build = [&](const std::string& n) {
        WTRequest r = request(11900);
        r.send = [this, n, send = r.send] {
            log.push_back("order " + n);
            return send();
        };
        return r;
    };
    WTConfirmedStep<std::string> order(trade, kind(11900, "委托"), build), other(trade, kind(11900, "委托"), build);
    auto first = ui::Button::buttonWithType(ui::ButtonType::Custom, cg::Rect(0, 0, 80, 30));
    auto second = ui::Button::buttonWithType(ui::ButtonType::Custom, cg::Rect(0, 0, 80, 30));
    first->setTitle("委托", ui::ControlStateNormal);
    second->setTitle("确定", ui::ControlStateNormal);
    order.setButton(first);
    other.setButton(second);
    trade.appear();
    ASSERT_TRUE(order.confirm("委托确认信息", "1", "1"));
    ASSERT_TRUE(order.confirm("委托确认信息", "2", "2"));
    answerAlert(1);
    EXPECT_EQ(alertText(), "委托确认信息|2|返回|确定");
    answerAlert(1);
    EXPECT_EQ(alertText(), "提示信息|上一笔请求正在发送，请等待它的结果后再提交。|返回");
    answerAlert(0);
    pumpAll();
    EXPECT_EQ(take(), (std::vector<std::string>{"order 1", "sent 11900"}));
    for (auto* b : {first.get(), second.get()}) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->titleForState(ui::ControlStateDisabled), "发送中…");
    }
    port.reply(11900);
    pumpAll();
    EXPECT_EQ(first->titleForState(ui::ControlStateNormal), "委托");
    EXPECT_EQ(second->titleForState(ui::ControlStateNormal), "确定");
    EXPECT_TRUE(first->isEnabled() && second->isEnabled());
}

// The page goes off screen while its confirmed request is awaited, and the customer comes back to it (another
// screen laid over the trade window) or to a new page of the function (the menu makes a new page every time):
// the request stays open in the session until its outcome, so no page takes a second one of its function for
// it, while one of another function goes; the outcome is told once, in words, and every page is free again.
TEST_F(Requester, AConfirmedRequestStaysOpenOnEveryPageOfItsFunctionUntilItsOutcome) {
    auto makeButton = [](const char* title) {
        auto b = ui::Button::buttonWithType(ui::ButtonType::Custom, cg::Rect(0, 0, 80, 30));
        b->setTitle(title, ui::ControlStateNormal);
        return b;
    };
    auto trade = std::make_unique<WTPageRequester>(port);
    auto order = std::make_unique<WTConfirmedStep<int>>(*trade, kind(11116, "委托"), [&](int) { return request(11116); });
    auto button = makeButton("买入");
    order->setButton(button);
    trade->appear();
    order->sendAsConfirmed("委托", 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11116"}));
    trade->disappear();
    trade->appear();
    pumpAll();
    EXPECT_TRUE(confirmedOpen());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "发送中…");
    EXPECT_FALSE(order->sendAsConfirmed("委托", 2));
    EXPECT_EQ(alertText(), "提示信息|上一笔请求正在发送，请等待它的结果后再提交。|返回");
    answerAlert(0);
    EXPECT_EQ(port.open.size(), 1u);

    // The page goes; a new page of the function comes up with its button off, and refuses with words.
    trade->disappear();
    order.reset();
    trade.reset();
    WTPageRequester next(port);
    WTConfirmedStep<int> again(next, kind(11116, "委托"), [&](int) { return request(11116); });
    WTConfirmedStep<int> transfer(next, kind(11122, "转账"), [&](int) { return request(11122); });
    auto nextButton = makeButton("买入"), transferButton = makeButton("确定");
    again.setButton(nextButton);
    transfer.setButton(transferButton);
    next.appear();
    EXPECT_FALSE(nextButton->isEnabled());
    EXPECT_EQ(nextButton->titleForState(ui::ControlStateNormal), "发送中…");
    EXPECT_TRUE(transferButton->isEnabled());
    EXPECT_FALSE(again.sendAsConfirmed("委托", 3));
    EXPECT_EQ(alertText(), "提示信息|上一笔请求正在发送，请等待它的结果后再提交。|返回");
    answerAlert(0);
    EXPECT_TRUE(transfer.sendAsConfirmed("转账", 4));  // another function is not held up
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11122"}));
    port.reply(11122);
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11122"}));

    // The first page's order is answered: told once, in words (its page is gone); every page is free again.
    port.reply(11116, {{1042, "88"}});
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(alertText(), "提示信息|委托成功，合同号：88|返回");
    answerAlert(0);
    pumpAll();
    EXPECT_TRUE(nextButton->isEnabled());
    EXPECT_EQ(nextButton->titleForState(ui::ControlStateNormal), "买入");
    EXPECT_TRUE(again.mayConfirm());
    timeOut();
    EXPECT_EQ(alertText(), "");  // told once
}

// A result left unknown on one page is named by the next confirmation of its function on any page, until
// the customer confirms one knowing of it; another function's confirmation does not name it.
TEST_F(Requester, AnUnknownResultIsNamedOnEveryPageOfItsFunction) {
    {
        WTPageRequester trade(port);
        trade.appear();
        confirmed(trade, 11116, "委托");
        timeOut();
        answerAlert(0);
    }
    take();
    WTPageRequester next(port);
    WTConfirmedStep<int> order(next, kind(11116, "委托"), [&](int) { return request(11116); });
    WTConfirmedStep<int> transfer(next, kind(11122, "转账"), [&](int) { return request(11122); });
    next.appear();
    EXPECT_EQ(transfer.confirmationText("x"), "x");
    EXPECT_EQ(order.confirmationText("买入"), "注意：上一笔委托结果未知，它可能已经生效。请先查看它的结果，以免重复。\n\n买入");
    ASSERT_TRUE(order.confirm("委托信息", "买入", 1));
    answerAlert(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11116"}));
    EXPECT_EQ(order.confirmationText("x"), "x");  // known to the customer now
    EXPECT_FALSE(unknown(11116));
    port.reply(11116);  // the first's late answer (the fake pairs it with the oldest)
    EXPECT_EQ(alertText(), "提示信息|此前结果未知的委托有了结果：委托成功，合同号：|确定");
    answerAlert(0);
    port.reply(11116);
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11116"}));
}

// The customer logs out: what waited for its turn never goes (he is told); a query the engine closes with his
// session ends in its page's handler without words, and a confirmed one is told in words naming where to look
// after logging in.
TEST_F(Requester, ALogoutEndsThePagesStepsAndTellsWhatWasAwaitedInWords) {
    WTPageRequester trade(port);
    WTStep maximum = trade.defineStep("max", [&](const std::optional<ns::Value>&) { trade.ask(request(11110)); });
    trade.appear();
    confirmed(trade, 11106, "交易密码修改");  // its result left unknown
    ++port.heard;
    timeOut();
    answerAlert(0);
    ASSERT_TRUE(unknown(11106));
    take();
    confirmed(trade, 11122, "转账");
    trade.addStep(maximum);
    confirmed(trade, 11116, "委托");
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11122", "sent 11110"}));
    ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, nullptr);
    EXPECT_EQ(alertText(), "提示信息|已退出交易登录，委托没有发出。|返回");
    answerAlert(0);
    port.fail(11110, K::LinkLost, kWTUnansweredAtLogout, true);
    port.fail(11122, K::LinkLost, kWTUnansweredAtLogout, true);
    EXPECT_EQ(take(), (std::vector<std::string>{"no answer 11110"}));
    EXPECT_EQ(alertText(), "提示信息|退出登录时转账还没有应答，结果未知，请重新登录后到“当日委托”查看。|确定");
    answerAlert(0);
    EXPECT_EQ(alertText(), "");
    EXPECT_FALSE(trade.busy());
    EXPECT_FALSE(confirmedOpen());
    EXPECT_FALSE(WTConfirmedRequests::session().open({11116, 11122}));
    EXPECT_FALSE(unknown(11106));  // nothing of his session is named to the next customer
    port.open.clear();
}

// What a session opened ends with it. A confirmation up at the logout is taken down unanswered; one answered in
// another session anyway (it escaped the logout), or after its page went, sends nothing and tells why; a page
// built in one session never sends in another, nor anything without one; the login's requests need none. A
// logout with nothing open but an unknown result forgets that too: the next customer is never warned of it.
TEST_F(Requester, NothingBuiltInOneSessionGoesInAnother) {
    auto page = std::make_unique<WTPageRequester>(port);
    page->appear();
    auto order = std::make_unique<WTConfirmedStep<std::string>>(*page, kind(11116, "委托"), [&](const std::string&) { return request(11116); });
    ASSERT_TRUE(order->confirm("委托信息", "买入 100", "A"));
    ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, nullptr);
    EXPECT_EQ(alertText(), "");  // taken down: nothing of his stays on screen

    // Shown in session 1, answered in session 2: nothing goes, and the customer reads why.
    ASSERT_TRUE(order->confirm("委托信息", "买入 100", "A"));
    const ns::Weak<ui::AlertView> shown = ns::self(ui::AlertView::current());
    ++port.number;
    answerAlert(1);
    EXPECT_EQ(alertText(), "提示信息|已退出交易登录，委托没有发出。|返回");
    answerAlert(0);
    // Its page's queries do not go in the new session either; a page made in it sends.
    EXPECT_FALSE(page->send(request(11104)));
    EXPECT_EQ(alertText(), "提示信息|已退出交易登录，请重新登录后再试。|返回");
    answerAlert(0);
    EXPECT_FALSE(order->confirm("委托信息", "买入 100", "A"));
    EXPECT_EQ(alertText(), "提示信息|已退出交易登录，请重新登录后再试。|返回");
    answerAlert(0);
    WTPageRequester next(port);
    next.appear();
    EXPECT_TRUE(next.send(request(11104)));
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11104"}));
    port.reply(11104);
    take();

    // Nobody logged in: nothing goes, off screen without words; the login's requests go.
    port.loggedInNow = false;
    next.disappear();
    EXPECT_FALSE(next.send(request(11104)));
    EXPECT_EQ(alertText(), "");
    WTPageRequester login(port, WTPageRequester::Scope::Login);
    login.appear();
    EXPECT_TRUE(login.send(request(11100)));
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11100"}));
    port.reply(11100);
    take();
    port.loggedInNow = true;

    // "确定" after its page went: nothing goes, and the customer reads that the page closed.
    page = std::make_unique<WTPageRequester>(port);
    order = std::make_unique<WTConfirmedStep<std::string>>(*page, kind(11116, "委托"), [&](const std::string&) { return request(11116); });
    page->appear();
    ASSERT_TRUE(order->confirm("委托信息", "买入 100", "A")) << alertText();
    EXPECT_NE(ui::AlertView::current(), shown.lock().get());  // another confirmation (the earlier one is gone)
    order.reset();
    page.reset();
    answerAlert(1);
    EXPECT_EQ(alertText(), "提示信息|页面已关闭，委托没有发出。|返回");
    answerAlert(0);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(WTConfirmedRequests::session().open({11116}));

    // An unknown result alone, nothing open: the logout forgets it.
    confirmed(next, 11106, "交易密码修改");
    ++port.heard;
    timeOut();
    answerAlert(0);
    ASSERT_TRUE(unknown(11106));
    ASSERT_FALSE(WTConfirmedRequests::session().open({11106}));
    ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, nullptr);
    EXPECT_FALSE(unknown(11106));
    port.open.clear();
}

// A confirmed request without a page that shows its result (a password change): its time-out says the
// result is unknown, and so do the next confirmation and a logout before its answer, sending the user to no page.
TEST_F(Requester, AConfirmedRequestWithNoPageToLookInSaysItsResultIsUnknown) {
    WTPageRequester trade(port);
    trade.appear();
    WTConfirmedStep<int> change(trade, {.functions = {11106}, .what = "交易密码修改"}, [&](int) { return request(11106); });
    change.sendAsConfirmed("交易密码修改", 0);
    timeOut();
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，交易密码修改结果未知，可能已经生效，也可能没有。|返回");
    answerAlert(0);
    change.sendAsConfirmed("交易密码修改", 0);
    EXPECT_EQ(alertText(), "交易密码修改|注意：上一笔交易密码修改结果未知，它可能已经生效，也可能没有。\n\n仍要提交吗？|取消|确定");
    answerAlert(1);
    ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, nullptr);
    port.fail(11106, K::LinkLost, kWTUnansweredAtLogout, true);
    port.fail(11106, K::LinkLost, kWTUnansweredAtLogout, true);
    EXPECT_EQ(alertText(), "提示信息|退出登录时交易密码修改还没有应答，结果未知，可能已经生效，也可能没有。|确定");
    answerAlert(0);
    EXPECT_EQ(alertText(), "");
}

// The words of a confirmed request's time-out send the user to a page of the trade menu, never to one
// that does not exist.
TEST_F(Requester, EveryPageATimeOutSendsTheUserToIsInTheTradeMenu) {
    ns::setBundlePath((std::filesystem::path(QEL_SOURCE_DIR) / "resources").string());
    WTConfigLoader config;
    std::set<std::string> titles;
    for (const auto& menu : {config.mainMenuItems(), config.marginMainMenuItems()}) {
        ASSERT_TRUE(menu);
        for (const auto& item : *menu) titles.insert(item.dictionary()->stringForKey("title"));
    }
    for (const char* page : WTResultPage::All) EXPECT_TRUE(titles.contains(page)) << page;
}

// The login screens' needs: a handshake's result goes to onReply whatever it is, a requester's own time-out
// and words, and a time-out the page tells its own way.
TEST_F(Requester, HandshakeResultsAndTheRequestersOwnTimeOut) {
    WTPageRequester trade(port);
    trade.setReplyTimeout(20);
    trade.setTimeoutText("服务器没有应答，请检查网络后重试。");
    trade.appear();
    auto handshake = [&](const std::string& name) {
        WTRequest r;
        r.handshake = true;
        r.send = [this] {
            port.sending = -1;
            return TradeDataEngine::requestD("券商", 0, "13800138000", "", 0);
        };
        r.onReply = [this, name](const WTOutcome& o) { log.push_back("result " + name + " " + std::to_string(o.handshake)); };
        r.onNoAnswer = [this, name] { log.push_back("no result " + name); };
        return r;
    };
    trade.ask(handshake("a"));
    WTOutcome refused;
    refused.kind = K::Refusal;
    refused.handshake = 2;
    refused.words = "手机号码未经验证";
    port.complete(-1, refused);
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(take(), (std::vector<std::string>{"result a 2"}));
    trade.ask(handshake("b"));
    WTOutcome accepted;
    accepted.handshake = 1;
    port.complete(-1, accepted);
    EXPECT_EQ(take(), (std::vector<std::string>{"result b 1"}));

    trade.ask(handshake("c"));
    auto quiet = handshake("d");
    quiet.showsTimeout = false;
    trade.ask(std::move(quiet));
    advance(19.5);
    EXPECT_TRUE(take().empty());
    advance(1);
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，请检查网络后重试。|返回");
    answerAlert(0);
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(take(), (std::vector<std::string>{"no result c", "no result d"}));
}

TEST_F(Requester, TheConfirmationSendsTheCopyItShowedWhateverHappensMeanwhile) {
    struct Transfer {
        std::string amount;
    };
    std::vector<std::string> sent;
    WTConfirmation<Transfer> confirm;
    std::string form = "100.50";
    confirm.show("资金内转", "转出金额：" + form, Transfer{form}, [&](const Transfer& t) { sent.push_back(t.amount); },
                 "取消");
    // The form changes and a second confirmation opens and is cancelled while the first waits.
    form = "";
    confirm.show("资金内转", "转出金额：" + form, Transfer{form}, [&](const Transfer& t) { sent.push_back(t.amount); },
                 "取消");
    EXPECT_EQ(alertText(), "资金内转|转出金额：100.50|取消|确定");
    answerAlert(1);
    EXPECT_EQ(alertText(), "资金内转|转出金额：|取消|确定");
    answerAlert(0);
    EXPECT_EQ(sent, std::vector<std::string>{"100.50"});

    // Answered after the page is gone: nothing is sent.
    {
        WTConfirmation<Transfer> gone;
        gone.show("资金内转", "x", Transfer{"1"}, [&](const Transfer& t) { sent.push_back(t.amount); });
    }
    answerAlert(1);
    EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
