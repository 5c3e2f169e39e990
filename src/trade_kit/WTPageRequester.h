#pragma once
// A trade page's side of the trade engine: the chores every page that asks the trade server has, in one
// member (the trade side's counterpart of QuoteRequester).
//
// The engine pairs every answer with the request it answers and tells each request's outcome once
// (WTOutcome.h): reply, refusal, not sent, or link lost. The requester runs the page's request steps one at
// a time, keeps the page's spinner turning while an answer is awaited, shows what the customer must read,
// and gives up waiting after `replyTimeout` seconds.
//
// Typical use (a page that looks a code up, then may send a confirmed order):
//
//     class MyPage : public WTViewController {
//         WTPageRequester m_trade;
//         WTStep m_lookUp = m_trade.defineStep("requestQueueGetStockInfo:", [this](const std::optional<ns::Value>& code) {
//             m_trade.ask({.send = [c = code->stringValue()] { return WTEngine().request11102("0", c, 0); },
//                          .onReply = [this](const WTOutcome& reply) { showSecurity(reply); }});
//         });
//         void viewDidLoad() override { m_trade.setSpinner(WTAddSpinner(*view())); }
//         void viewWillAppear(bool a) override { WTViewController::viewWillAppear(a); m_trade.appear(); }
//         void viewWillDisappear(bool a) override { m_trade.disappear(); WTViewController::viewWillDisappear(a); }
//         void lookUp(const std::string& code) { m_trade.addStep(m_lookUp, ns::Value(code)); }
//     };
//
// Two orders, two names. The page's *turn*: its steps run one at a time, in the order they were queued
// (addStep, sendInTurn). The engine's *hold*: a request waits in the engine, held back, while the link is
// not free for its function (another of the function is open and one of the two is confirmed, or one of
// it was given up and its grace runs; TradeDataEngine::call and giveUp).
//
// The life of a request, from the page to its outcome. Each state ends by the event beside it; the words
// are what the customer reads (a confirmed "委托" shown; a query's words in the link's one dialog):
//
//   state                 ends when                                 the customer reads
//   --------------------  ----------------------------------------  ------------------------------------------
//   queued in the page    its turn comes; the page goes off screen  (confirmed) "页面已关闭，委托没有发出。";
//     (sendInTurn)          or the customer logs out: dropped          "已退出交易登录，委托没有发出。"
//   refused at once       - (its session ended, or the engine took   (confirmed) "已退出交易登录，委托没有发出。", or
//     (send: false)         nothing: it writes a function its road     "请求无法发送，委托没有发出。", then onNoAnswer; a
//                           may not carry, or an operation refused     query: on screen "已退出交易登录，请重新登录
//                           to make its text)                          后再试。" for a session's end; else, asked
//                                                                     (ask), "请求无法发送，查询没有发出。" then
//                                                                     onNoAnswer; sent (send), nothing: its false is
//                                                                     the page's to undo and tell
//   held in the engine    the link is free for its function; the    (withdrawn) "委托没有发出：请求在时限内未能
//                           page's time-out: withdrawn, never sent;   发往交易服务器，已经撤回，没有发出。请稍后重试。"
//                           logout: withdrawn with the session         (logout) "委托没有发出：已退出交易登录，请求已经
//                                                                     撤回，没有发出。"
//   written               its answer, its link ending, the page's
//                           time-out, or logout
//   answered              -                                         onReply; off screen: successWords
//                                                                     ("  委托请求提交成功。合同号为：…")
//   refused               -                                         the server's words; off screen:
//                                                                     "委托没有成功：<words>"
//   refused: session      - (the server no longer knows the session) the session-ended dialog with "重新登录"
//     ended                                                           (a page that does not watch the session:
//                                                                     the server's words with "返回")
//   not sent              -                                         "委托没有发出：<engine's words>"
//   link lost (a query)   asked again once on the next link (the    nothing until its second outcome
//                           function it wrote is a query's)
//   unknown (time-out,    its late answer ("此前结果未知的委托有了    "服务器没有应答，委托结果未知，请到“当日委托”
//     or link lost)         结果：…"), a new one of its function the   查看。" ("与交易服务器的连接中断，…" for a
//                           customer confirms knowing of it, logout   link lost)
//   closed at logout      - (written: its result unknown)           "退出登录时委托还没有应答，结果未知，请重新登
//                                                                     录后到“当日委托”查看。" (a query: nothing, its
//                                                                     page's handler runs: onLoggedOut, else
//                                                                     onNoAnswer)
//
// The bounds: the page's time-out (replyTimeout, 30 s; a requester may set its own) ends every wait of the
// page; the engine gives a request up at the same time-out if the page did not (TradeDataEngine::call). A
// request given up after it was written holds back the later ones of its function on its link for the grace
// (TradeEngineTiming::givenUpGraceSeconds, 5 s), then the link is renewed once nothing else is awaited on it,
// and the later one goes on the new link. A confirmed request of a function is open in the customer's session
// from "确定" until its outcome or its time-out (WTConfirmedRequests): no page sends a second one of the
// function meanwhile.
//
// The rules:
// - Steps. A step is an operation of the page, defined once; addStep queues it (a step asked for again while it
//   waits loses its old place and argument) and runs it when the one before it ended. A step ends when every
//   request it sent has its outcome or timed out, or at once when it sent nothing. sendInTurn queues one
//   confirmed request as a step of its own: it goes out after the steps queued before it, and is never
//   replaced; the steps after it run once it went out, without waiting for its outcome.
// - send() outside a step sends at once; it does not hold up the steps.
// - What the page hears. A reply goes to onReply; a refusal is shown in the server's words (WTShowRefusal)
//   and then goes to onRefusal; a request that got no answer (not sent, lost with its link, timed out) is told
//   to the customer and then goes to onNoAnswer. A request that timed out is given up in the engine
//   (TradeDataEngine::giveUp): one not written yet is withdrawn and told as not sent; a written one's late
//   answer is still told, and no later request of its function is taken for it.
// - A list asked again (replacesEarlier): the page's earlier requests of its function (an awaited one, one told as
//   timed out) are given up as it goes; only its answer reaches the page. Such an ask still awaited when its page
//   goes off screen is given up then: the ask the page makes when it shows again, or another page's, is paired with
//   no answer of it.
// - Queries (send, ask). One whose link was lost is asked again, once, on the next link, by the function it
//   wrote: a change the customer confirms (wtConfirmedOnly) never goes again by itself, whatever road it took.
//   One that could not be sent or went unanswered is told in the link's one dialog (WTShowLinkFailure); the
//   page's `notCurrent` handler then clears its figures, and after a query that could not be sent, `linkBack`
//   asks again once the server answers again. A late reply after its time-out still goes to onReply.
// - Confirmed requests (WTConfirmedRequest, made by a page's WTConfirmedStep), sent in their turn. Never sent
//   again by themselves. Each holds its function in the session from "确定" until its outcome, also while the
//   page is off screen or gone. Its outcome is told once in words: the page's handlers while the page is on
//   screen; at window level (words naming what it was) once the page went off screen. A request that could not
//   go out says so; one that got no answer (time-out, link lost) says its result is unknown and where to look
//   (`lookIn`, a page of the trade menu), or that it may or may not have taken effect. A late answer of such a
//   request is told when it comes. The outcome is his to read: the end of his session does not take it down,
//   whether the kit tells it or its page's handlers do (what they show then is kept so: WTTellingOutcome; a
//   question they ask or a page they open as the outcome goes with the session, leaving the kit's words of it).
// - Logout. The customer's session ends with it: the page's waiting steps are dropped, and what the engine
//   closes with the session (TradeDataEngine::tradeLogout) is told in words for a confirmed request (not sent,
//   or its result unknown and where to look after logging in again); a query ends in its page's handler
//   (onLoggedOut, else onNoAnswer) without words.
// - One session. A trade page's requests go in the customer's session the page was shown in (Scope::OneSession),
//   a confirmed one only in the session its confirmation was shown in: after a logout nothing of the page goes,
//   whoever logs in meanwhile; nothing goes while no one is logged in. Refused so, a confirmed request is told as
//   not sent ("已退出交易登录，委托没有发出。"), a query on screen says the customer logged out.
// - The session. A refusal saying the server no longer knows the session, or two requests of a logged-in
//   customer in a row timing out with nothing heard from the server since the earlier was sent, tell the
//   customer the trade session ended (or may have) and offer the login.
// - A handshake (`handshake` set) awaits its result; onReply takes it whatever it is (a reply, a refusal, not
//   sent, lost: WTOutcome::kind, handshake, words).
// - Main thread only: its members, and the confirmed step's, check it in Debug builds (ns::assertMainThread).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/object.h"
#include "foundation/value.h"
#include "trade/WTConfirmedFunctions.h"
#include "trade/WTOutcome.h"
#include "trade/WTRequestText.h"
#include "trade_kit/WTConfirmedRequests.h"

namespace ui {
class ActivityIndicatorView;
}

// A request the engine took: its id (0: refused at once, never written) and the function it writes.
struct WTCalled {
    uint64_t id = 0;
    int32_t function = 0;
};

// What the page kit uses of the trade engine. Tests give a requester a fake one.
class WTTradePort {
public:
    virtual ~WTTradePort() = default;
    // Sends a request and tells `done` its outcome once (TradeDataEngine::call). A confirmed request (`confirmed`:
    // the functions its step declared) is written only while no other request of its function is open on the
    // link; one that writes a function its step did not declare, or a plain one that writes a confirmed-only
    // function, is refused at once. The engine gives a request up by itself at its time-out (seconds), if its
    // caller did not.
    [[nodiscard]] virtual WTCalled call(WTCompletion done, const WTMakeRequest& send,
                                        const WTConfirmedFunctions* confirmed, double timeout) = 0;
    // The requester stopped waiting for that request's answer (TradeDataEngine::giveUp). True when it was not
    // written yet: it is withdrawn, and its outcome (not sent) was told before this returned.
    virtual bool giveUp(uint64_t id) {
        (void)id;
        return false;
    }
    // How many packets the server sent so far (any: the heartbeat's answer too).
    virtual uint64_t packetsHeard() const { return 0; }
    // The customer is logged in (a trade session is open).
    virtual bool loggedIn() const { return false; }
    // The customer's trade session: a number of its own for each login, 0 while no one is logged in
    // (TradeDataEngine::session).
    virtual uint64_t session() const { return loggedIn() ? 1 : 0; }
    // The process-wide trade engine.
    static WTTradePort& engine();
};

// The trade menu's pages that show the result of a confirmed request (a request's `lookIn`): each is the
// title of an item of the trade menu, so that the words of a time-out point somewhere the user can go.
namespace WTResultPage {
inline constexpr const char* TodayOrders = "当日委托";
inline constexpr const char* HistoryOrders = "历史委托";  // the stock menu's and the fund menu's
inline constexpr const char* TransferQuery = "转账查询";
inline constexpr const char* CapitalAccounts = "资金账户";
inline constexpr const char* TodayAllocations = "当日调拨";
inline constexpr const char* FundHoldings = "基金持仓";
inline constexpr const char* FundAccounts = "开户查询";
inline constexpr const char* FundRiskLevel = "风险等级";
inline constexpr const char* All[] = {TodayOrders,      HistoryOrders, TransferQuery, CapitalAccounts,
                                      TodayAllocations, FundHoldings,  FundAccounts,  FundRiskLevel};
}  // namespace WTResultPage

// One request of a page. Its function is the one its operation writes (its data reply is R + 1, its refusal R):
// stated once, it is what the engine's hold, the step's guard and the rule of asking again read.
struct WTRequest {
    WTMakeRequest send{};  // makes its request with one of the engine's request operations; empty: refused at once
    std::function<void(const WTOutcome&)> onReply{};    // the data reply (a handshake: its result, whatever it is)
    std::function<void(const WTOutcome&)> onRefusal{};  // after the refusal was shown
    std::function<void()> onNoAnswer{};                 // after the customer was told it got no answer
    // The customer logged out before its answer (NotSent: it never went; LinkLost: its result is unknown).
    // Nothing was told: onNoAnswer when not set.
    std::function<void(const WTOutcome&)> onLoggedOut{};
    bool showsRefusal = true;  // false: onRefusal shows it its own way
    bool showsTimeout = true;  // false: onNoAnswer tells a time-out its own way
    bool handshake = false;    // a handshake: onReply takes its result
    // A list asked again (a query): the page's earlier requests of its function still open are given up as it goes
    // (TradeDataEngine::giveUp), so that only the latest ask fills the list. Their answers, whenever they come, reach
    // none of their handlers (a time-out's late reply neither), and the engine writes this one only after them (or
    // after their grace): a server answering the two out of order cannot give this one the earlier's answer. For a
    // page that asks its function for that list alone (another request of it would be given up too).
    bool replacesEarlier = false;
};

// What a confirmed step declares of the requests it sends (WTConfirmedStep).
struct WTConfirmedKind {
    std::vector<int> functions;  // the functions they are sent as: the step's guard reads these
    std::string what;            // how the customer's words name one: "委托", "转账"
    std::string lookIn{};        // the trade menu's page that shows its result (WTResultPage)
    // Its success as told at window level, in its page's words ("  委托请求提交成功。合同号为：…"), or as a late
    // answer; what + "成功" when not set.
    std::function<std::string(const WTOutcome&)> successWords{};
    // What the customer's reading of its success does when the kit tells it (off its page, or late), as its page's
    // own alert does on its page: the trading password's ends the session. Nothing once his session ended.
    std::function<void()> successRead{};
    // The button of its success as the kit tells it, as its page's own success alert has it (the trading
    // password's: "确定"); the page's alert button when empty.
    std::string successButton{};
    // Whether its requests go one at a time in the customer's session is the table's (wtOneAtATime): from "确定"
    // until its outcome a second is refused with words, and a result left unknown is named before the next;
    // otherwise a second goes in its turn, held by the engine until the first's outcome.
    bool oneAtATime() const { return wtOneAtATime(functions); }
};

// A request the customer confirmed. Only a confirmed step makes one (WTConfirmedStep), from the customer's
// "确定": so whatever goes out as confirmed was guarded by its step, and whatever a step sends is confirmed. It
// holds the session's ticket of its function (WTConfirmedRequests) until its outcome, and goes only in the
// trade session it was confirmed in.
class WTConfirmedRequest {
public:
    const WTRequest& request() const { return request_; }
    const WTConfirmedKind& kind() const { return *kind_; }
    uint64_t session() const { return session_; }

private:
    friend class WTConfirmedStepBase;
    friend class WTPageRequester;
    WTConfirmedRequest(WTRequest request, std::shared_ptr<const WTConfirmedKind> kind, WTConfirmedRequests::Ticket ticket,
                       uint64_t session)
        : request_(std::move(request)), kind_(std::move(kind)), ticket_(std::move(ticket)), session_(session) {}
    WTRequest request_;
    std::shared_ptr<const WTConfirmedKind> kind_;
    WTConfirmedRequests::Ticket ticket_;
    uint64_t session_ = 0;
};

// Why a request never went out, in the customer's words: "页面已关闭，委托没有发出。". Refused: the engine took
// nothing when it was asked (a value it cannot carry, a text too long), as it would at every try.
enum class WTNotSentWhy { PageClosed, LoggedOut, Refused };
std::string WTNotSentWords(WTNotSentWhy why, const std::string& what);
// That a confirmed request's result is unknown, in the customer's words: "委托结果未知", "测评结果未知".
std::string WTUnknownResultWords(const std::string& what);

// Shows the refusal of a request: the server's words in "提示信息" with one button, "返回" unless the page's
// convention names another.
void WTShowRefusal(const std::string& text, const std::string& button = "返回");

// A step of a page, made by WTPageRequester::defineStep: queued by the handle, never by a name.
class WTStep {
public:
    WTStep() = default;
    const std::string& name() const;
    explicit operator bool() const { return id_ != 0; }

private:
    friend class WTPageRequester;
    WTStep(uint64_t id, std::shared_ptr<const std::string> name) : id_(id), name_(std::move(name)) {}
    uint64_t id_ = 0;
    std::shared_ptr<const std::string> name_;
};

class WTPageRequester {
public:
    using StepBody = std::function<void(const std::optional<ns::Value>& params)>;

    // How long an answer is awaited, in seconds of ns::clock().
    static double replyTimeout;

    // What a page's requests need. OneSession: the customer's trade session they first went in (a trade page:
    // built of one customer's session, it never sends in another). AnySession: the session of the moment (a
    // page outside the trade window, which reads what its requests need as it sends them). Login: none.
    enum class Scope { OneSession, AnySession, Login };

    explicit WTPageRequester(WTTradePort& port = WTTradePort::engine(), Scope scope = Scope::OneSession);
    ~WTPageRequester();
    WTPageRequester(const WTPageRequester&) = delete;
    WTPageRequester& operator=(const WTPageRequester&) = delete;

    // The spinner that turns while an answer is awaited.
    void setSpinner(ns::Ref<ui::ActivityIndicatorView> spinner);
    // The button of refusal and notice alerts ("返回" by default).
    void setAlertButton(std::string button);
    // This requester's reply time-out (replyTimeout unless set) and the words of a query's time-out.
    void setReplyTimeout(double seconds);
    void setTimeoutText(std::string text);
    // False: the page does not tell the trade session's end (a page outside the trade window, which offers no
    // trade login: the favourites sync). A refusal saying the server no longer knows the session shows the
    // server's words as any refusal, and its time-outs do not count toward "交易会话可能已经结束".
    void setWatchesSession(bool watches);

    // A step of the page; the name shows in the developer's trace.
    WTStep defineStep(std::string name, StepBody body);
    // Queues the step and runs it when its turn comes; one of the same step still waiting gives up its place.
    // False for a step another requester defined (a fault of the page's code: nothing is queued).
    bool addStep(const WTStep& step, std::optional<ns::Value> params = std::nullopt);
    // Queues the confirmed request as a step of its own, sent when its turn comes and never replaced by a
    // later one. Dropped before it ran, it is told to the customer as not sent; refused by the engine at once
    // when its turn comes, it goes to onNoAnswer.
    void sendInTurn(WTConfirmedRequest request);
    // Sends the request now; false when it was refused at once: nothing was written and none of its handlers
    // runs (a session's end is told on screen in words; the engine's refusal is the page's to undo and tell).
    [[nodiscard]] bool send(WTRequest request);
    // Sends a query whose page holds nothing until its outcome: refused at once, there is nothing to undo. The
    // engine's refusal is told on screen as not sent, and goes to onNoAnswer.
    void ask(WTRequest query);

    // What the page does when its queries cannot reach the trade server: `notCurrent` clears the figures
    // shown and shows the words (why) in their place; `linkBack` asks again once the server answers again.
    void setOutageHandlers(std::function<void(const std::string& words)> notCurrent, std::function<void()> linkBack);

    // The page comes on screen.
    void appear();
    // The page goes off screen: waiting steps are dropped (confirmed ones told as not sent); outcomes still
    // to come of confirmed requests are told at window level.
    void disappear();

    // The session a confirmation shown now belongs to (0: no one is logged in; the login's: any).
    uint64_t currentSession() const;
    // A request made in `session` may go now: it is the customer's current session and the one the page's
    // requests went in (a page built in one session never sends in another).
    bool mayAskIn(uint64_t session) const;

    // An answer is awaited or a step waits or runs.
    bool busy() const;

private:
    class Core;
    // What a confirmed request of the kind may be written as (WTConfirmedFunctions: made only here).
    static WTConfirmedFunctions confirmedFunctions(const WTConfirmedKind& kind) { return WTConfirmedFunctions(kind.functions); }
    ns::Ref<Core> core_;
};
