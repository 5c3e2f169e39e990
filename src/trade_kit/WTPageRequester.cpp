#include "trade_kit/WTPageRequester.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "ui/POPCtrlB.h"
#include "ui/QELMainCtrlProtocol.h"
#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "foundation/string_table.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTTradeFunctions.h"
#include "trade_kit/WTConfirmation.h"
#include "trade_kit/WTSessionAlerts.h"
#include "trade_kit/WTTradeEngineDisplay.h"
#include "uikit/activity_indicator.h"
#include "uikit/alert_view.h"

double WTPageRequester::replyTimeout = 30;

namespace {

class EnginePort : public WTTradePort {
public:
    WTCalled call(WTCompletion done, const WTMakeRequest& send, const WTConfirmedFunctions* confirmed,
                  double timeout) override {
        TradeDataEngine& engine = TradeDataEngine::Instance();
        const uint64_t id = engine.call(std::move(done), send, confirmed, timeout);
        return {id, engine.writtenFunction(id)};
    }
    bool giveUp(uint64_t id) override { return TradeDataEngine::Instance().giveUp(id); }
    uint64_t packetsHeard() const override { return TradeDataEngine::Instance().packetsHeard(); }
    bool loggedIn() const override { return TradeDataEngine::Instance().isTradeLogin(); }
    uint64_t session() const override { return TradeDataEngine::Instance().session(); }
};

std::string L(std::string_view text) { return ns::localizedString(text); }

void showNotice(const std::string& text, const std::string& button) {
    auto alert = std::make_shared<ui::AlertView>(L("提示信息"), text, ns::Weak<ui::AlertViewDelegate>(), L(button));
    alert->show();
}

// The button of a confirmed request's success told by the kit: its page's success alert's.
std::string successButton(const WTConfirmedKind& k, const std::string& pageButton) {
    return k.successButton.empty() ? pageButton : k.successButton;
}

// A confirmed request's outcome in the kit's words (its page gone, or its result known late). Nothing takes it
// down: it is his to read, and a success's reading does what its kind says (successRead).
void tellOutcome(const WTConfirmedKind& k, const WTOutcome& o, const std::string& words, const std::string& button) {
    if (o.kind != WTOutcome::Kind::Reply) return showNotice(words, button);
    if (k.successRead) WTOutcomeAlert::show(L("提示信息"), words, successButton(k, button), k.successRead);
    else showNotice(words, successButton(k, button));
}

// ---- the trade session as the pages see it ------------------------------------------------------------

// A dialog that says the trade session ended (or may have) and offers the login: one at a time, and none
// again until the server is heard from or the customer logged in.
class SessionNotice : public ns::Object, public ui::AlertViewDelegate {
public:
    static SessionNotice& shared() {
        static auto* notice = [] {
            auto* made = new std::shared_ptr<SessionNotice>(std::make_shared<SessionNotice>());
            // A logout ends the session whose silence was counted: the next one counts afresh.
            SessionNotice* me = made->get();
            ns::NotificationCenter::Default().addObserver(me, WTEntrustDidLogoutNotification, nullptr,
                                                          [me](const ns::Notification&) { me->silentSince_.reset(); });
            return made;
        }();
        return **notice;
    }

    void offerLogin(const std::string& words) {
        if (alert_ && (alert_->isVisible() || ui::AlertView::current() == alert_.get())) return;
        alert_ = std::make_shared<ui::AlertView>(L("提示信息"), words, ns::Weak<ui::AlertViewDelegate>(ns::self(this)),
                                                 L("取消"), std::vector<std::string>{L("重新登录")});
        alert_->show();
    }

    // A request of a logged-in customer timed out (`heardAtSend`: the server's packets counted when it was
    // sent): two in a row with nothing heard from the server since the earlier was sent, and the session may
    // have ended there (a restarted server drops what it cannot read).
    void timedOut(const WTTradePort& port, uint64_t heardAtSend) {
        if (!port.loggedIn()) return;
        if (port.packetsHeard() != heardAtSend) {  // the server spoke since: it is alive
            silentSince_.reset();
            return;
        }
        if (!silentSince_ || *silentSince_ != heardAtSend) {
            silentSince_ = heardAtSend;
            return;
        }
        silentSince_.reset();
        offerLogin(L("交易服务器一直没有应答，交易会话可能已经结束。请重新登录后再试。"));
    }

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override {
        if (&alert != alert_.get() || index == alert.cancelButtonIndex()) return;
        TradeDataEngine::Instance().tradeLogout();  // the trade window closes
        auto root = RootCtrl();
        if (!root) return;
        // The login opens, never closes: one open stays (asked for again, a popup closes). One still closing (the
        // login that opened the session that ended) keeps its id until its animation ends, and asked for again it
        // would only go on closing: it goes at once, and a new one opens.
        if (POPCtrlB::GetAppType() == kTradeLoginPopup) {
            auto open = root->thePopWinCtrl();
            if (!open || !open->Closing) return;
            root->OnCancel(0);
        }
        root->PopWinCreate(kTradeLoginPopup, std::nullopt);
    }

private:
    ns::Ref<ui::AlertView> alert_;
    std::optional<uint64_t> silentSince_;  // the packets heard when the last silent request was sent
};

}  // namespace

WTTradePort& WTTradePort::engine() {
    static EnginePort port;
    return port;
}

void WTShowRefusal(const std::string& text, const std::string& button) { showNotice(text, button); }

std::string WTNotSentWords(WTNotSentWhy why, const std::string& what) {
    const char* because = why == WTNotSentWhy::PageClosed ? "页面已关闭，"
                          : why == WTNotSentWhy::LoggedOut ? "已退出交易登录，"
                                                           : "请求无法发送，";
    return L(because) + what + L("没有发出。");
}

namespace {

// The request itself, in words that speak of its result apart: one the customer's words name by its result
// ("测评结果") is named without it ("测评"), so that "结果" is said once.
std::string requestNamed(const std::string& what) {
    static const std::string result = L("结果");
    return what.ends_with(result) ? what.substr(0, what.size() - result.size()) : what;
}

}  // namespace

std::string WTUnknownResultWords(const std::string& what) { return requestNamed(what) + L("结果未知"); }

const std::string& WTStep::name() const {
    static const std::string none;
    return name_ ? *name_ : none;
}

// ---- words -----------------------------------------------------------------------------------------------

namespace {

std::string unknownWords(const WTConfirmedKind& k, const char* why) {
    const std::string unknown = L(why) + WTUnknownResultWords(k.what);
    if (k.lookIn.empty()) return unknown + L("，可能已经生效，也可能没有。");
    return unknown + L("，请到“") + k.lookIn + L("”查看。");
}

// A confirmed request still unanswered when the customer logged out: he can look only after logging in again.
std::string loggedOutWords(const WTConfirmedKind& k) {
    const std::string before = L("退出登录时") + requestNamed(k.what) + L("还没有应答，结果未知，");
    if (k.lookIn.empty()) return before + L("可能已经生效，也可能没有。");
    return before + L("请重新登录后到“") + k.lookIn + L("”查看。");
}

std::string successWords(const WTConfirmedKind& k, const WTOutcome& o) {
    return k.successWords ? k.successWords(o) : k.what + L("成功。");
}

// The words of an outcome the page's handlers alone tell (the kit shows those of a refusal, of a request not sent
// and of a link lost itself).
std::string untoldWords(const WTConfirmedKind& k, const WTOutcome& o) {
    return o.kind == WTOutcome::Kind::Reply ? successWords(k, o) : std::string();
}

std::string refusalWords(const WTConfirmedKind& k, const WTOutcome& o) { return k.what + L("没有成功：") + o.words; }

std::string notSentWords(const WTConfirmedKind& k, const WTOutcome& o) { return k.what + L("没有发出：") + o.words; }

// A query (no kind) or a confirmed request.
std::string sessionEndedWords(const WTConfirmedKind* k) {
    if (!k) return L("交易会话已经结束，请重新登录。");
    return L("交易会话已经结束，") + k->what + L("没有执行。请重新登录后再试。");
}

// The words of a confirmed request's outcome told apart from its page (the page closed, or the outcome came
// after its time-out); empty when there is nothing new to tell.
std::string confirmedWords(const WTConfirmedKind& k, const WTOutcome& o, bool late) {
    if (o.loggedOut && o.kind == WTOutcome::Kind::LinkLost) return late ? std::string() : loggedOutWords(k);
    const std::string before = late ? L("此前结果未知的") + requestNamed(k.what) + L("有了结果：") : std::string();
    switch (o.kind) {
        case WTOutcome::Kind::Reply: {
            const std::string words = successWords(k, o);  // its page's words, which may start with blanks
            return before.empty() ? words : before + words.substr(std::min(words.find_first_not_of(' '), words.size()));
        }
        case WTOutcome::Kind::Refusal: return before + refusalWords(k, o);
        case WTOutcome::Kind::NotSent: return notSentWords(k, o);
        case WTOutcome::Kind::LinkLost: return late ? std::string() : unknownWords(k, "与交易服务器的连接中断，");
    }
    return {};
}

}  // namespace

// ---- the core: every piece of state ------------------------------------------------------------------------

class WTPageRequester::Core : public ns::Object {
public:
    Core(WTTradePort& port, Scope scope) : port_(port), scope_(scope) {}

    // What a confirmed request carries besides its request: its kind, its ticket in the session and the
    // session it was confirmed in.
    struct Confirmed {
        std::shared_ptr<const WTConfirmedKind> kind;
        WTConfirmedRequests::Ticket ticket;
        uint64_t ticketId = 0;  // kept after the ticket ended: a late outcome makes its unknown result known
        uint64_t session = 0;
    };

    // A request sent: held by the engine's completion, its time-out and the requester's list.
    struct Sent {
        WTRequest request;
        std::optional<Confirmed> confirmed;
        ns::Weak<Core> core;
        bool ofStep = false;
        uint64_t stepRun = 0;   // the step run it belongs to
        uint64_t id = 0;           // the engine's
        int32_t function = 0;      // the function it wrote
        uint64_t heardAtSend = 0;  // the server's packets counted when it was sent
        bool timedOut = false;  // the customer was told it got no answer in time
        bool done = false;      // its outcome came
        bool resent = false;    // a query asked again after its link was lost
        bool replaced = false;  // a later ask of its list took its place (replacesEarlier): no handler hears it
        bool watchesSession = true;  // its page tells the trade session's end (setWatchesSession)
        std::string button;          // its page's alert button: a success told apart reads as on its page
        const WTConfirmedKind* kind() const { return confirmed ? confirmed->kind.get() : nullptr; }
    };
    using SentRef = std::shared_ptr<Sent>;

    struct StepDef {
        std::shared_ptr<const std::string> name;
        StepBody body;
    };
    // A step waiting for its turn: a defined step with its argument, or one confirmed request (sendInTurn).
    struct Waiting {
        uint64_t step = 0;
        std::optional<ns::Value> params;
        std::optional<WTConfirmedRequest> request;
    };

    WTTradePort& port_;
    const Scope scope_;
    uint64_t session_ = 0;  // the customer's session the page's requests went in (0: none yet)
    std::map<uint64_t, StepDef> steps_;
    static inline uint64_t nextStep_ = 1;  // handles are unique across pages: another page's is never taken
    std::deque<Waiting> waiting_;
    std::vector<SentRef> awaited_;  // sent, neither answered nor timed out (confirmed ones also off screen)
    // The queries sent and not yet answered, after a time-out and off screen too: a list asked again replaces them.
    std::vector<std::weak_ptr<Sent>> open_;
    bool running_ = false;          // a step ran and its requests are awaited
    int stepRequests_ = 0;          // requests of the running step still awaited
    uint64_t stepRun_ = 0;          // counts step runs (and disappearances): a late end ends no other run
    bool inStep_ = false;           // a step body runs now: its sends are the step's
    bool attached_ = false;
    bool closed_ = false;
    ns::Ref<ui::ActivityIndicatorView> spinner_;
    std::string button_ = "返回";
    std::optional<double> timeout_;
    std::optional<std::string> timeoutText_;
    std::function<void(const std::string&)> notCurrent_;
    std::function<void()> linkBack_;
    bool linkDown_ = false;  // a query could not be sent: ask again when the server answers
    bool watchesSession_ = true;

    double timeout() const { return timeout_.value_or(replyTimeout); }
    bool onScreen() const { return attached_ && !closed_; }

    // ---- the customer's session -------------------------------------------------------------------------

    uint64_t currentSession() const { return scope_ == Scope::Login ? 0 : port_.session(); }

    // A request made in `in` (0: now) may go: someone is logged in, and it is the session the request was
    // made in and the page's requests went in.
    bool mayAskIn(uint64_t in) const {
        if (scope_ == Scope::Login) return true;
        const uint64_t now = port_.session();
        return now != 0 && (in == 0 || in == now) && (scope_ != Scope::OneSession || session_ == 0 || session_ == now);
    }

    void spin() {
        if (!spinner_) return;
        if (awaited_.empty()) spinner_->stopAnimating();
        else spinner_->startAnimating();
    }

    // ---- steps ----------------------------------------------------------------------------------------

    bool addStep(const WTStep& step, std::optional<ns::Value> params) {
        auto def = steps_.find(step.id_);
        if (def == steps_.end()) {
            // A handle of another page: a fault of the page's code, never silent.
            ns::Log("request step %s is not this page's", step.name().c_str());
            return false;
        }
        auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.step == step.id_; });
        if (same != waiting_.end()) {
            ns::DebugLog("Remove function: %s", def->second.name->c_str());
            waiting_.erase(same);
        }
        ns::DebugLog("Add function: %s", def->second.name->c_str());
        waiting_.push_back({step.id_, std::move(params), std::nullopt});
        runNext();
        return true;
    }

    void sendInTurn(WTConfirmedRequest request) {
        if (closed_) {
            showNotice(request.kind().what + L("没有发出，请稍后再试。"), button_);
            return;  // its ticket ends with it
        }
        ns::DebugLog("Add a confirmed request (%s) in its turn", request.kind().what.c_str());
        Waiting w;
        w.request.emplace(std::move(request));
        waiting_.push_back(std::move(w));
        runNext();
    }

    // Drops the waiting steps; a confirmed request among them never goes out, and the customer is told why.
    void dropWaiting(WTNotSentWhy why) {
        std::vector<std::string> unsent;
        for (const auto& w : waiting_)
            if (w.request) unsent.push_back(w.request->kind().what);
        waiting_.clear();  // their tickets end with them
        for (const auto& what : unsent) showNotice(WTNotSentWords(why, what), button_);
    }

    // Runs waiting steps until one waits for an answer.
    void runNext() {
        auto keep = ns::self(this);
        while (!running_ && !inStep_ && !closed_ && !waiting_.empty()) {
            Waiting w = std::move(waiting_.front());
            waiting_.pop_front();
            running_ = true;
            stepRequests_ = 0;
            ++stepRun_;
            inStep_ = true;
            if (w.request) {
                ns::DebugLog("Invoke a confirmed request (%s) in its turn", w.request->kind().what.c_str());
                // Its turn came: the steps after it do not wait for its outcome (a look-up of a code typed
                // meanwhile is not held up by a slow order).
                inStep_ = false;
                WTConfirmedRequest& c = *w.request;
                Confirmed confirmed{std::move(c.kind_), std::move(c.ticket_), 0, c.session_};
                confirmed.ticketId = confirmed.ticket.id();
                // Refused at once (the customer was told so): the page hears it got no answer.
                std::function<void()> noAnswer = c.request_.onNoAnswer;
                if (!send(std::move(c.request_), std::move(confirmed)) && noAnswer && !closed_) noAnswer();
            } else {
                const StepDef& def = steps_.at(w.step);
                ns::DebugLog("Invoke Function : %s", def.name->c_str());
                StepBody run = def.body;
                run(w.params);
            }
            if (closed_) return;
            inStep_ = false;
            if (stepRequests_ == 0) running_ = false;
        }
    }

    void stepRequestEnded(const Sent& s) {
        if (!s.ofStep || s.stepRun != stepRun_ || closed_) return;
        if (--stepRequests_ > 0) return;
        running_ = false;
        runNext();
    }

    // ---- sending --------------------------------------------------------------------------------------

    // `asked`: a query sent by ask, whose refusal at once the kit tells.
    bool send(WTRequest r, std::optional<Confirmed> confirmed = std::nullopt, bool resent = false, bool ofStep = false,
              uint64_t stepRun = 0, bool asked = false) {
        auto keep = ns::self(this);
        if (closed_) return false;
        if (!mayAskIn(confirmed ? confirmed->session : 0)) {
            // Nothing built in one session goes in another, nor without one: the customer is told so.
            ns::Log("a request not sent: its trade session ended");
            if (confirmed) showNotice(WTNotSentWords(WTNotSentWhy::LoggedOut, confirmed->kind->what), button_);
            else if (onScreen()) showNotice(L("已退出交易登录，请重新登录后再试。"), button_);
            return false;  // a confirmed one's ticket ends with it
        }
        if (scope_ == Scope::OneSession) session_ = port_.session();
        auto s = std::make_shared<Sent>();
        s->request = std::move(r);
        s->confirmed = std::move(confirmed);
        s->core = ns::self(this);
        s->ofStep = resent ? ofStep : inStep_;
        s->stepRun = resent ? stepRun : stepRun_;
        s->resent = resent;
        s->heardAtSend = port_.packetsHeard();
        s->watchesSession = watchesSession_;
        s->button = button_;
        // A confirmed one may be written only as one of its kind's functions.
        const std::optional<WTConfirmedFunctions> functions =
            s->confirmed ? std::optional(confirmedFunctions(*s->confirmed->kind)) : std::nullopt;
        WTMakeRequest make = s->request.send;
        std::vector<SentRef> replaced;
        if (s->request.replacesEarlier && !s->confirmed && make) {
            // Made here, once, to read its function: the earlier asks of it are given up before the engine takes
            // this one, which it then holds until their answers (or their grace).
            WTRequestText made = make();
            if (made) replaced = replaceEarlier(wtFunctionOfText(made.text()));
            make = [made = std::move(made)] { return made; };
        }
        const WTCalled called = port_.call([s](const WTOutcome& o) { outcome(s, o); }, make,
                                           functions ? &*functions : nullptr, timeout());
        s->id = called.id;
        s->function = called.function;
        // The steps of those it replaced no longer wait for them, once this one is counted in its own.
        auto endReplaced = [this, &replaced] {
            for (const SentRef& e : replaced)
                if (!e->timedOut) stepRequestEnded(*e);
        };
        // The session holds what it wrote, not every function its kind may write.
        if (s->id != 0 && s->confirmed && s->confirmed->ticketId != 0)
            WTConfirmedRequests::session().wrote(s->confirmed->ticketId, s->function);
        if (s->id == 0) {
            // Refused as it would be at every try: no "later" helps.
            if (s->confirmed) showNotice(WTNotSentWords(WTNotSentWhy::Refused, s->kind()->what), button_);
            else if (asked) refusedQuery(s->request);
            endReplaced();
            return false;  // a confirmed one's ticket ends with it
        }
        if (s->ofStep && !resent) ++stepRequests_;
        awaited_.push_back(s);
        if (!s->confirmed) {
            std::erase_if(open_, [](const std::weak_ptr<Sent>& w) {
                const SentRef e = w.lock();
                return !e || e->done;
            });
            open_.push_back(s);
        }
        ns::RunLoop::Main().performAfter(timeout(), s.get(), "reply", [s] { timedOut(s); });
        spin();
        endReplaced();
        return true;
    }

    // Gives up the page's open queries of `function` (a list asked again): none of their handlers runs.
    std::vector<SentRef> replaceEarlier(int32_t function) {
        std::vector<SentRef> replaced;
        for (const auto& w : open_)
            if (const SentRef e = w.lock(); e && !e->done && !e->replaced && function != 0 && e->function == function)
                replaced.push_back(e);
        for (const SentRef& e : replaced) {
            e->replaced = true;
            forget(e);
            port_.giveUp(e->id);  // one not written yet is withdrawn, its outcome told now, to no one
        }
        return replaced;
    }

    // A query asked that the engine took nothing of: told as not sent, once for the queries refused together, and
    // its page hears it got no answer (a grid goes back to its idle words).
    void refusedQuery(const WTRequest& r) {
        if (!onScreen()) return;
        static ns::Weak<ui::AlertView> shown;  // up or waiting: a second adds nothing
        if (shown.expired()) {
            auto alert = std::make_shared<ui::AlertView>(L("提示信息"), WTNotSentWords(WTNotSentWhy::Refused, L("查询")),
                                                         ns::Weak<ui::AlertViewDelegate>(), L(button_));
            shown = alert;
            alert->show();
        }
        if (r.onNoAnswer) r.onNoAnswer();
    }

    void forget(const SentRef& s) {
        std::erase(awaited_, s);
        ns::RunLoop::Main().cancelPerform(s.get(), "reply");
        spin();
    }

    // ---- outcomes -------------------------------------------------------------------------------------

    // The session learns a confirmed request's outcome: its function is free again; a result it had left
    // unknown is known now, unless its link was lost (which tells nothing new).
    static void settle(Sent& s, const WTOutcome& o) {
        if (!s.confirmed) return;
        if (s.timedOut) {
            if (o.kind != WTOutcome::Kind::LinkLost) WTConfirmedRequests::session().known(s.confirmed->ticketId);
        } else if (o.kind == WTOutcome::Kind::LinkLost && !o.loggedOut) {
            s.confirmed->ticket.endUnknown();
        }
        s.confirmed->ticket.end();
    }

    static void outcome(const SentRef& s, const WTOutcome& o) {
        if (s->done) return;
        s->done = true;
        ns::RunLoop::Main().cancelPerform(s.get(), "reply");
        settle(*s, o);
        if (s->replaced) return;  // a later ask of its list took its place
        auto core = s->core.lock();
        if (o.loggedOut && !s->request.handshake) return closedAtLogout(core, s, o);
        if (core && core->onScreen()) return core->take(s, o);
        if (core) core->forget(s);
        // The page is gone: a confirmed request's outcome is still told, in words naming what it was.
        const WTConfirmedKind* kind = s->kind();
        if (!kind) return;
        if (o.sessionEnded) return SessionNotice::shared().offerLogin(sessionEndedWords(kind));
        const std::string words = confirmedWords(*kind, o, s->timedOut);
        const bool success = o.kind == WTOutcome::Kind::Reply && !s->timedOut;
        if (!words.empty()) tellOutcome(*kind, o, words, success ? s->button : "确定");
    }

    // Closed with the customer's session at logout. A confirmed request is told in words naming it, as when its
    // page is gone (its page's steps were dropped with the session); a query ends in its page's handler, without
    // words: the customer logged out, nothing of his was lost.
    static void closedAtLogout(const ns::Ref<Core>& core, const SentRef& s, const WTOutcome& o) {
        if (core) core->forget(s);
        if (const WTConfirmedKind* kind = s->kind()) {
            const std::string words = confirmedWords(*kind, o, s->timedOut);
            if (!words.empty()) showNotice(words, "确定");
            return;
        }
        if (!core || !core->onScreen() || s->timedOut) return;  // its handler ran at its time-out
        const WTRequest& r = s->request;
        if (r.onLoggedOut) r.onLoggedOut(o);
        else if (r.onNoAnswer) r.onNoAnswer();
    }

    static void timedOut(const SentRef& s) {
        if (s->done || s->timedOut || s->replaced) return;
        ns::Log("no reply to request %d", int(s->function));
        auto core = s->core.lock();
        WTTradePort& port = core ? core->port_ : WTTradePort::engine();
        // One the engine had not written yet is withdrawn: its outcome (not sent) was told meanwhile.
        if (port.giveUp(s->id) || s->done) return;
        s->timedOut = true;
        if (s->confirmed) s->confirmed->ticket.endUnknown();
        if (core && core->onScreen()) {
            core->noAnswerInTime(s);
        } else {
            if (core) core->forget(s);
            if (const WTConfirmedKind* kind = s->kind()) showNotice(unknownWords(*kind, "服务器没有应答，"), "确定");
        }
        // After the request's own words.
        if (!s->request.handshake && s->watchesSession) SessionNotice::shared().timedOut(port, s->heardAtSend);
    }

    void noAnswerInTime(const SentRef& s) {
        auto keep = ns::self(this);
        forget(s);
        const WTRequest& r = s->request;
        if (r.showsTimeout) {
            if (const WTConfirmedKind* kind = s->kind()) showNotice(unknownWords(*kind, "服务器没有应答，"), button_);
            else linkFailed(timeoutText_.value_or(L("服务器没有应答，请稍后再试。")), false);
        }
        const uint64_t run = stepRun_;
        if (r.onNoAnswer && !closed_) {
            std::optional<WTTellingOutcome> telling;
            if (s->confirmed) telling.emplace();
            r.onNoAnswer();
        }
        if (run == stepRun_) stepRequestEnded(*s);
    }

    // The outcome of a request while the page is on screen.
    void take(const SentRef& s, const WTOutcome& o) {
        auto keep = ns::self(this);
        forget(s);
        const WTRequest& r = s->request;
        const WTConfirmedKind* kind = s->kind();
        const bool late = s->timedOut;
        const uint64_t run = stepRun_;
        if (o.kind != WTOutcome::Kind::NotSent && o.kind != WTOutcome::Kind::LinkLost) linkIsBack();
        if (late && kind) {
            // Its result was told as unknown: now it is known (a link lost adds nothing).
            if (o.sessionEnded) SessionNotice::shared().offerLogin(sessionEndedWords(kind));
            else if (auto words = confirmedWords(*kind, o, true); !words.empty()) tellOutcome(*kind, o, words, button_);
            return;
        }
        if (r.handshake) {
            // Its result, whatever it is (keyed, key check failed, refused, not sent, lost with its link), is the
            // page's to read and tell: the login screens each have their own words and next step for it.
            if (r.onReply) r.onReply(o);
            if (!late && run == stepRun_) stepRequestEnded(*s);
            return;
        }
        // A confirmed request's handlers tell its outcome: what they show is his to read, and a question they ask
        // or a page they open in its place leaves the kit's words of it should his session take it first.
        std::optional<WTTellingOutcome> telling;
        if (kind) telling.emplace(untoldWords(*kind, o), successButton(*kind, button_));
        switch (o.kind) {
            case WTOutcome::Kind::Reply:
                if (r.onReply) r.onReply(o);
                break;
            case WTOutcome::Kind::Refusal:
                if (o.sessionEnded && s->watchesSession) SessionNotice::shared().offerLogin(sessionEndedWords(kind));
                else if (r.showsRefusal) showNotice(o.words, button_);
                if (r.onRefusal && !closed_) r.onRefusal(o);
                break;
            case WTOutcome::Kind::NotSent:
                if (kind) showNotice(notSentWords(*kind, o), button_);
                else linkFailed(o.words, true);
                if (r.onNoAnswer && !closed_) r.onNoAnswer();
                break;
            case WTOutcome::Kind::LinkLost:
                if (late) return;  // a query told already
                if (!kind && !s->resent && wtAskedAgain(s->function)) {
                    // The server never answered it on that link: asked again, once, on the next. By what it
                    // writes: a change the customer confirms never goes twice by itself.
                    ns::Log("request %d asked again after its link was lost", int(s->function));
                    if (send(r, std::nullopt, true, s->ofStep, s->stepRun)) return;
                }
                if (kind) showNotice(unknownWords(*kind, "与交易服务器的连接中断，"), button_);
                else linkFailed(L("与交易服务器的连接中断，请稍后再试。"), false);
                if (r.onNoAnswer && !closed_) r.onNoAnswer();
                break;
        }
        telling.reset();  // the steps after it are the page's own
        if (!late && run == stepRun_) stepRequestEnded(*s);
    }

    // ---- the link -------------------------------------------------------------------------------------

    void linkIsBack() {
        if (!linkDown_) return;
        linkDown_ = false;
        if (!linkBack_) return;
        ns::Weak<Core> weak = ns::self(this);
        ns::RunLoop::Main().post([weak] {  // after this outcome, never inside it
            auto c = weak.lock();
            if (c && c->onScreen() && c->linkBack_) c->linkBack_();
        });
    }

    // A query went without an answer of the server: one dialog, and no figure left looking current. Only a
    // query that could not go out asks again by itself when the server is heard from: one that went out
    // unanswered might go unanswered again, and is asked again by the customer.
    void linkFailed(const std::string& words, bool notSent) {
        linkDown_ = linkDown_ || notSent;
        WTShowLinkFailure(words, button_);
        if (notCurrent_ && !closed_) notCurrent_(words);
    }

    // ---- on and off screen ----------------------------------------------------------------------------

    void appear() {
        if (closed_ || attached_) return;
        attached_ = true;
        // A page shown in a session is of that session, whether or not it asked anything yet.
        if (scope_ == Scope::OneSession && session_ == 0) session_ = port_.session();
        ns::Weak<Core> weak = ns::self(this);
        ns::NotificationCenter::Default().addObserver(this, WTTradeServerDidAnswerNotification, nullptr,
                                                      [weak](const ns::Notification&) {
                                                          if (auto c = weak.lock()) c->linkIsBack();
                                                      });
    }

    // The running step and what waits behind it are given up; what was sent keeps its time-out and outcome.
    void abandonSteps(WTNotSentWhy why) {
        ++stepRun_;
        running_ = false;
        stepRequests_ = 0;
        dropWaiting(why);
    }

    void disappear() {
        auto keep = ns::self(this);
        ns::NotificationCenter::Default().removeObserver(this, WTTradeServerDidAnswerNotification, nullptr);
        attached_ = false;
        // A list's ask ends with the page's showing: given up, so that the engine pairs its answer with it and with no
        // ask of the list made when the page shows again, or on another page.
        std::vector<SentRef> lists;
        for (const SentRef& s : awaited_)
            if (!s->confirmed && s->request.replacesEarlier) lists.push_back(s);
        for (const SentRef& s : lists) {
            s->replaced = true;
            port_.giveUp(s->id);
        }
        // A confirmed request sent keeps its time-out and its outcome, told at window level meanwhile; the
        // session keeps it open (its ticket), so that no page takes a second one for it.
        std::erase_if(awaited_, [](const SentRef& s) { return !s->confirmed; });
        spin();
        abandonSteps(WTNotSentWhy::PageClosed);
    }

    // The customer logged out: nothing of his session goes on (the engine closes what was sent).
    void loggedOut() {
        auto keep = ns::self(this);
        abandonSteps(WTNotSentWhy::LoggedOut);
    }

    void close() {
        disappear();
        closed_ = true;
        ns::NotificationCenter::Default().removeObserver(this);
    }
};

// ---- the member ------------------------------------------------------------------------------------------

WTPageRequester::WTPageRequester(WTTradePort& port, Scope scope) : core_(std::make_shared<Core>(port, scope)) {
    ns::assertMainThread("WTPageRequester");
    ns::Weak<Core> weak = core_;
    ns::NotificationCenter::Default().addObserver(core_.get(), WTEntrustDidLogoutNotification, nullptr,
                                                  [weak](const ns::Notification&) {
                                                      if (auto c = weak.lock()) c->loggedOut();
                                                  });
}

WTPageRequester::~WTPageRequester() { core_->close(); }

void WTPageRequester::setSpinner(ns::Ref<ui::ActivityIndicatorView> spinner) {
    core_->spinner_ = std::move(spinner);
    core_->spin();
}

void WTPageRequester::setAlertButton(std::string button) { core_->button_ = std::move(button); }

void WTPageRequester::setReplyTimeout(double seconds) { core_->timeout_ = seconds; }

void WTPageRequester::setTimeoutText(std::string text) { core_->timeoutText_ = std::move(text); }

void WTPageRequester::setWatchesSession(bool watches) { core_->watchesSession_ = watches; }

WTStep WTPageRequester::defineStep(std::string name, StepBody body) {
    const uint64_t id = core_->nextStep_++;
    auto shared = std::make_shared<const std::string>(std::move(name));
    core_->steps_[id] = {shared, std::move(body)};
    return WTStep(id, shared);
}

bool WTPageRequester::addStep(const WTStep& step, std::optional<ns::Value> params) {
    ns::assertMainThread("WTPageRequester::addStep");
    return core_->addStep(step, std::move(params));
}

void WTPageRequester::sendInTurn(WTConfirmedRequest request) {
    ns::assertMainThread("WTPageRequester::sendInTurn");
    core_->sendInTurn(std::move(request));
}

bool WTPageRequester::send(WTRequest request) {
    ns::assertMainThread("WTPageRequester::send");
    return core_->send(std::move(request));
}

void WTPageRequester::ask(WTRequest query) {
    ns::assertMainThread("WTPageRequester::ask");
    core_->send(std::move(query), std::nullopt, false, false, 0, true);
}

void WTPageRequester::setOutageHandlers(std::function<void(const std::string&)> notCurrent, std::function<void()> linkBack) {
    core_->notCurrent_ = std::move(notCurrent);
    core_->linkBack_ = std::move(linkBack);
}

void WTPageRequester::appear() {
    ns::assertMainThread("WTPageRequester::appear");
    core_->appear();
}

void WTPageRequester::disappear() {
    ns::assertMainThread("WTPageRequester::disappear");
    core_->disappear();
}

uint64_t WTPageRequester::currentSession() const { return core_->currentSession(); }

bool WTPageRequester::mayAskIn(uint64_t session) const { return core_->mayAskIn(session); }

bool WTPageRequester::busy() const { return core_->running_ || !core_->waiting_.empty() || !core_->awaited_.empty(); }
