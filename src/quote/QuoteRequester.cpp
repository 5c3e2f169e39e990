#include "quote/QuoteRequester.h"

#include "foundation/notification_center.h"
#include "foundation/timer.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"

// The object the queue holds (weakly) as the requester of each request, and calls back.
class QuoteRequester::Link : public ns::Object, public DataPoolProtocol {
public:
    ReplyHandler handler;
    std::function<void(bool)> onCurrency;
    std::function<bool()> current;  // the requester's figuresCurrent()
    bool wasCurrent = true;         // as last told
    uint64_t breaksAtReply = 0;     // the pool's breaks when the latest reply came
    bool replied = false;

    void OnQuoteReply(const QuoteReply& reply) override {
        if (auto pool = reply.center.theDelegate.lock()) breaksAtReply = pool->linkBreaks();
        replied = true;
        // A copy: the handler may close the requester, or its owner, while it runs.
        auto keep = shared_from_this();
        if (auto h = handler) h(reply);
        tellCurrency();
    }
    void tellCurrency() {
        if (!current) return;
        const bool now = current();
        if (now == wasCurrent) return;
        wasCurrent = now;
        if (auto f = onCurrency) f(now);
    }
};

QuoteRequester::QuoteRequester(std::string appID, ReplyHandler onReply)
    : m_appID(std::move(appID)), m_link(std::make_shared<Link>()) {
    m_link->handler = std::move(onReply);
    m_link->current = [this] { return figuresCurrent(); };
    ns::Weak<Link> weak = m_link;
    ns::NotificationCenter::Default().addObserver(m_link.get(), DataPool::kQuoteLinkNotification, nullptr,
                                                  [weak](const ns::Notification&) {
                                                      if (auto link = weak.lock()) link->tellCurrency();
                                                  });
}

QuoteRequester::QuoteRequester(const ns::Ref<DataPool>& pool, std::string appID, ReplyHandler onReply)
    : QuoteRequester(std::move(appID), std::move(onReply)) {
    m_bound = pool;
}

QuoteRequester::~QuoteRequester() {
    ns::NotificationCenter::Default().removeObserver(m_link.get());
    m_link->current = nullptr;
    m_link->onCurrency = nullptr;
    close();
}

void QuoteRequester::setReplyHandler(ReplyHandler onReply) { m_link->handler = std::move(onReply); }

ns::Ref<DataPool> QuoteRequester::pool() const {
    if (m_bound) return m_bound->lock();
    return AppDataPool();
}

ns::Weak<DataPoolProtocol> QuoteRequester::delegate() const {
    if (!m_ownerKey) return m_link;
    // The owner's own reference count, pointing at its requester side.
    if (auto owner = m_owner->weak_from_this().lock())
        return ns::Ref<DataPoolProtocol>(owner, m_ownerKey);
    return {};
}

ns::Ref<NetDataCenter> QuoteRequester::centerForSend() {
    // A request without a live requester would be answered to the main frame instead.
    if (m_ownerKey && m_owner->weak_from_this().expired()) return nullptr;
    auto p = pool();
    if (!p) return nullptr;
    m_sentTo = p;
    return p->IO_NetDataCenter;
}

void QuoteRequester::cancel() {
    if (auto p = m_sentTo.lock()) p->DelRequestByAppID(std::nullopt, m_ownerKey ? m_ownerKey : m_link.get());
}

void QuoteRequester::startRefresh(std::string_view settingKey, std::function<void()> tick) {
    auto p = pool();
    startRefresh(p ? p->GetUserConfigByKey(settingKey).intValue() : 0, std::move(tick));
}

void QuoteRequester::startRefresh(double seconds, std::function<void()> tick) {
    stopRefresh();
    // A period of 0 or less would spin the run loop: such a stored setting falls back to the default.
    if (!(seconds > 0)) seconds = kDefaultRefreshSeconds;
    // The timer holds the tick alone, so it never outlives this requester's owner's ability to stop it.
    m_timer = ns::Timer::scheduled(seconds, true, [tick = std::move(tick)](ns::Timer&) {
        if (tick) tick();
    });
}

void QuoteRequester::stopRefresh() {
    if (m_timer) m_timer->invalidate();
    m_timer.reset();
}

bool QuoteRequester::refreshing() const { return m_timer && m_timer->isValid(); }

bool QuoteRequester::figuresCurrent() const {
    auto p = pool();
    if (!p) return true;
    if (!p->quoteCurrent()) return false;
    // Figures that came before the latest break are old ones until the next reply replaces them.
    return m_ownerKey || !m_link->replied || m_link->breaksAtReply >= p->linkBreaks();
}

void QuoteRequester::setCurrencyHandler(std::function<void(bool current)> onChange) {
    m_link->wasCurrent = figuresCurrent();
    m_link->onCurrency = std::move(onChange);
}

void QuoteRequester::close() {
    stopRefresh();
    cancel();
    m_link->handler = nullptr;
}
