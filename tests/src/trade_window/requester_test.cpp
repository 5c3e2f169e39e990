// The trade page kit's requester and confirmation against a fake engine port: steps one at a time by name,
// replies and refusals matched to the request and caller tag that asked, the spinner, the one refusal
// alert, time-outs that say what is known, and confirmed requests that either go out or are reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/paths.h"
#include "trade/WTConfigLoader.h"

#include "trade_window/WTConfirmation.h"
#include "trade_window/WTPageRequester.h"
#include "tw_fixture.h"
#include "uikit/activity_indicator.h"

namespace {

using twtest::cat;

// The engine as the kit sees it: an observer list, and a refusal text with its origin.
struct FakePort : WTTradePort {
    std::vector<WTObserverRef> observers;
    std::string refusal = "资金不足";
    bool local = false;
    uint64_t breaks = 0;  // ends of the link so far
    size_t digest = 0;    // of the latest request sent
    uint64_t told = 0;    // broadcasts so far
    uint64_t linkBreaks() const override { return breaks; }
    uint64_t broadcasts() const override { return told; }
    size_t lastRequestDigest() const override { return digest; }
    void attach(const WTObserverRef& o) override {
        detach(o.get());
        observers.push_back(o);
    }
    void detach(const WTDataEngineOberverInterface* o) override {
        std::erase_if(observers, [o](const WTObserverRef& x) { return x.get() == o; });
    }
    void attachFirst(const WTObserverRef& o) override {
        detach(o.get());
        observers.insert(observers.begin(), o);
    }
    std::string refusalText() const override { return refusal; }
    bool refusalWasLocal() const override { return local; }
    void reply(int function) {
        ++told;
        auto copy = observers;
        for (auto& o : copy) o->responseC(function, nullptr);
    }
};

class Requester : public twtest::TwTest {
protected:
    FakePort port;
    std::vector<std::string> log;  // what went out and what came back, in order
    int tagSlot = 0;               // the engine's caller-tag slot of the function under test

    // A request of `function` with caller tag `tag` that logs its send and its answers.
    // `question`: what the request asks (its text's digest); 0 leaves the digest as it was.
    WTRequest request(int function, int tag = 0, std::string what = {}, bool refusedAtOnce = false, size_t question = 0) {
        WTRequest r;
        r.function = function;
        r.send = [this, function, tag, refusedAtOnce, question] {
            if (refusedAtOnce) return false;
            if (question) port.digest = question;
            tagSlot = tag;
            log.push_back(cat("sent ", std::to_string(function), "/", std::to_string(tag)));
            return true;
        };
        r.isMine = [this, tag] { return tagSlot == tag; };
        r.onReply = [this, function, tag] { log.push_back(cat("reply ", std::to_string(function), "/", std::to_string(tag))); };
        r.onRefusal = [this, function] { log.push_back(cat("refused ", std::to_string(function))); };
        r.what = std::move(what);
        r.lookIn = "当日委托";
        return r;
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
    // The order page's two steps: the maximum quantity (11110), then the confirmed order (11116, "委托"),
    // added in that order.
    void queueMaxQuantityThenOrder(WTPageRequester& trade) {
        trade.defineStep("requestQueueGetMaxQuantity", [&](const std::optional<ns::Value>&) { trade.send(request(11110)); });
        trade.defineStep("requestQueueSubmitTrade", [&](const std::optional<ns::Value>&) {
            trade.send(request(11116, 0, "委托"));
        });
        trade.appear();
        trade.addStep("requestQueueGetMaxQuantity");
        trade.addStep("requestQueueSubmitTrade", std::nullopt, "委托");
    }
};

TEST_F(Requester, StepsRunOneAtATimeAndARepeatedStepTakesTheNewestArgument) {
    WTPageRequester trade(port);
    trade.defineStep("requestQueueGetStockInfo:", [&](const std::optional<ns::Value>& code) {
        trade.send(request(11102, std::stoi(code->stringValue())));
    });
    trade.defineStep("requestQueueGetMaxQuantity", [&](const std::optional<ns::Value>&) { trade.send(request(11110)); });
    trade.defineStep("requestQueueNothing", [&](const std::optional<ns::Value>&) { log.push_back("nothing"); });
    trade.appear();
    ASSERT_EQ(port.observers.size(), 1u);

    trade.addStep("requestQueueGetStockInfo:", ns::Value("1"));  // runs at once
    trade.addStep("requestQueueGetMaxQuantity");
    trade.addStep("requestQueueGetStockInfo:", ns::Value("2"));  // waits behind the running one
    trade.addStep("requestQueueGetStockInfo:", ns::Value("3"));  // replaces the waiting one
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11102/1"}));
    EXPECT_TRUE(trade.busy());

    port.reply(11103);
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11102/1", "sent 11110/0"}));
    // A step that sends nothing ends at once and lets the next run.
    trade.addStep("requestQueueNothing");
    trade.addStep("requestQueueGetMaxQuantity");
    port.reply(11111);
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11110/0", "sent 11102/3"}));
    port.reply(11103);
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11102/3", "nothing", "sent 11110/0"}));
    port.reply(11111);
    take();
    EXPECT_FALSE(trade.busy());
    // A step nobody defined is dropped with a console line.
    trade.addStep("requestQueueUnknown");
    EXPECT_FALSE(trade.busy());
}

TEST_F(Requester, RepliesGoToTheRequestAndTagThatAskedAndRefusalsShowTheServersWords) {
    WTPageRequester trade(port);
    auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::WhiteLarge);
    trade.setSpinner(spinner);
    trade.appear();

    trade.send(request(11146, 1));
    EXPECT_TRUE(spinner->isAnimating());
    // Another page's request of the same function took the engine's tag slot: its reply is not ours.
    tagSlot = 0;
    port.reply(11147);
    EXPECT_TRUE(take() == (std::vector<std::string>{"sent 11146/1"}));
    tagSlot = 1;
    port.reply(11147);
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11146/1"}));
    EXPECT_FALSE(spinner->isAnimating());
    // Replies of functions it did not ask for are not its own.
    port.reply(11103);
    port.reply(11102);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(alertText(), "");

    // A refusal (reply R): the server's words in the one refusal alert, then the page's own handling.
    trade.send(request(11116, 0, "委托"));
    take();
    port.reply(11116);
    EXPECT_EQ(take(), (std::vector<std::string>{"refused 11116"}));
    EXPECT_EQ(alertText(), "提示信息|资金不足|返回");
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_FALSE(trade.busy());
}

TEST_F(Requester, ATimedOutRequestIsReportedItsStepEndsAndItsLateReplyIsNotTakenForTheNext) {
    WTPageRequester trade(port);
    queueMaxQuantityThenOrder(trade);
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11110/0"}));

    // The maximum never comes: after the time-out the user is told, and the confirmed order goes out.
    advance(WTPageRequester::replyTimeout - 1);
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(take().empty());
    advance(1.5);
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，请稍后再试。|返回");
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11116/0"}));
    answerAlert(0);

    // The order's reply does not come either: its result is unknown, and the user is told where to look.
    advance(WTPageRequester::replyTimeout + 0.5);
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，委托结果未知，请到“当日委托”查看。|返回");
    answerAlert(0);
    EXPECT_FALSE(trade.busy());

    // The late reply of the first order is swallowed, and the next order's reply is its own.
    trade.addStep("requestQueueSubmitTrade", std::nullopt, "委托");
    take();
    port.reply(11117);
    EXPECT_TRUE(take().empty());
    port.reply(11117);
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11116/0"}));
}

// A request timed out and is retried while its reply is owed. Whether the server answers the first late
// (slow) or lost it, the retry gets an answer (its own last, when both come) and nobody is told "no answer"
// for a question the server answered; only as many replies are swallowed as are owed.
TEST_F(Requester, ARetryGetsItsAnswerWhetherTheTimedOutRequestsReplyCameLateOrWasLost) {
    const double T = WTPageRequester::replyTimeout;
    struct Case {
        const char* name;
        size_t retryQuestion;  // the first asks question 1
        const char* what;      // "" a query
        bool firstLost;        // else it comes late, before the retry's
        std::vector<std::string> atOnce;  // the retry's page hears this at the first reply after the retry
        std::vector<std::string> later;   // ... and this at the second reply (none when the first was lost)
        const char* timeoutAlert;         // when the retry's own reply does not come in time ("" none)
    } cases[] = {
        {"same query, first lost", 1, "", true, {"reply 11102/0"}, {}, ""},
        // The late answer is shown at once, then the retry's own (the figures as they are now) too.
        {"same query, first late", 1, "", false, {"reply 11102/0"}, {"reply 11102/0"}, ""},
        {"another query, first late", 2, "", false, {}, {"reply 11102/0"}, ""},
        // Order cannot tell the lost first's silence from a slow server: the answer swallowed was the
        // retry's, which takes it once its time is up (no reply of the function came since).
        {"another query, first lost", 2, "", true, {}, {}, ""},
        {"same order, first late", 1, "委托", false, {}, {"reply 11102/0"}, ""},
        {"same order, first lost", 1, "委托", true, {}, {}, "提示信息|服务器没有应答，委托结果未知，请到“当日委托”查看。|返回"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WTPageRequester trade(port);
        trade.appear();
        trade.send(request(11102, 0, c.what, false, 1));
        advance(T + 0.5);
        EXPECT_EQ(alertText(), *c.what ? "提示信息|服务器没有应答，委托结果未知，请到“当日委托”查看。|返回"
                                       : "提示信息|服务器没有应答，请稍后再试。|返回");
        answerAlert(0);
        take();
        trade.send(request(11102, 0, c.what, false, c.retryQuestion));
        EXPECT_EQ(take(), (std::vector<std::string>{"sent 11102/0"}));
        port.reply(11103);  // the first's late reply, or the retry's own when the first was lost
        EXPECT_EQ(take(), c.atOnce);
        if (!c.firstLost) {
            port.reply(11103);  // the retry's own
            EXPECT_EQ(take(), c.later);
        }
        EXPECT_EQ(alertText(), "");
        advance(T + 0.5);
        if (c.firstLost && c.atOnce.empty() && !*c.what) {
            EXPECT_EQ(take(), (std::vector<std::string>{"reply 11102/0"}));
        }
        EXPECT_TRUE(take().empty());
        EXPECT_EQ(alertText(), c.timeoutAlert);
        if (*c.timeoutAlert) answerAlert(0);
        EXPECT_FALSE(trade.busy());
        // Nothing more is owed that the server will send: the next request's reply is its own at once.
        trade.send(request(11102, 0, "", false, c.retryQuestion));
        take();
        port.reply(11103);
        EXPECT_EQ(take(), (std::vector<std::string>{"reply 11102/0"}));
        trade.disappear();
        advance(3 * T);  // whatever is still owed is forgotten
    }
}

// The server never answers a request of a link that ended: after a reconnect no reply is swallowed, for
// the page's own timed-out request nor for a closed page's.
TEST_F(Requester, RepliesOwedOnABrokenLinkAreForgotten) {
    {
        WTPageRequester closed(port);
        closed.appear();
        closed.send(request(11110, 0, "", false, 5));
        closed.disappear();
    }
    WTPageRequester trade(port);
    trade.appear();
    trade.send(request(11102, 0, "", false, 1));
    advance(WTPageRequester::replyTimeout + 0.5);
    answerAlert(0);
    trade.send(request(11104));  // goes unanswered: the link ends while it waits
    ++port.breaks;
    take();
    trade.send(request(11102, 0, "", false, 2));
    trade.send(request(11110, 0, "", false, 6));
    port.reply(11103);
    port.reply(11111);
    EXPECT_EQ(take(), (std::vector<std::string>{"sent 11102/0", "sent 11110/0", "reply 11102/0", "reply 11110/0"}));
    // The one sent before the break times out, and leaves nothing owed behind.
    advance(WTPageRequester::replyTimeout + 0.5);
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，请稍后再试。|返回");
    answerAlert(0);
    trade.send(request(11104));
    take();
    port.reply(11105);
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11104/0"}));
}

// A confirmed request without a page that shows its result (a password change): its time-out says the
// result is unknown, and sends the user to no page.
TEST_F(Requester, AConfirmedRequestWithNoPageToLookInSaysItsResultIsUnknown) {
    WTPageRequester trade(port);
    trade.appear();
    WTRequest r = request(11106, 0, "交易密码修改");
    r.lookIn.clear();
    trade.send(std::move(r));
    advance(WTPageRequester::replyTimeout + 0.5);
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，交易密码修改结果未知，可能已经生效，也可能没有。|返回");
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

// The login screens' needs: handshake results awaited in sending order (never taken for a reply, nor a reply
// for them), a requester's own time-out and words, and a time-out the page tells its own way.
TEST_F(Requester, HandshakesAreAwaitedInOrderWithTheRequestersOwnTimeOut) {
    WTPageRequester trade(port);
    trade.setReplyTimeout(20);
    trade.setTimeoutText("服务器没有应答，请检查网络后重试。");
    trade.appear();
    auto handshake = [&](const std::string& name) {
        WTRequest r;
        r.handshake = true;
        r.send = [] { return true; };
        r.onReply = [this, name] { log.push_back("result " + name); };
        r.onTimeout = [this, name] { log.push_back("no result " + name); };
        return r;
    };
    trade.send(handshake("a"));
    trade.send(request(13008));
    trade.send(handshake("b"));
    take();
    port.reply(13009);  // a reply is not a handshake result
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 13008/0"}));
    auto result = [&] {
        ++port.told;
        auto copy = port.observers;
        for (auto& o : copy) o->responseD(0, nullptr);
    };
    result();
    result();
    EXPECT_EQ(take(), (std::vector<std::string>{"result a", "result b"}));
    EXPECT_FALSE(trade.busy());

    // No result within the requester's own time-out: its words, or none when the page tells it itself.
    trade.send(handshake("c"));
    auto quiet = handshake("d");
    quiet.showsTimeout = false;
    trade.send(std::move(quiet));
    advance(19.5);
    EXPECT_TRUE(take().empty());
    advance(1);
    EXPECT_EQ(alertText(), "提示信息|服务器没有应答，请检查网络后重试。|返回");
    answerAlert(0);
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(take(), (std::vector<std::string>{"no result c", "no result d"}));
}

TEST_F(Requester, AConfirmedRequestThatCannotGoOutIsReportedInWords) {
    {
        WTPageRequester trade(port);
        queueMaxQuantityThenOrder(trade);
        // The page closes while the order waits its turn: it never goes out, and the user is told.
        trade.disappear();
        ASSERT_EQ(port.observers.size(), 1u);  // only the keeper of the awaited 11110's answer
        EXPECT_NE(port.observers[0].get(), &trade.observer());
        EXPECT_EQ(alertText(), "提示信息|页面已关闭，委托没有发出。|返回");
        answerAlert(0);
        EXPECT_EQ(take(), (std::vector<std::string>{"sent 11110/0"}));
        // Nothing of the old page's requests answers after it left.
        advance(WTPageRequester::replyTimeout + 1);
        EXPECT_EQ(alertText(), "");
    }
    // The engine refuses it at once (nothing reachable, too long): the user is told it did not go out.
    WTPageRequester trade(port);
    trade.appear();
    EXPECT_FALSE(trade.send(request(11122, 0, "转账", true)));
    EXPECT_EQ(alertText(), "提示信息|转账没有发出，请稍后再试。|返回");
    answerAlert(0);
    // The engine could not write it: it reports it as a refusal of the function, in words of its own.
    port.refusal = "网络连接已断开，请求没有发出。";
    port.local = true;
    EXPECT_TRUE(trade.send(request(11122, 0, "转账")));
    port.reply(11122);
    EXPECT_EQ(alertText(), "提示信息|网络连接已断开，请求没有发出。|返回");
    EXPECT_FALSE(trade.busy());
}

// A page that closes while a reply is awaited leaves it to the port: the next answer of that function is
// the closed page's (the server answers in order), whatever caller tag the engine's slot holds by then, and no
// later page takes it; the one after is the later page's own. Kept twice the time-out from its sending.
TEST_F(Requester, AReplyAwaitedByAClosedPageIsNeverTakenByTheNextPage) {
    struct Case {
        const char* name;
        int answer;   // 11103 the data reply, 11102 a refusal
        int tag;      // the second page's caller tag
        double wait;  // seconds between the close and the answer
        bool swallowed;
    } cases[] = {
        {"reply, same tag", 11103, 0, 0, true},
        {"refusal, same tag", 11102, 0, 0, true},
        {"reply, another tag", 11103, 7, 0, true},
        {"reply after the first's time-out", 11103, 0, 1.5, true},
        {"kept no longer than twice the time-out", 11103, 0, 2.5, false},
    };
    const double timeout = WTPageRequester::replyTimeout;
    for (const auto& c : cases) {
        {
            WTPageRequester first(port);
            first.appear();
            first.send(request(11102, 0));
            first.disappear();
        }
        advance(c.wait * timeout);
        WTPageRequester second(port);
        second.appear();
        second.send(request(11102, c.tag));
        take();
        port.reply(c.answer);  // the first page's answer (or, past its time, the second's)
        if (c.swallowed) {
            EXPECT_TRUE(take().empty()) << c.name;
            EXPECT_TRUE(second.busy()) << c.name;
            EXPECT_EQ(alertText(), "") << c.name;
            port.reply(11103);
        }
        EXPECT_EQ(take(), (std::vector<std::string>{cat("reply 11102/", std::to_string(c.tag))})) << c.name;
        second.disappear();
        EXPECT_TRUE(port.observers.empty()) << c.name;  // nothing awaited: nothing kept
    }
}

// A logout empties the observer list, the keeper of the closed pages' replies included. The answer it
// swallowed last was that broadcast's alone: the next page's own reply of the function is the page's.
// And a reply still owed is still swallowed once a page comes on screen again on the same link.
TEST_F(Requester, ALogoutRightAfterAClosedPagesReplyLeavesTheNextPagesRepliesAlone) {
    {
        WTPageRequester first(port);
        first.appear();
        first.send(request(11102));
        first.send(request(11102));
        first.disappear();
    }
    take();
    port.reply(11103);        // the first of the closed page's two
    port.observers.clear();   // the logout
    WTPageRequester second(port);
    second.appear();
    second.send(request(11102));
    take();
    port.reply(11103);  // the closed page's second
    EXPECT_TRUE(take().empty());
    port.reply(11103);
    EXPECT_EQ(take(), (std::vector<std::string>{"reply 11102/0"}));
    EXPECT_FALSE(second.busy());
}

// A query the engine could not write is told in one dialog however many fail, the
// page is told to show no figure as current, and once the server answers again (any answer) the page asks
// again, once.
TEST_F(Requester, QueriesThatCannotReachTheServerAreToldOnceAndAskedAgainWhenItAnswers) {
    WTPageRequester trade(port);
    std::vector<std::string> page;
    trade.setOutageHandlers([&](const std::string& words) { page.push_back("not current: " + words); },
                            [&] { page.push_back("ask again"); });
    trade.appear();
    port.refusal = "无法连接到交易服务器，请求未发出，请检查网络后重试。";
    port.local = true;
    trade.send(request(11104));
    trade.send(request(11146, 2));
    tagSlot = 0;
    port.reply(11104);
    tagSlot = 2;
    port.reply(11146);
    EXPECT_EQ(ui::AlertView::queuedCount(), 0u);  // none waits behind the one shown
    EXPECT_EQ(alertText(), "提示信息|无法连接到交易服务器，请求未发出，请检查网络后重试。|返回");
    EXPECT_EQ(page, (std::vector<std::string>(2, "not current: 无法连接到交易服务器，请求未发出，请检查网络后重试。")));
    EXPECT_FALSE(trade.busy());
    answerAlert(0);
    page.clear();
    // Another not-sent report is no answer of the server.
    port.reply(11110);
    pumpAll();
    EXPECT_TRUE(page.empty());
    // The server answers (here another page's reply): asked again once, after the broadcast.
    port.local = false;
    port.reply(11111);
    EXPECT_TRUE(page.empty());
    pumpAll();
    port.reply(11111);
    pumpAll();
    EXPECT_EQ(page, (std::vector<std::string>{"ask again"}));
    // A server's refusal is its own dialog, and no outage.
    page.clear();
    trade.send(request(11104));
    port.refusal = "资金不足";
    port.reply(11104);
    EXPECT_EQ(alertText(), "提示信息|资金不足|返回");
    EXPECT_TRUE(page.empty());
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
