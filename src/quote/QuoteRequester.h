#pragma once
// A screen's side of the quote request queue: the chores every requester has, in one member.
//
// It reaches the pool of the current run, sends through the writers of NetDataCenter with itself as the
// requester, hands each completed request to its owner together with the data center that parsed it, runs an
// optional refresh timer whose period is a user setting, and on close drops its queued requests and stops.
// It knows no views; a plain object can use it as well as a screen.
//
// Typical use (a status bar that refreshes the index ticker):
//
//     class Ticker : public VCtrlB {
//         QuoteRequester m_quote{"winStatu", [this](const QuoteReply& r) { OnNetDataBack(r); }};
//         ns::Ref<ns::Array> m_indices;
//
//         void Start() {
//             m_quote.send(&NetDataCenter::RequestMarketIndex, m_quote.appID());
//             m_quote.startRefresh("DaPanRefurbishTime",
//                                  [this] { m_quote.send(&NetDataCenter::RequestMarketIndex, m_quote.appID()); });
//         }
//         void OnNetDataBack(const QuoteReply& r) {
//             if (r.reqType == QuoteMsg::MarketIndex) m_indices = r.center.IO_MarketIndex;  // the parsed list
//             // replies whose parser fills the request's own dictionary carry it in r.params
//         }
//         void killObject() override { m_quote.close(); VCtrlB::killObject(); }
//     };
//
// - send(writer, args...) calls the writer with this requester as its delegate, followed by the writer's own
//   arguments (pass appID() where the writer takes an application id). It sends nothing while the run has
//   no pool; the queue's own refusals (not connected, the same request still queued) stay silent.
// - The owner's handler runs for every completed request of this requester, once loading is done, on the
//   main thread. Another object may send through a requester it is given (a chart asking for a quote on its
//   container's behalf): the reply then goes to the requester's owner.
// - cancel() drops this requester's queued requests (the reply of one already in flight is discarded) and
//   keeps the timer: what a screen does when it changes instrument. close() also stops the timer and the
//   deliveries; the destructor closes.
// - startRefresh(key, tick) calls tick every N seconds, N the user setting `key` read as whole seconds;
//   startRefresh(seconds, tick) takes the period itself. A period missing or not positive is 5 seconds.
//   Starting again replaces the timer; refreshing() tells whether one runs.
// - pool() is the pool of the current run (null while there is none), for the user settings and the
//   configuration lists; constructed with a pool, the requester uses that pool only (tests, tools).
// - figuresCurrent() tells whether what the latest reply brought is current: NO while the pool's quote link
//   is down, and after a break until this requester's next reply. setCurrencyHandler(fn) hears each change
//   (the owner greys its figures); for an owner that hears its replies itself only the link counts.
// - Hold it as a member: it can be neither copied nor moved, and since its destructor closes it, a handler
//   or a tick may capture the owner's `this`.
// - An owner that is itself a DataPoolProtocol, and that other code cancels by its own address
//   (DataPool::DelRequestByAppID(nullopt, owner), as containers do with the charts they embed), constructs
//   it with itself: QuoteRequester m_quote{"kline", *this}. Requests then go out as the owner's, the owner's
//   own OnQuoteReply hears the replies (there is no handler), and cancel() drops them by that address. Such
//   an owner sends nothing before a Ref holds it.
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/object.h"
#include "quote/DataPoolProtocol.h"

namespace ns {
class Timer;
}
class DataPool;
class NetDataCenter;

class QuoteRequester {
public:
    using ReplyHandler = std::function<void(const QuoteReply&)>;
    // The period of a refresh whose setting is missing or not positive.
    static constexpr int kDefaultRefreshSeconds = 5;

    // Sends to the pool of the current run, looked up at each use (a screen may exist before its pool).
    explicit QuoteRequester(std::string appID, ReplyHandler onReply = {});
    // Sends to the given pool only.
    QuoteRequester(const ns::Ref<DataPool>& pool, std::string appID, ReplyHandler onReply = {});
    // Sends and cancels as `owner` itself.
    template <class Owner>
        requires std::derived_from<Owner, ns::Object> && std::derived_from<Owner, DataPoolProtocol>
    QuoteRequester(std::string appID, Owner& owner) : QuoteRequester(std::move(appID)) {
        m_owner = &owner;
        m_ownerKey = &owner;
    }
    ~QuoteRequester();
    QuoteRequester(const QuoteRequester&) = delete;
    QuoteRequester& operator=(const QuoteRequester&) = delete;

    const std::string& appID() const { return m_appID; }
    void setAppID(std::string appID) { m_appID = std::move(appID); }
    void setReplyHandler(ReplyHandler onReply);
    // The pool requests go to; null while the run has none.
    ns::Ref<DataPool> pool() const;

    template <class... P, class... A>
    void send(void (NetDataCenter::*writer)(const ns::Weak<DataPoolProtocol>&, P...), A&&... args) {
        if (auto center = centerForSend()) (center.get()->*writer)(delegate(), std::forward<A>(args)...);
    }
    // The requester as the quote queue knows it.
    ns::Weak<DataPoolProtocol> delegate() const;

    void cancel();
    void startRefresh(std::string_view settingKey, std::function<void()> tick);
    void startRefresh(double seconds, std::function<void()> tick);
    void stopRefresh();
    bool refreshing() const;
    void close();

    bool figuresCurrent() const;
    void setCurrencyHandler(std::function<void(bool current)> onChange);

private:
    class Link;
    ns::Ref<NetDataCenter> centerForSend();

    std::string m_appID;
    ns::Ref<Link> m_link;
    // Set: the owner the queue knows these requests by, in place of m_link.
    ns::Object* m_owner = nullptr;
    DataPoolProtocol* m_ownerKey = nullptr;
    std::optional<ns::Weak<DataPool>> m_bound;  // set: this pool only
    ns::Weak<DataPool> m_sentTo;                // the pool of the latest request, where cancel() looks
    ns::Ref<ns::Timer> m_timer;
};
