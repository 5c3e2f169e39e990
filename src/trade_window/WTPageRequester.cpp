#include "trade_window/WTPageRequester.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "foundation/string_table.h"
#include "trade/TradeDataEngine.h"
#include "trade_window/WTTradeEngineDisplay.h"
#include "uikit/activity_indicator.h"
#include "uikit/alert_view.h"

double WTPageRequester::replyTimeout = 30;

namespace {

class EnginePort : public WTTradePort {
public:
    void attach(const WTObserverRef& observer) override { TradeDataEngine::Instance().observer->attachObserver(observer); }
    void detach(const WTDataEngineOberverInterface* observer) override {
        TradeDataEngine::Instance().observer->deatchObserver(observer);
    }
    std::string refusalText() const override { return TradeDataEngine::Instance().Str21009; }
    bool refusalWasLocal() const override { return TradeDataEngine::Instance().requestNotSent; }
    void attachFirst(const WTObserverRef& observer) override {
        auto& list = TradeDataEngine::Instance().observer->dataEngineObserverList;
        std::erase(list, observer);
        list.insert(list.begin(), observer);  // the broadcast walks a copy: safe during one
    }
    void watchServer(const void* who, std::function<void()> answered) override {
        ns::NotificationCenter::Default().addObserver(who, WTTradeServerDidAnswerNotification, &TradeDataEngine::Instance(),
                                                      [answered = std::move(answered)](const ns::Notification&) { answered(); });
    }
    void unwatchServer(const void* who) override {
        ns::NotificationCenter::Default().removeObserver(who, WTTradeServerDidAnswerNotification, &TradeDataEngine::Instance());
    }
    uint64_t linkBreaks() const override { return TradeDataEngine::Instance().linkBreakCount; }
    size_t lastRequestDigest() const override { return TradeDataEngine::Instance().lastRequestDigest; }
    uint64_t broadcasts() const override { return TradeDataEngine::Instance().observer->broadcasts; }
};

std::string L(std::string_view text) { return ns::localizedString(text); }

void showNotice(const std::string& text, const std::string& button) {
    auto alert = std::make_shared<ui::AlertView>(L("提示信息"), text, ns::Weak<ui::AlertViewDelegate>(), L(button));
    alert->show();
}

}  // namespace

WTTradePort& WTEnginePort() {
    static EnginePort port;
    return port;
}

void WTShowRefusal(const std::string& text, const std::string& button) { showNotice(text, button); }

// ---- the orphans: replies owed to pages that closed --------------------------------------------------

// The first observer of its port: it takes the next answer of each orphan's function, and marks the
// broadcast so that no page takes it (unless a page's waiting query asks the same question: claim).
class WTOrphanReplies : public WTDataEngineOberverInterface {
public:
    struct Orphan {
        int function = 0;  // the request's: its answer is function or function + 1
        double since = 0, until = 0;
        uint64_t link = 0;   // the port's link breaks at its sending
        size_t question = 0; // a query's digest; 0: a confirmed request, or unknown
    };

    explicit WTOrphanReplies(WTTradePort& port) : port_(port) {}

    void add(const std::shared_ptr<WTOrphanReplies>& self, Orphan orphan) {
        orphans_.push_back(orphan);
        port_.attachFirst(self);
    }
    // The broadcast now under way is an orphan's answer. Only that broadcast: the list may lose this
    // observer before the next one (a logout clears it), and a mark left over would swallow a page's own.
    bool swallowing(int32_t function) const {
        return swallowing_ && *swallowing_ == function && swallowedIn_ == port_.broadcasts();
    }
    // Back first in the list when a page comes on screen while replies are still owed (a logout cleared
    // the list, not what the server owes).
    void rejoin(const std::shared_ptr<WTOrphanReplies>& self) {
        if (!orphans_.empty()) port_.attachFirst(self);
    }
    // A page's waiting query of the same question takes the broadcast being swallowed (once): it answers
    // that question whichever request it is the answer of.
    bool claim(int32_t function, size_t question) {
        if (!swallowing(function) || question == 0 || question != question_ || claimed_) return false;
        claimed_ = true;
        return true;
    }

    void responseD(int32_t, void*) override { hear(std::nullopt); }
    void responseC(int32_t function, void*) override { hear(function); }

private:
    void hear(std::optional<int32_t> function) {
        swallowing_.reset();
        const double now = ns::clock().now();
        const uint64_t link = port_.linkBreaks();
        // No longer owed: its time is over (or the clock was set back, as tests do), or its link ended.
        std::erase_if(orphans_, [now, link](const Orphan& o) { return now > o.until || now < o.since || o.link != link; });
        for (auto it = orphans_.begin(); function && it != orphans_.end(); ++it)
            if (it->function == *function || it->function + 1 == *function) {
                ns::Log("late reply %d of a closed page ignored", int(*function));
                question_ = it->question;
                claimed_ = false;
                orphans_.erase(it);
                swallowing_ = function;
                swallowedIn_ = port_.broadcasts();
                return;
            }
        if (orphans_.empty()) port_.detach(this);  // back at the next orphan
    }

    WTTradePort& port_;
    std::vector<Orphan> orphans_;
    std::optional<int32_t> swallowing_;
    uint64_t swallowedIn_ = 0;  // the port's broadcast count of the one swallowed
    size_t question_ = 0;
    bool claimed_ = false;
};

// ---- the core: the observer the engine holds, and every piece of state ---------------------------------

class WTPageRequester::Core : public ns::Object, public WTDataEngineOberverInterface {
public:
    explicit Core(WTTradePort& port) : port_(port) {}

    struct Waiting {
        std::string name;
        std::optional<ns::Value> params;
        std::string what;
    };
    // A reply of its function that was swallowed as an older request's while this one waited: most likely
    // its own when its own does not come.
    struct Held {
        bool reply = true;  // else a refusal, with these words
        std::string refusal;
        bool local = false;
    };
    struct Pending {
        uint64_t id = 0;
        WTRequest request;
        bool ofStep = false;
        bool orphan = false;  // timed out (or answered for another): its reply is owed and swallowed
        double sentAt = 0;
        uint64_t link = 0;     // the port's link breaks at its sending
        size_t question = 0;   // the engine's digest of its text; 0: unknown
        std::optional<Held> held;
        // Its question was answered by a reply that may have been an older request's: its own, when it
        // comes, is the newer answer and is shown too.
        bool answeredEarly = false;
        bool query() const { return request.what.empty(); }
    };

    WTTradePort& port_;
    std::map<std::string, StepBody> steps_;
    std::deque<Waiting> waiting_;
    std::vector<Pending> pending_;
    bool running_ = false;      // a step ran and its requests are awaited
    int stepRequests_ = 0;      // requests of the running step still awaited
    bool inStep_ = false;       // a step body runs now: its sends are the step's
    bool attached_ = false;
    bool closed_ = false;
    uint64_t generation_ = 0;  // changes at each disappear: a handler that ran across one ends no step
    uint64_t nextId_ = 1;
    ns::Ref<ui::ActivityIndicatorView> spinner_;
    std::string button_ = "返回";
    std::optional<double> timeout_;
    std::optional<std::string> timeoutText_;

    double timeout() const { return timeout_.value_or(replyTimeout); }

    std::function<void(const std::string&)> notCurrent_;
    std::function<void()> linkBack_;
    bool linkDown_ = false;  // a query failed for want of the server: ask again when it answers

    void responseD(int32_t result, void*) override {
        heard();
        take(result, true);
    }
    void responseC(int32_t function, void*) override {
        heard();
        if (port_.orphans && port_.orphans->swallowing(function)) {
            // A closed page's answer. A waiting query of the same question takes it, and stays owed one.
            if (Pending* q = waitingFor(function, false)) {
                if (q->query() && port_.orphans->claim(function, q->question)) return answerForAnother(*q, function);
                hold(*q, function);
            }
            return;
        }
        take(function, false);
    }

    // Any answer of the server (not the engine's own) after a failure: the link is back.
    void heard() {
        if (!port_.refusalWasLocal()) linkIsBack();
    }
    void linkIsBack() {
        if (!linkDown_) return;
        linkDown_ = false;
        if (!linkBack_) return;
        ns::Weak<Core> weak = ns::self(this);
        ns::RunLoop::Main().post([weak] {  // after this broadcast, never inside it
            auto c = weak.lock();
            if (c && c->attached_ && !c->closed_ && c->linkBack_) c->linkBack_();
        });
    }

    // A query went without an answer of the server: one dialog, and no figure left looking current. Only a
    // query that could not go out asks again by itself when the server is heard from: one that went out
    // unanswered might go unanswered again, and is asked again by the user.
    void linkFailed(const std::string& words, bool notSent) {
        linkDown_ = linkDown_ || notSent;
        WTShowLinkFailure(words, button_);
        if (notCurrent_ && !closed_) notCurrent_(words);
    }

    std::string timerName(uint64_t id) const { return "reply#" + std::to_string(id); }

    void spin() {
        if (!spinner_) return;
        bool awaited = false;
        for (const auto& p : pending_) awaited = awaited || !p.orphan;
        if (awaited) spinner_->startAnimating();
        else spinner_->stopAnimating();
    }

    void addStep(const std::string& name, std::optional<ns::Value> params, std::string what) {
        for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
            if (it->name == name) {
                ns::DebugLog("Remove function: %s", name.c_str());
                waiting_.erase(it);
                break;
            }
        ns::DebugLog("Add function: %s", name.c_str());
        waiting_.push_back({name, std::move(params), std::move(what)});
        runNext();
    }

    // Runs waiting steps until one waits for a reply.
    void runNext() {
        auto keep = ns::self(this);
        while (!running_ && !inStep_ && !closed_ && !waiting_.empty()) {
            Waiting w = std::move(waiting_.front());
            waiting_.pop_front();
            auto body = steps_.find(w.name);
            if (body == steps_.end()) {
                ns::Log("no request step named %s", w.name.c_str());
                continue;
            }
            ns::DebugLog("Invoke Function : %s", w.name.c_str());
            running_ = true;
            stepRequests_ = 0;
            inStep_ = true;
            StepBody run = body->second;
            run(w.params);
            if (closed_) return;
            inStep_ = false;
            if (stepRequests_ == 0) running_ = false;
        }
    }

    void stepRequestEnded() {
        if (--stepRequests_ > 0) return;
        running_ = false;
        runNext();
    }

    bool send(WTRequest r) {
        auto keep = ns::self(this);
        if (closed_) return false;
        const bool ok = r.send && r.send();  // (sets the engine's digest of the request)
        if (closed_) return ok;
        if (!ok) {
            if (!r.what.empty()) showNotice(r.what + L("没有发出，请稍后再试。"), button_);
            return false;
        }
        Pending p{nextId_++, std::move(r), inStep_, false, ns::clock().now(), port_.linkBreaks(), port_.lastRequestDigest(), {}};
        if (p.ofStep) ++stepRequests_;
        const uint64_t id = p.id;
        pending_.push_back(std::move(p));
        ns::Weak<Core> weak = ns::self(this);
        ns::RunLoop::Main().performAfter(timeout(), this, timerName(id), [weak, id] {
            if (auto c = weak.lock()) c->timedOut(id);
        });
        spin();
        return true;
    }

    // The first request awaiting this answer (a reply or refusal of `function`, or a handshake result),
    // the owed ones included.
    std::vector<Pending>::iterator owedFor(int32_t function, bool handshakeResult) {
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            const int R = it->request.function;
            if (it->request.handshake != handshakeResult) continue;
            if (!handshakeResult && R != function && R + 1 != function) continue;
            // An owed reply comes in its turn whatever caller tag the engine's slot holds by then.
            if (!it->orphan && it->request.isMine && !it->request.isMine()) continue;
            return it;
        }
        return pending_.end();
    }
    // The first request still waiting (not timed out) for this answer.
    Pending* waitingFor(int32_t function, bool handshakeResult, size_t from = 0) {
        for (size_t i = from; i < pending_.size(); ++i) {
            Pending& p = pending_[i];
            const int R = p.request.function;
            if (p.orphan || p.request.handshake != handshakeResult) continue;
            if (!handshakeResult && R != function && R + 1 != function) continue;
            if (p.request.isMine && !p.request.isMine()) continue;
            return &p;
        }
        return nullptr;
    }

    // No longer owed: the link they were written on ended (the server never answers them).
    void forgetBrokenLink() {
        const uint64_t link = port_.linkBreaks();
        std::erase_if(pending_, [&](const Pending& p) {
            if (!p.orphan || p.link == link) return false;
            ns::RunLoop::Main().cancelPerform(this, timerName(p.id));
            return true;
        });
    }

    // The answer now being told was swallowed as an older request's: keep what it was for `q`.
    void hold(Pending& q, int32_t function) {
        const bool handshake = q.request.handshake;
        q.held = Held{handshake || function == q.request.function + 1, port_.refusalText(), port_.refusalWasLocal()};
    }

    // The answer now being told is another request's or this one's, and answers its question either way:
    // it takes it, and is owed the other one in its place.
    void answerForAnother(Pending& q, int32_t function) {
        const uint64_t id = q.id;
        for (auto& p : pending_)
            if (p.id == id) {
                p.orphan = true;
                p.answeredEarly = !q.request.handshake;
                p.held.reset();
                // Owed as long as a request that timed out would be: twice the time-out from its sending.
                ns::RunLoop::Main().cancelPerform(this, timerName(id));
                ns::Weak<Core> weak = ns::self(this);
                const double left = std::max(0.0, p.sentAt + 2 * timeout() - ns::clock().now());
                ns::RunLoop::Main().performAfter(left, this, timerName(id), [weak, id] {
                    if (auto c = weak.lock()) c->timedOut(id);
                });
                Pending copy = p;
                copy.orphan = false;
                deliver(std::move(copy), function, q.request.handshake, std::nullopt);
                return;
            }
    }

    void timedOut(uint64_t id) {
        auto keep = ns::self(this);
        for (auto& p : pending_) {
            if (p.id != id) continue;
            if (p.orphan) {  // no late reply came either: forget it
                std::erase_if(pending_, [id](const Pending& q) { return q.id == id; });
                return;
            }
            ns::Log("no reply to request %d", p.request.function);
            // A query whose own answer was most likely swallowed for an older request takes that one.
            if (p.held && p.query()) {
                Pending copy = std::move(p);
                std::erase_if(pending_, [id](const Pending& q) { return q.id == id; });
                std::optional<Held> held = std::move(copy.held);
                const int32_t answer = held->reply ? copy.request.function + 1 : copy.request.function;
                const bool handshake = copy.request.handshake;
                deliver(std::move(copy), answer, handshake, std::move(held));
                return;
            }
            const WTRequest& r = p.request;
            const bool ofStep = p.ofStep;
            std::string text;
            if (r.what.empty()) text = timeoutText_.value_or(L("服务器没有应答，请稍后再试。"));
            else if (r.lookIn.empty())
                text = L("服务器没有应答，") + r.what + L("结果未知，可能已经生效，也可能没有。");
            else text = L("服务器没有应答，") + r.what + L("结果未知，请到“") + r.lookIn + L("”查看。");
            const WTRequest request = r;
            // Still owed its reply (swallowed when it comes), unless its link ended or the reply it was
            // most likely owed already came and was taken for an older request's.
            if (p.link == port_.linkBreaks() && !p.held) {
                p.orphan = true;
                ns::Weak<Core> weak = ns::self(this);
                ns::RunLoop::Main().performAfter(timeout(), this, timerName(id), [weak, id] {
                    if (auto c = weak.lock()) c->timedOut(id);
                });
            } else {
                std::erase_if(pending_, [id](const Pending& q) { return q.id == id; });
            }
            spin();
            const uint64_t generation = generation_;
            if (request.showsTimeout) {
                if (request.what.empty()) linkFailed(text, false);
                else showNotice(text, button_);
            }
            if (request.onTimeout && !closed_) request.onTimeout();
            if (ofStep && !closed_ && generation == generation_) stepRequestEnded();
            return;
        }
    }

    // A reply or refusal of `function`, or (handshakeResult) the result of a handshake.
    void take(int32_t function, bool handshakeResult) {
        auto keep = ns::self(this);
        forgetBrokenLink();
        auto it = owedFor(function, handshakeResult);
        if (it == pending_.end()) return;
        const size_t at = size_t(it - pending_.begin());
        if (it->orphan) {
            // Owed to a request that timed out. A waiting query of the same question takes it, and is owed
            // the other answer in its place; otherwise order decides.
            Pending late = std::move(*it);
            ns::RunLoop::Main().cancelPerform(this, timerName(late.id));
            pending_.erase(it);
            if (Pending* q = waitingFor(function, handshakeResult, at)) {
                if (late.query() && q->query() && late.question != 0 && q->question == late.question)
                    return answerForAnother(*q, function);
                hold(*q, function);
            } else if (late.answeredEarly && (!late.request.isMine || late.request.isMine())) {
                // A retry shown an older answer of its question: this is its own, the figures as they are now.
                late.orphan = late.ofStep = false;
                return deliver(std::move(late), function, handshakeResult, std::nullopt);
            }
            ns::Log("late reply %d ignored", function);
            return;
        }
        Pending p = std::move(*it);
        pending_.erase(it);
        ns::RunLoop::Main().cancelPerform(this, timerName(p.id));
        // The engine now holds this answer: what was kept for a later request of the function is gone.
        for (auto& other : pending_)
            if (!handshakeResult && other.request.function == p.request.function) other.held.reset();
        deliver(std::move(p), function, handshakeResult, std::nullopt);
    }

    // Hands the answer to the request that asked (removed from the awaited ones, unless it stays owed).
    void deliver(Pending p, int32_t function, bool handshakeResult, std::optional<Held> held) {
        auto keep = ns::self(this);
        const int R = p.request.function;
        spin();
        const uint64_t generation = generation_;
        const std::string refusal = held ? held->refusal : port_.refusalText();
        const bool local = held ? held->local : port_.refusalWasLocal();
        if (handshakeResult || function == R + 1) {
            if (p.request.onReply) p.request.onReply();
        } else if (local && p.request.what.empty() && p.request.showsRefusal) {
            linkFailed(refusal, true);  // not sent: the page's words, in the link's one dialog
            if (p.request.onRefusal && !closed_) p.request.onRefusal();
        } else {
            if (p.request.showsRefusal) showNotice(refusal, button_);
            if (p.request.onRefusal && !closed_) p.request.onRefusal();
        }
        if (p.ofStep && !closed_ && generation == generation_) stepRequestEnded();
    }

    void appear() {
        if (closed_) return;
        attached_ = true;
        if (port_.orphans) port_.orphans->rejoin(port_.orphans);
        port_.attach(ns::self(this));
        ns::Weak<Core> weak = ns::self(this);
        port_.watchServer(this, [weak] {
            if (auto c = weak.lock()) c->linkIsBack();
        });
    }

    // Leaves the list; drops what waits, telling of confirmed requests that did not go out.
    void disappear(bool tell) {
        auto keep = ns::self(this);
        if (attached_) {
            port_.detach(this);
            port_.unwatchServer(this);
        }
        attached_ = false;
        ++generation_;
        std::vector<std::string> unsent;
        for (const auto& w : waiting_)
            if (!w.what.empty()) unsent.push_back(w.what);
        waiting_.clear();
        for (const auto& p : pending_) {
            ns::RunLoop::Main().cancelPerform(this, timerName(p.id));
            // Its answer may still come: no later request may take it.
            if (!port_.orphans) port_.orphans = std::make_shared<WTOrphanReplies>(port_);
            port_.orphans->add(port_.orphans, {p.request.function, p.sentAt, p.sentAt + 2 * timeout(), p.link,
                                               p.query() ? p.question : 0});
        }
        pending_.clear();
        running_ = false;
        stepRequests_ = 0;
        spin();
        if (tell)
            for (const auto& what : unsent) showNotice(L("页面已关闭，") + what + L("没有发出。"), button_);
    }

    void close() {
        disappear(false);
        closed_ = true;
        ns::RunLoop::Main().cancelPerforms(this);
    }
};

// ---- the member ------------------------------------------------------------------------------------------

WTPageRequester::WTPageRequester(WTTradePort& port) : core_(std::make_shared<Core>(port)) {}

WTPageRequester::~WTPageRequester() { core_->close(); }

void WTPageRequester::setSpinner(ns::Ref<ui::ActivityIndicatorView> spinner) {
    core_->spinner_ = std::move(spinner);
    core_->spin();
}

void WTPageRequester::setAlertButton(std::string button) { core_->button_ = std::move(button); }

void WTPageRequester::setReplyTimeout(double seconds) { core_->timeout_ = seconds; }

void WTPageRequester::setTimeoutText(std::string text) { core_->timeoutText_ = std::move(text); }

void WTPageRequester::defineStep(const std::string& name, StepBody body) { core_->steps_[name] = std::move(body); }

void WTPageRequester::addStep(const std::string& name, std::optional<ns::Value> params, std::string what) {
    core_->addStep(name, std::move(params), std::move(what));
}

bool WTPageRequester::send(WTRequest request) { return core_->send(std::move(request)); }

void WTPageRequester::setOutageHandlers(std::function<void(const std::string&)> notCurrent, std::function<void()> linkBack) {
    core_->notCurrent_ = std::move(notCurrent);
    core_->linkBack_ = std::move(linkBack);
}

void WTPageRequester::appear() { core_->appear(); }

void WTPageRequester::disappear() { core_->disappear(true); }

bool WTPageRequester::busy() const {
    if (core_->running_ || !core_->waiting_.empty()) return true;
    for (const auto& p : core_->pending_)
        if (!p.orphan) return true;
    return false;
}

bool WTPageRequester::hasStep(const std::string& name) const {
    for (const auto& w : core_->waiting_)
        if (w.name == name) return true;
    return false;
}

WTDataEngineOberverInterface& WTPageRequester::observer() { return *core_; }
