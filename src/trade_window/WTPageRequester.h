#pragma once
// A trade page's side of the trade engine: the chores every page that asks the trade server has, in one
// member (the trade side's counterpart of QuoteRequester).
//
// It joins the engine's observer list while the page is shown, runs the page's request steps one at a
// time (looked up by their names), matches each reply to the request and caller tag that asked for it
// (data reply R + 1, refusal R), keeps the page's spinner turning while a reply is awaited, shows a
// refusal with the server's own words (the one place that does), and gives up on a reply after
// `replyTimeout` seconds, telling the user so: for an order or a transfer, that its result is unknown
// and on which page to look.
//
// Typical use (a page that looks a code up, then may send a confirmed order):
//
//     class MyPage : public WTViewController {
//         WTPageRequester m_trade;
//
//         MyPage() {
//             m_trade.defineStep("requestQueueGetStockInfo:", [this](const std::optional<ns::Value>& code) {
//                 m_trade.send({.function = 11102,
//                               .send = [c = code->stringValue()] { return WTEngine().request11102("0", c, 0); },
//                               .isMine = [] { return WTEngine().SearchHQType == 0; },
//                               .onReply = [this] { showSecurity(); }});
//             });
//         }
//         void viewDidLoad() override { m_trade.setSpinner(WTAddSpinner(*view())); }
//         void viewWillAppear(bool a) override { WTViewController::viewWillAppear(a); m_trade.appear(); }
//         void viewWillDisappear(bool a) override { m_trade.disappear(); WTViewController::viewWillDisappear(a); }
//         void lookUp(const std::string& code) { m_trade.addStep("requestQueueGetStockInfo:", ns::Value(code)); }
//     };
//
// - A step is an operation of the page registered under its name. addStep queues it; a step asked for
//   again while it waits loses its old place and argument. The step runs once the one before it ended; it
//   ends when every request it sent was answered, refused, refused at once or timed out, or at once when
//   it sent nothing.
// - send() outside a step sends at once (the page's first query, a bank list): its reply is matched the
//   same way and does not hold up the steps.
// - A request's reply goes to onReply; its refusal is shown (WTShowRefusal) and then goes to onRefusal.
//   With isMine, a reply of the right number is the page's only while the engine's caller-tag slot holds
//   the page's tag: another page's request of the same function is left alone.
// - A request with `what` set ("委托", "转账") is one the user confirmed: when it cannot go out (the engine
//   refuses it at once, or the page closes while it waits its turn) the user is told in words that it did
//   not; after a time-out, that its result is unknown (see below). A request without is a query: its
//   time-out says the server did not answer.
// - A handshake (`handshake` set) awaits the engine's handshake result instead of a reply, in sending
//   order among the requester's handshakes, with the same time-out; onReply takes the result whatever
//   it is (the engine's Judgekey, DType and requestNotSent tell it).
// - Replies owed. The trade server answers the requests of one link in the order they were written, so a
//   reply (or refusal) of a function belongs to the oldest request of that function still owed one. A
//   request that timed out is still owed its reply: that late reply is swallowed, never taken for a later
//   request's, and exactly one reply is swallowed per request owed. A page that closes leaves its owed
//   replies to the port (the orphans): the next answer of that function, whatever caller tag the engine's
//   slot holds by then, is the closed page's and no page hears it. A reply is owed until it comes, until
//   the link to the server ends (the server never answers a request of a broken link: nothing is
//   swallowed after a reconnect), or at most twice `replyTimeout` from its sending.
// - A retry while a reply is owed. Order alone cannot tell a late reply of the timed-out request from the
//   retry's own when the server lost the first. So: when the owed request and the waiting retry are both
//   queries asking the same question (the engine's digest of the request text), the reply answers the
//   retry whichever of the two it is, and one reply stays owed; when that one comes too while nothing of
//   its function waits, it is the retry's own (the server answers in order) and goes to onReply as well,
//   so that the page ends showing the figures as they are now, not a late answer's. Otherwise (another question, or a request
//   the user confirmed) order decides and the reply is swallowed; if the retry's own answer then does not
//   come within its time-out, the swallowed one was most likely its own: a query then takes it (the
//   engine still holds it, no reply of that function having come since), and a confirmed request is told
//   that its result is unknown; either way it is no longer owed a reply.
// - A confirmed request whose answer did not come is told that its result is unknown, and to look in
//   `lookIn` when the trade menu has a page that shows it; without one, that it may or may not have taken
//   effect.
// - The trade server out of reach. A query (a request without `what`) that could not be sent (the engine's
//   own refusal) or went unanswered is told in one dialog per failure: the pages' "not sent" and "no
//   answer" and the engine's network alert share one place on screen (WTShowLinkFailure), so a page whose
//   queries all fail, or two pages failing at once, show one dialog, and the page's words, which say what
//   became of the user's request, take the network alert's place. A confirmed request's failure always has
//   a dialog of its own. The page then shows no figure as current: its `notCurrent` handler clears what
//   the page showed and shows the words in their place. After a query that could not go out, the link is
//   back with the next answer the trade server sends, to any page or to the heartbeat; the page's
//   `linkBack` handler then asks again (once). A query that went out unanswered is asked again by the user.
// - Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "foundation/object.h"
#include "foundation/value.h"
#include "trade/WTDataEngineObserver.h"

namespace ui {
class ActivityIndicatorView;
}

// What the page kit uses of the trade engine: its observer list and the text of its latest refusal.
// Tests give a requester a fake one.
class WTTradePort {
public:
    virtual ~WTTradePort() = default;
    virtual void attach(const WTObserverRef& observer) = 0;
    virtual void detach(const WTDataEngineOberverInterface* observer) = 0;
    // The words of the latest refusal, the server's or the engine's own.
    virtual std::string refusalText() const = 0;
    // The answer being told is the engine's own (a refusal of a request that never reached the server),
    // not the server's.
    virtual bool refusalWasLocal() const = 0;
    // Puts the observer first in the list, so that it hears each broadcast before any page.
    virtual void attachFirst(const WTObserverRef& observer) { attach(observer); }
    // Calls `answered` each time the trade server is heard from (any packet, the heartbeat's too), until
    // unwatched.
    virtual void watchServer(const void* who, std::function<void()> answered) { (void)who, (void)answered; }
    virtual void unwatchServer(const void* who) { (void)who; }
    // How many times the link to the trade server ended so far: a request written before an end is
    // never answered.
    virtual uint64_t linkBreaks() const { return 0; }
    // The engine's digest of the latest request it accepted (0: unknown); equal digests, equal questions.
    virtual size_t lastRequestDigest() const { return 0; }
    // Broadcasts begun so far (one per answer told to the observers).
    virtual uint64_t broadcasts() const { return 0; }

    // The kit's own: the replies awaited by pages that closed (see WTPageRequester).
    std::shared_ptr<class WTOrphanReplies> orphans;
};
// The process-wide trade engine as a port.
WTTradePort& WTEnginePort();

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

// One request of a page.
struct WTRequest {
    int function = 0;                // R: its data reply is R + 1, its refusal R
    std::function<bool()> send;      // calls the engine's request operation; false: refused at once
    std::function<bool()> isMine;    // optional: the engine's caller-tag slot holds the page's tag
    std::function<void()> onReply;   // the data reply
    std::function<void()> onRefusal; // optional: after the refusal was shown
    std::function<void()> onTimeout; // optional: after the time-out was told
    std::string what{};              // set for a confirmed request: "委托", "转账"
    std::string lookIn{};            // the trade menu's page that shows its result: "当日委托", "转账查询";
                                     // empty when none does
    bool showsRefusal = true;        // false: onRefusal shows it its own way
    bool showsTimeout = true;        // false: onTimeout tells it its own way
    bool handshake = false;          // a handshake: onReply takes its result (responseD), whatever it is
};

// Shows the refusal of a request: the server's words (or the engine's, when the request never left) in
// "提示信息" with one button, "返回" unless the page's convention names another.
void WTShowRefusal(const std::string& text, const std::string& button = "返回");

class WTPageRequester {
public:
    using StepBody = std::function<void(const std::optional<ns::Value>& params)>;

    // How long a reply is awaited, in seconds of ns::clock().
    static double replyTimeout;

    explicit WTPageRequester(WTTradePort& port = WTEnginePort());
    ~WTPageRequester();
    WTPageRequester(const WTPageRequester&) = delete;
    WTPageRequester& operator=(const WTPageRequester&) = delete;

    // The spinner that turns while a reply is awaited.
    void setSpinner(ns::Ref<ui::ActivityIndicatorView> spinner);
    // The button of refusal and notice alerts ("返回" by default).
    void setAlertButton(std::string button);
    // This requester's reply time-out (replyTimeout unless set) and the words of a query's time-out.
    void setReplyTimeout(double seconds);
    void setTimeoutText(std::string text);

    void defineStep(const std::string& name, StepBody body);
    // Queues the step (replacing one of that name still waiting) and runs it when its turn comes. With
    // `what` set the step carries a request the user confirmed: dropped before it ran, the user is told.
    void addStep(const std::string& name, std::optional<ns::Value> params = std::nullopt, std::string what = {});
    // Sends the request now; false when the engine refused it at once (the user was told of a confirmed
    // one).
    bool send(WTRequest request);

    // What the page does when its queries cannot reach the trade server: `notCurrent` clears the figures
    // shown and shows the words (why) in their place; `linkBack` asks again once the server answers again.
    void setOutageHandlers(std::function<void(const std::string& words)> notCurrent, std::function<void()> linkBack);

    // Joins the observer list (the page comes on screen).
    void appear();
    // Leaves it, drops waiting steps and awaited replies (the page goes off screen).
    void disappear();

    // A reply is awaited or a step waits or runs.
    bool busy() const;
    // A step of that name waits or runs.
    bool hasStep(const std::string& name) const;

    // The observer (tests hand it replies directly).
    WTDataEngineOberverInterface& observer();

private:
    class Core;
    ns::Ref<Core> core_;
};
