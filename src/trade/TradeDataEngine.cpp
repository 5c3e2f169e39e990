#include "trade/TradeDataEngine.h"
#include "trade/TradeHelper.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "foundation/number.h"
#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/private_files.h"
#include "foundation/run_loop.h"
#include "foundation/user_defaults.h"
#include "trade/WTTradeStore.h"
#include "trade/handshake.h"
#include "trade/socket_thread.h"
#include "trade/wt_log.h"

namespace {

constexpr size_t kMaxRequestText = 5120 - kWTInnerHeaderSize;  // the inner work buffer of a request
const char* const kAlertTitle = "提示";
const char* const kAlertButton = "关闭";

// The socket thread holds at most this many waiting packets plus one; the rest wait in requestQueue.
constexpr int32_t kRingTakes = 10;
// How soon packets waiting for room in the ring are offered again.
constexpr double kHandOverRetrySeconds = 0.05;

void pauseMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The host and port of a server list's entry ("host:port"); none for an entry that does not split so.
std::optional<std::pair<std::string, uint16_t>> serverOf(const std::string& entry) {
    const auto colon = entry.find(':');
    if (colon == std::string::npos || entry.find(':', colon + 1) != std::string::npos) return std::nullopt;
    return std::make_pair(entry.substr(0, colon), uint16_t(ns::intValue(entry.substr(colon + 1))));
}

}  // namespace

bool wtNamesTradeServers(const std::vector<std::string>& servers) {
    return std::any_of(servers.begin(), servers.end(), [](const std::string& entry) { return serverOf(entry).has_value(); });
}

TradeDataEngine& TradeDataEngine::Instance() {
    static auto* instance = new std::shared_ptr<TradeDataEngine>(std::make_shared<TradeDataEngine>());
    return **instance;
}

TradeDataEngine::TradeDataEngine() : mainLoop_(&ns::RunLoop::Main()) {
    observer = std::make_shared<WTDataEngineObserver>();
    auto& nc = ns::NotificationCenter::Default();
    nc.addObserver(this, WT_kRequestNotification, nullptr, [this](const ns::Notification&) {
        // requsetCallBack: show the activity indicator while a request waits for its reply
        if (!activityVisible_) {
            activityVisible_ = true;
            if (ui.setNetworkActivityIndicator) ui.setNetworkActivityIndicator(true);
        }
    });
    nc.addObserver(this, WT_kResponseNotification, nullptr, [this](const ns::Notification&) {
        // responseCallback
        if (requestObserver.empty() && activityVisible_) {
            activityVisible_ = false;
            if (ui.setNetworkActivityIndicator) ui.setNetworkActivityIndicator(false);
        }
    });
    loadUserData();
}

TradeDataEngine::~TradeDataEngine() {
    ns::NotificationCenter::Default().removeObserver(this);
    mainLoop_->cancelPerforms(this);
    stopping_ = true;
    {
        std::unique_lock lk(threadMutex_);
        threadCv_.notify_all();
        threadCv_.wait(lk, [this] { return activeThreads_ == 0; });
    }
}

std::weak_ptr<TradeDataEngine> TradeDataEngine::weakSelf() {
    return std::static_pointer_cast<TradeDataEngine>(weak_from_this().lock());
}

void TradeDataEngine::setTiming(const TradeEngineTiming& t) {
    std::lock_guard lk(timingMutex_);
    timing_ = t;
}

TradeEngineTiming TradeDataEngine::timing() {
    std::lock_guard lk(timingMutex_);
    return timing_;
}

// ---- send path ---------------------------------------------------------------------------------

uint64_t TradeDataEngine::call(WTCompletion done, const std::function<WTRequestText()>& make,
                               const WTConfirmedFunctions* confirmed, std::optional<double> timeout) {
    ns::assertMainThread("TradeDataEngine::call");
    const WTRequestText request = make ? make() : WTRequestText();
    if (!request) return 0;  // made nothing (too long): refused at once
    return write(request, CallArgs{std::move(done), confirmed, timeout});
}

int32_t TradeDataEngine::writtenFunction(uint64_t id) const {
    const OpenRequest* r = findOpen(id);
    return r ? r->origin.function : 0;
}

bool TradeDataEngine::mayWrite(int32_t function, const WTConfirmedFunctions* confirmed) {
    // A fault of the caller's code: refused unwritten, so that nothing goes out that the table does not know, or by a
    // road its function is not.
    if (!wtTradeFunction(function)) {
        ns::Log("WT request %d refused: %s", int(function),
                function ? "no function of the table" : "its text names no one function");
        return false;
    }
    if (confirmed ? confirmed->allows(function) : !wtConfirmedOnly(function)) return true;
    ns::Log("WT request %d refused: %s", int(function),
            confirmed ? "not among the functions its confirmation names" : "it goes only as a confirmed request");
    return false;
}

uint64_t TradeDataEngine::write(const WTRequestText& request, CallArgs args) {
    uint64_t id = 0;
    switch (request.kind()) {
        case WTRequestText::Kind::None: return 0;
        case WTRequestText::Kind::Handshake:
            // A handshake changes no order or money: it goes by either road.
            id = sendHandshake(request.handshakeOf(), std::move(args));
            break;
        case WTRequestText::Kind::Encrypted: id = requestCBase(request.text(), std::move(args)); break;
        case WTRequestText::Kind::Plain: {
            const std::string& text = request.text();
            const int32_t function = wtFunctionOfText(text);
            if (!mayWrite(function, args.confirmed)) return 0;
            ns::DebugLog("WT request: %s", wtRedactedText(text).c_str());
            id = sendRequest(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), WT_PACKTYPE_PLAIN,
                             {WTPacketOrigin::Request, function}, std::move(args));
            break;
        }
    }
    if (id) request.applyTags();
    return id;
}

const TradeDataEngine::OpenRequest* TradeDataEngine::findOpen(uint64_t id) const {
    auto it = std::find_if(open_.begin(), open_.end(), [id](const OpenRequest& r) { return r.id == id; });
    return it == open_.end() ? nullptr : &*it;
}

bool TradeDataEngine::withdraw(const OpenRequest& r) {
    if (!r.handed) {
        std::erase_if(requestQueue, [&r](const _DataBlock& b) { return b.id == r.id; });
        return true;
    }
    return r.link == 0 && WT_TakeBack(r.id);
}

bool TradeDataEngine::giveUp(uint64_t id) {
    ns::assertMainThread("TradeDataEngine::giveUp");
    OpenRequest* r = findOpen(id);
    if (!r) return false;
    if (withdraw(*r)) {
        // Told now as not sent: its caller must never read that its result is unknown.
        ns::Log("WT request %d withdrawn before it was written", int(r->origin.function));
        notifyNotSent(id, kWTNotSentWithdrawn);
        return true;
    }
    if (r->givenUpAt < 0) r->givenUpAt = ns::clock().now();
    if (!requestQueue.empty()) doSendRequest();  // a request held back may go now
    return false;
}

void TradeDataEngine::scheduleHandOver() {
    if (requestQueue.empty() || handOverOffered_) return;
    handOverOffered_ = true;
    std::weak_ptr<TradeDataEngine> w = weakSelf();
    mainLoop_->post([w] {
        auto e = w.lock();
        if (!e) return;
        e->handOverOffered_ = false;
        if (!e->requestQueue.empty()) e->doSendRequest();
    });
}

bool TradeDataEngine::heldBack(const _DataBlock& b) {
    if (b.origin.kind != WTPacketOrigin::Request) return false;
    const OpenRequest* self = findOpen(b.id);
    const bool confirmed = self && self->confirmed;
    const double now = ns::clock().now(), grace = timing().givenUpGraceSeconds;
    bool stale = false, awaited = false;
    double graceEnds = -1;
    for (const auto& r : open_) {
        if (!r.handed || r.id == b.id) continue;
        if (r.givenUpAt < 0 && r.link == link_ && r.link != 0) awaited = true;
        if (r.origin.kind != WTPacketOrigin::Request || r.origin.function != b.origin.function) continue;
        if (r.givenUpAt < 0) {
            // Two of one function in flight are told apart by their order alone: where one is confirmed, the
            // later goes only after the earlier's outcome.
            if (confirmed || r.confirmed) return true;
        } else if (linkUp_ && (r.link == link_ || r.link == 0)) {
            stale = true;
            graceEnds = std::max(graceEnds, r.givenUpAt + grace);
        }
    }
    if (!stale) return false;
    if (now < graceEnds) {
        // A slow server's answer may still come: it is the given-up one's, and this one follows it.
        std::weak_ptr<TradeDataEngine> w = weakSelf();
        mainLoop_->cancelPerform(this, "WTGrace");
        mainLoop_->performAfter(graceEnds - now, this, "WTGrace", [w] {
            if (auto e = w.lock(); e && !e->requestQueue.empty()) e->doSendRequest();
        });
    } else if (!awaited && !rotating_) {
        // Nothing else awaits an answer on this link: it ends, and the request goes out on the next.
        ns::Log("WT request %d waits for a new link (one of its function went unanswered)", int(b.origin.function));
        rotating_ = true;
        WT_ResetLink();
    }
    return true;
}

uint64_t TradeDataEngine::sendRequest(const uint8_t* body, int32_t length, int32_t packtype, WTPacketOrigin origin,
                                      CallArgs args) {
    if (length < 0) return 0;
    ns::NotificationCenter::Default().post(WT_kRequestNotification);
    _DataBlock block;
    block.data = wtBuildOuterPacket(uint8_t(packtype), m_cookie, body, size_t(length), m_compressed, m_synID);
    block.length = length + int32_t(kWTOuterHeaderSize);
    block.origin = origin;
    if (origin.kind != WTPacketOrigin::Heartbeat) {
        block.id = nextRequestId_++;
        OpenRequest r;
        r.id = block.id;
        r.origin = origin;
        r.done = std::move(args.done);
        r.confirmed = args.confirmed != nullptr;
        const double timeout = args.timeout.value_or(timing().requestTimeoutSeconds);
        open_.push_back(std::move(r));
        // Given up at its time-out whoever asked it, so that it never holds anything back for good.
        std::weak_ptr<TradeDataEngine> w = weakSelf();
        const uint64_t id = block.id;
        mainLoop_->performAfter(timeout, this, timeoutName(id), [w, id] {
            if (auto e = w.lock()) e->giveUp(id);
        });
    }
    const uint64_t id = block.id;
    if (packetTap) packetTap(block);
    requestQueue.push_back(std::move(block));
    addRequestObserver(_RequestData{88888888, ns::clock().wallTime()});
    doSendRequest();
    return id;
}

uint64_t TradeDataEngine::requestCBase(std::string_view text, CallArgs args) {
    ns::assertMainThread("TradeDataEngine::requestCBase");
    std::string_view t(text.data(), strnlen(text.data(), text.size()));  // the text ends at its first zero byte
    ns::DebugLog("WT request: %s", wtRedactedText(t).c_str());
    if (t.size() > kMaxRequestText) {
        ns::Log("WT request too long (%zu bytes): not sent", t.size());
        return 0;
    }
    const int32_t function = wtFunctionOfText(t);
    if (!mayWrite(function, args.confirmed)) return 0;
    protecttime = 0;
    ns::Data inner = wtBuildInnerPacket(privatepws, m_seq++, t);
    const uint64_t id =
        sendRequest(inner.data(), int32_t(inner.size()), WT_PACKTYPE_CBASE, {WTPacketOrigin::Request, function}, std::move(args));
    // The password a login was typed with and the phone it went with go into the head of the session its answer opens,
    // whatever happens to the screens meanwhile: they travel with the request, and nothing else keeps them.
    if (function == 11100)
        if (OpenRequest* r = findOpen(id)) r->login = {getHead(t, "1030=", 99), getHead(t, "1203=", 99)};
    return id;
}

bool TradeDataEngine::startSocketThread() {
    TradeEngineTiming t = timing();
    WT_EndInstance();
    pauseMs(t.restartPauseMs);
    std::weak_ptr<TradeDataEngine> w = weakSelf();
    WT_RecvCallback callback = [w](const uint8_t* data, uint32_t n) {
        if (auto e = w.lock()) e->WT_recvDataFunc(data, n);
    };
    // Everything the thread tells goes into one ordered list; a thread tells its end before it gives up its
    // block, so ahead of anything a later thread tells.
    WT_LinkEvents events;
    events.connected = [w] {
        if (auto e = w.lock()) e->WT_linkConnected();
    };
    events.written = [w](uint64_t tag) {
        if (auto e = w.lock()) e->WT_packetWritten(tag);
    };
    events.ended = [w] {
        if (auto e = w.lock()) e->WT_linkEnded();
    };
    events.unsent = [w](uint32_t endStatus, const std::vector<uint64_t>& tags) {
        if (auto e = w.lock()) e->postLinkEvent({LinkEvent::Unsent, 0, endStatus, {}, tags});
    };
    for (int i = 0; i < t.startAttempts; ++i) {
        if (WT_InitialInstance(nullptr, 0, callback, false, events)) {
            startLog_.log("WT_InitialInstance socket ok sverAddr:%s port:%d", WT_getServerAddr().c_str(),
                          int(WT_getServerPort()));
            return true;
        }
        if (i + 1 < t.startAttempts) pauseMs(t.restartPauseMs);
    }
    WT_EndInstance();
    startFailLog_.log("WT_InitialInstance socket error");
    return false;
}

WTSocketSendKey TradeDataEngine::socketSendKey() { return WTSocketSendKey(); }

void TradeDataEngine::doSendRequest() {
    // A thread that ends between the check below and the hand-over took nothing of it: what it refused goes to a
    // new thread, once, which tells what it cannot send in its own words (no server, or the link lost).
    if (handOverQueued(true)) handOverQueued(false);
    startSessionThreads();
}

bool TradeDataEngine::handOverQueued(bool mayRetry) {
    if (!requestQueue.empty() && (isCreatNewSockCtx.load() || !WT_getThreadStatus())) {
        const bool started = startSocketThread();
        isCreatNewSockCtx = !started;
        if (!started) dropQueued(kWTNotSentNoServer);
    }
    // In their order; a request held back holds back only the later ones of its function.
    std::vector<int32_t> held;
    for (auto it = requestQueue.begin(); it != requestQueue.end() && WT_getAskNum() <= kRingTakes;) {
        const bool request = it->origin.kind == WTPacketOrigin::Request;
        if (request && (std::find(held.begin(), held.end(), it->origin.function) != held.end() || heldBack(*it))) {
            held.push_back(it->origin.function);
            ++it;
            continue;
        }
        _DataBlock b = std::move(*it);
        it = requestQueue.erase(it);
        if (WT_SendNetAsk(socketSendKey(), b.data.data(), b.length, b.id)) {
            if (OpenRequest* r = findOpen(b.id)) {
                r->handed = true;
                r->unwritten = std::move(b);
            }
            continue;
        }
        // The thread ended meanwhile (whatever it held is reported as it ends); this one was not taken.
        isCreatNewSockCtx = true;
        if (mayRetry) {
            requestQueue.insert(it, std::move(b));
            return true;
        }
        reportNotSent(b.id, kWTNotSentLinkLost);
    }
    if (!requestQueue.empty() && !handOverScheduled_ && WT_getAskNum() > kRingTakes) {
        // The ring is full: the rest goes as it empties, in order.
        handOverScheduled_ = true;
        std::weak_ptr<TradeDataEngine> w = weakSelf();
        mainLoop_->performAfter(kHandOverRetrySeconds, this, "WTHandOver", [w] {
            if (auto e = w.lock()) {
                e->handOverScheduled_ = false;
                e->doSendRequest();
            }
        });
    }
    return false;
}

void TradeDataEngine::dropQueued(const char* message) {
    while (!requestQueue.empty()) {
        reportNotSent(requestQueue.front().id, message);
        requestQueue.pop_front();
    }
}

void TradeDataEngine::reportNotSent(uint64_t id, const char* message) {
    if (id == 0) {
        ns::DebugLog("WT heartbeat not sent");
        return;
    }
    std::weak_ptr<TradeDataEngine> w = weakSelf();
    mainLoop_->post([w, id, message] {
        if (auto e = w.lock()) e->notifyNotSent(id, message);
    });
}

void TradeDataEngine::notifyNotSent(uint64_t id, const char* message) {
    auto it = std::find_if(open_.begin(), open_.end(), [id](const OpenRequest& r) { return r.id == id; });
    if (it == open_.end()) return;
    OpenRequest r = std::move(*it);
    open_.erase(it);
    WTOutcome outcome;
    outcome.kind = WTOutcome::Kind::NotSent;
    outcome.function = r.origin.function;
    outcome.words = message;
    clearRequestObserver(0);
    Str21009 = message;
    requestNotSent = true;
    if (r.origin.kind == WTPacketOrigin::Handshake) {
        notSentLog_.log("WT handshake not sent");
        Judgekey = 2;
        outcome.handshake = 2;
        complete(r, outcome);
        observer->fireD(0, nullptr);
        return;
    }
    notSentLog_.log("WT request %d not sent", int(r.origin.function));
    STR1459.clear();
    complete(r, outcome);
    observer->fireC(r.origin.function, nullptr);
}

void TradeDataEngine::complete(OpenRequest& r, const WTOutcome& outcome) {
    mainLoop_->cancelPerform(this, timeoutName(r.id));
    scheduleHandOver();  // a request of its function may have waited for it
    if (auto done = std::move(r.done)) done(outcome);
}

std::optional<TradeDataEngine::OpenRequest> TradeDataEngine::takeAnswered(WTPacketOrigin::Kind kind, int32_t function) {
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->link != link_ || it->link == 0 || it->origin.kind != kind) continue;
        const int32_t R = it->origin.function;
        if (kind == WTPacketOrigin::Request && function >= 0 && R != function && R + 1 != function) continue;
        OpenRequest r = std::move(*it);
        open_.erase(it);
        return r;
    }
    return std::nullopt;
}

void TradeDataEngine::loseLink() {
    const uint64_t lost = link_;
    std::vector<OpenRequest> gone;
    for (auto it = open_.begin(); it != open_.end();) {
        if (it->link == lost && lost != 0) {
            gone.push_back(std::move(*it));
            it = open_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& r : gone) {
        WTOutcome outcome;
        outcome.kind = WTOutcome::Kind::LinkLost;
        outcome.function = r.origin.function;
        outcome.words = kWTLinkLostUnanswered;
        ns::Log("WT request %d lost with its link", int(r.origin.function));
        complete(r, outcome);
    }
}

void TradeDataEngine::linkFault(const char* why) {
    ns::Log("WT %s: the link is dropped", why);
    linkBytes_.clear();
    discarding_ = true;  // what else comes on this link cannot be framed with certainty
    // Reset first: a request its lost ones' callers send again at once must not go into this link.
    WT_ResetLink();
    loseLink();
    nNetWorkStatus = NET_NOTIFY_LINKERROR;
    showNetWorkTip();
}

void TradeDataEngine::renewLink() {
    ns::assertMainThread("TradeDataEngine::renewLink");
    WT_ResetLink();
}

bool TradeDataEngine::leavesServerInUse(const std::vector<std::string>& servers) const {
    if (!wtNamesTradeServers(servers) || !WT_getThreadStatus()) return false;
    const std::string host = WT_getServerAddr();
    const uint16_t port = WT_getServerPort();
    if (host.empty()) return false;
    return std::none_of(servers.begin(), servers.end(), [&](const std::string& entry) {
        const auto server = serverOf(entry);
        return server && server->first == host && server->second == port;
    });
}

void TradeDataEngine::takeServersOf(const std::string& broker) {
    ns::assertMainThread("TradeDataEngine::takeServersOf");
    const bool another = serversOf_ != broker;
    serversOf_ = broker;
    if (another) {
        // A change of broker carries nothing: what was made for the one before never goes to a server of his.
        withdrawUnwritten(kWTNotSentLinkLost);
        if (!wtNamesTradeServers(getServerAddressList())) {
            ns::Log("WT the broker chosen names no trade server: none of the one before serves him");
            WT_ClearServerInfo();
            WT_EndInstance();
            isCreatNewSockCtx = true;
            return;
        }
    }
    InitSockServerList();
    leaveUnlistedServer();
}

void TradeDataEngine::withdrawUnwritten(const char* message) {
    for (OpenRequest& r : open_) {
        if (!withdraw(r)) continue;
        r.handed = false;
        r.unwritten.reset();
        reportNotSent(r.id, message);
    }
}

void TradeDataEngine::leaveUnlistedServer() {
    if (!leavesServerInUse(getServerAddressList())) return;
    ns::Log("WT the trade server in use is no longer listed: its link ends");
    // What the thread has not begun to write comes back, to go to the next thread before anything queued since.
    std::deque<_DataBlock> back;
    for (OpenRequest& r : open_) {
        if (!r.handed || r.link != 0 || r.givenUpAt >= 0 || !r.unwritten || !WT_TakeBack(r.id)) continue;
        r.handed = false;
        back.push_back(std::move(*std::exchange(r.unwritten, std::nullopt)));
    }
    requestQueue.insert(requestQueue.begin(), std::make_move_iterator(back.begin()), std::make_move_iterator(back.end()));
    WT_EndInstance();
    isCreatNewSockCtx = true;
    if (!requestQueue.empty()) doSendRequest();
}

void TradeDataEngine::InitSockServerList() {
    auto list = getServerAddressList();
    if (!wtNamesTradeServers(list)) {
        ns::Log("委托未获取到行情服务器列表信息");
        return;
    }
    // Each registration replaces the previous list: a newly chosen broker's servers are never
    // refused for want of room, and never mixed with the previous broker's.
    WT_ClearServerInfo();
    const std::string inUseHost = WT_getServerAddr();
    const uint16_t inUsePort = WT_getServerPort();
    bool inUseListed = false;
    for (const auto& entry : list) {
        const auto server = serverOf(entry);
        if (!server) continue;
        const auto& [host, port] = *server;
        if (!WT_AddServerInfo(host.c_str(), port)) {
            ns::Log("委托初始化socket通讯行情服务器列表失败");
            break;
        }
        inUseListed = inUseListed || (host == inUseHost && port == inUsePort);
    }
    // A socket thread on a server that is no longer listed (another broker, servers that moved) is
    // replaced at the next send, so that nothing more goes to that server.
    if (!inUseHost.empty() && !inUseListed) isCreatNewSockCtx = true;
}

bool TradeDataEngine::addRequestObserver(const _RequestData& r) {
    for (auto& o : requestObserver) {
        if (o.reqId == r.reqId) {
            o.curDistance = r.curDistance;
            return false;
        }
    }
    requestObserver.push_back(r);
    return true;
}

void TradeDataEngine::clearRequestObserver(int32_t reason) {
    double now = ns::clock().wallTime();
    for (auto& o : requestObserver) {
        // Every processed packet ends the record, so this is the time to the next answer, not a time-out.
        ns::DebugLog("reqData->reqId:%d %f", o.reqId, now - o.curDistance);
    }
    requestObserver.clear();
    ns::NotificationCenter::Default().post(WT_kResponseNotification);
}

// ---- receive path ------------------------------------------------------------------------------

void TradeDataEngine::WT_recvDataFunc(const uint8_t* data, uint32_t n) {
    if (data) {
        postLinkEvent({LinkEvent::Bytes, 0, 0, ns::Data(data, data + n)});
        return;
    }
    WT_TRACE("WT_error:%d", int(n));
    if (n < 1 || n > 4) return;
    if (n != NET_NOTIFY_LINKERROR) isCreatNewSockCtx = true;
    postLinkEvent({LinkEvent::Status, 0, n});
}

void TradeDataEngine::postLinkEvent(LinkEvent event) {
    {
        std::lock_guard lk(rcvdMutex_);
        events_.push_back(std::move(event));
        if (drainPosted_) return;
        drainPosted_ = true;
    }
    std::weak_ptr<TradeDataEngine> w = weakSelf();
    mainLoop_->post([w] {
        if (auto e = w.lock()) e->WT_parserData();
    });
}

void TradeDataEngine::WT_parserData() {
    // A caller that runs the loop from inside an outcome or a broadcast must not take later events before the
    // ones still in hand: the outer call drains what came meanwhile, in order.
    if (draining_) return;
    draining_ = true;
    for (;;) {
        std::deque<LinkEvent> events;
        {
            std::lock_guard lk(rcvdMutex_);
            events.swap(events_);
            drainPosted_ = false;
        }
        if (events.empty()) break;
        for (auto& e : events) handleLinkEvent(e);
    }
    draining_ = false;
}

void TradeDataEngine::handleLinkEvent(LinkEvent& e) {
    switch (e.kind) {
        case LinkEvent::Connected:
            ++link_;
            linkUp_ = true;
            discarding_ = false;
            heardOnLink_ = false;
            rotating_ = false;
            linkBytes_.clear();
            if (!requestQueue.empty()) doSendRequest();  // what waited for a new link
            return;
        case LinkEvent::Written:
            if (OpenRequest* r = findOpen(e.tag)) {
                r->link = link_;
                r->unwritten.reset();
            }
            return;
        case LinkEvent::Bytes:
            if (discarding_ || !linkUp_) return;
            requestFailureCount = 0;  // data flows again: the alert starts over
            requestMaxFailCount = 1;
            linkBytes_.insert(linkBytes_.end(), e.bytes.begin(), e.bytes.end());
            parsePackets();
            return;
        case LinkEvent::Ended:
            // Only an incomplete packet can be left: it is dropped, never joined to the next link's bytes.
            linkBytes_.clear();
            linkUp_ = false;
            discarding_ = false;
            loseLink();
            return;
        case LinkEvent::Unsent: {
            const char* message = e.status == NET_NOTIFY_DONOTCON ? kWTNotSentNoServer : kWTNotSentLinkLost;
            for (uint64_t tag : e.tags) notifyNotSent(tag, message);
            return;
        }
        case LinkEvent::Status: handleTransportStatus(e.status); return;
    }
}

void TradeDataEngine::handleTransportStatus(uint32_t status) {
    failureLog_.log("WT_error:%d", int(status));
    ns::DebugLog("WT_requestFailureCount:%d", requestFailureCount);
    nNetWorkStatus = int32_t(status);
    showNetWorkTip();
    if (!requestQueue.empty()) doSendRequest();  // what waited for the ring goes to the next thread
}

void TradeDataEngine::parsePackets() {
    bool absurd = false;
    const size_t end = WTgetTheEndPackage(linkBytes_.data(), linkBytes_.size(), &absurd);
    WT_TRACE("WT_packageLen:%d", int(end));
    std::vector<ns::Data> packets;
    for (size_t offset = 0; offset < end;) {
        size_t L = kWTOuterHeaderSize + wtReadLE32(linkBytes_.data() + offset + 18);
        packets.emplace_back(linkBytes_.begin() + long(offset), linkBytes_.begin() + long(offset + L));
        offset += L;
    }
    linkBytes_.erase(linkBytes_.begin(), linkBytes_.begin() + long(end));
    if (!packets.empty()) {
        heardOnLink_ = true;
        packetsHeard_ += packets.size();
        for (auto* l : {&failureLog_, &startLog_, &startFailLog_, &notSentLog_}) l->done();  // the server answers again
    }
    const uint64_t link = link_;
    for (auto& p : packets) {
        procResponse(p.data(), p.size(), nullptr);
        if (discarding_ || link != link_) return;  // the link failed on a packet: the rest is not read
    }
    if (absurd) return linkFault("packet length out of range");
    if (packets.empty()) return;
    if (!requestQueue.empty()) doSendRequest();  // the ring has room again
    ns::NotificationCenter::Default().post(WT_kResponseNotification);
    nNetWorkStatus = 0;
    if (alertNetworkVisible) {
        alertNetworkVisible = false;
        if (ui.dismissAlert) ui.dismissAlert();
    }
    ns::NotificationCenter::Default().post(WTTradeServerDidAnswerNotification, this);
}

void TradeDataEngine::procResponse(const uint8_t* packet, size_t length, void* userdata) {
    clearRequestObserver(-1);
    WTOpenError error;
    auto opened = wtOpenOuterPacket(packet, length, &error);
    if (!opened && error == WTOpenError::Empty) {
        // It says nothing, so it answers nothing: the link stays as it is.
        ns::Log("WT empty packet dropped");
        return;
    }
    if (!opened) {
        // Which request it answered cannot be known, so no later answer on this link can be paired for sure.
        ns::Log("WT packet unreadable (%d)", int(error));
        return linkFault("packet unreadable");
    }
    switch (opened->type) {
        case WT_PACKTYPE_HANDSHAKE: {
            auto r = takeAnswered(WTPacketOrigin::Handshake, 0);
            if (!r) {  // a stray one changes nothing, the session's cookie least of all
                ns::Log("WT handshake reply without a handshake: dropped");
                return;
            }
            m_cookie = opened->cookie;
            if (procD(opened->body.data(), opened->body.size(), userdata)) {
                requestNotSent = false;  // the server's own answer
                // A refusal is one whatever its text (an empty one leaves the slots as they were).
                auto reply = wtParseHandshakeReply(opened->body.data(), opened->body.size());
                const bool refused = reply && !reply->accepted;
                WTOutcome outcome;
                outcome.kind = refused ? WTOutcome::Kind::Refusal : WTOutcome::Kind::Reply;
                outcome.function = r->origin.function;
                outcome.handshake = refused ? 2 : Judgekey;
                if (refused) outcome.words = wtRefusalMessage(reply->text);
                if (refused && outcome.words.empty()) outcome.words = kWTRefusedWithoutReason;
                complete(*r, outcome);
                observer->fireD(0, nullptr);
            } else {
                linkFault("handshake reply unreadable");
                WTOutcome outcome;
                outcome.kind = WTOutcome::Kind::LinkLost;
                outcome.function = r->origin.function;
                outcome.words = kWTLinkLostUnanswered;
                complete(*r, outcome);
            }
            break;
        }
        case WT_PACKTYPE_CBASE: procCBase(opened->body.data(), opened->body.size(), userdata); break;
        case WT_PACKTYPE_PLAIN:
            parseC(reinterpret_cast<const char*>(opened->body.data()), opened->body.size(), userdata);
            break;
        default: ns::Log("WT packet of type %d dropped", int(opened->type)); break;
    }
}

void TradeDataEngine::procCBase(const uint8_t* body, size_t length, void* userdata) {
    WTInnerError error;
    auto inner = wtOpenInnerPacket(privatepws, body, length, &error);
    if (!inner && error == WTInnerError::NoSuchLength) {
        // No inner packet has that length under any key, so it answers nothing: the link stays as it is.
        ns::Log("WT inner packet of %zu bytes dropped", length);
        return;
    }
    if (!inner) {
        ns::Log("WT inner packet unreadable (%d)", int(error));
        return linkFault("inner packet unreadable");
    }
    parseC(inner->text.data(), inner->text.size(), userdata);
}

void TradeDataEngine::showNetWorkTip() {
    ns::DebugLog("WT_de->nNetWorkStatus:%d", nNetWorkStatus);
    if (nNetWorkStatus == 0) return;
    const char* message = nullptr;
    switch (nNetWorkStatus) {
        case 1: message = "似乎无法连接到服务器,正在尝试切换服务器,请检查网络是否畅通"; break;
        case 3: message = "似乎代理服务器无法连接,程序正在尝试重新连接,请检查网络代理设置是否正确."; break;
        case 2:
        case 4: message = "似乎网络无法链接,数据通信失败,客户端将重新与服务器建立连接..."; break;
        default: break;
    }
    if (message && requestFailureCount >= requestMaxFailCount) {
        alertNetworkVisible = true;
        alertNetworkMessage = message;
        if (ui.showAlert) ui.showAlert(kAlertTitle, message, kAlertButton);
        requestFailureCount = 0;
    }
    ++requestFailureCount;
    ns::DebugLog("WT_requestFailureCount:%d", requestFailureCount);
}

void TradeDataEngine::alertView_clickedButtonAtIndex(int) {
    alertNetworkVisible = false;
    requestFailureCount = 0;
    requestMaxFailCount *= 3;
}

// ---- handshake ---------------------------------------------------------------------------------

uint64_t TradeDataEngine::sendHandshake(const WTRequestText::Handshake& h, CallArgs args) {
    m_compressed = 0;
    m_cookie = 0;
    m_synID = 0;
    wtCopyField(pws, sizeof pws, wtToGB18030(h.password, sizeof pws - 1));
    m_rs.fill(0);
    auto record = wtBuildHandshakeRecord(h.broker, h.version, h.cell, m_rs);
    const uint64_t id = sendRequest(record.data(), int32_t(record.size()), WT_PACKTYPE_HANDSHAKE,
                                    {WTPacketOrigin::Handshake, h.type}, std::move(args));
    DType = h.type;
    return id;
}

WTRequestText TradeDataEngine::requestD(const std::string& broker, int32_t ver, const std::string& cellnum,
                                        int32_t type) const {
    const auto phone = verifiedPhone();
    return requestD(broker, ver, cellnum, phone ? phone->password : std::string(), type);
}

WTRequestText TradeDataEngine::requestD(const std::string& broker, int32_t ver, const std::string& cellnum,
                                        const std::string& verifyCode, int32_t type) {
    return WTRequestText::handshake({broker, ver, cellnum, verifyCode, type});
}

bool TradeDataEngine::procD(const uint8_t* body, size_t length, void*) {
    auto reply = wtParseHandshakeReply(body, length);
    if (!reply) {
        ns::Log("WT handshake reply rejected: %zu bytes", length);
        return false;
    }
    if (!reply->accepted) {
        if (!reply->text.empty()) {
            Judgekey = 2;
            Str21009 = wtRefusalMessage(reply->text);
            requestNotSent = false;
        }
        return true;
    }
    m_seq = reply->seq;
    WTSessionKey key = wtDeriveSessionKey(reply->challenge, std::string_view(pws, strnlen(pws, sizeof pws)), m_rs);
    if (wtCheckSessionKey(key, reply->challenge, reply->encryptedChallenge)) {
        Judgekey = 1;
        privatepws = key;
    } else {
        Judgekey = 0;
        privatepws.fill(0);
        clearRequestObserver(-1);
    }
    return true;
}

// ---- heartbeat and idle logout -----------------------------------------------------------------

void TradeDataEngine::startSessionThreads() {
    bool loggedIn = isTradeLogin();
    if (!loggedIn) {
        heartrun_ = false;
        return;
    }
    uint64_t gen = generation_.load();
    std::weak_ptr<TradeDataEngine> self = weakSelf();
    const double start = ns::clock().now();  // both counts run from this send on
    auto spawn = [this, gen, self, start](void (TradeDataEngine::*body)(uint64_t, const std::weak_ptr<TradeDataEngine>&,
                                                                         double)) {
        {
            std::lock_guard lk(threadMutex_);
            ++activeThreads_;
        }
        std::thread([this, gen, self, start, body] {
            (this->*body)(gen, self, start);
            std::lock_guard lk(threadMutex_);
            --activeThreads_;
            threadCv_.notify_all();
        }).detach();
    };
    if (!heartrun_.exchange(true)) spawn(&TradeDataEngine::heartcheck);
    if (protectorMinutes() != 0 && !running_.exchange(true)) spawn(&TradeDataEngine::protectorcheck);
}

bool TradeDataEngine::waitTick(uint64_t generation, std::atomic<bool>& flag, double& due) {
    // Ticks fall on a grid of the engine clock's time, so they count its seconds exactly (a manual
    // clock in tests) and a late wake-up is caught up rather than lost.
    due += timing().tickSeconds;
    ns::Clock& clock = ns::clock();
    const double poll = clock.advancesByItself() ? 3600.0 : 0.02;  // a manual clock moves without waking us
    std::unique_lock lk(threadMutex_);
    for (;;) {
        if (stopping_.load() || generation_.load() != generation || !flag.load()) return false;
        double left = due - clock.now();
        if (left <= 0) return true;
        threadCv_.wait_for(lk, std::chrono::duration<double>(std::min(left, poll)));
    }
}

void TradeDataEngine::runOnMainAndWait(const std::weak_ptr<TradeDataEngine>& w,
                                       std::function<void(TradeDataEngine&)> fn) {
    struct Done {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    auto done = std::make_shared<Done>();
    mainLoop_->post([w, fn = std::move(fn), done] {
        if (auto e = w.lock()) fn(*e);
        std::lock_guard lk(done->m);
        done->done = true;
        done->cv.notify_all();
    });
    std::unique_lock lk(done->m);
    while (!done->done && !stopping_.load()) done->cv.wait_for(lk, std::chrono::milliseconds(50));
}

void TradeDataEngine::heartcheck(uint64_t generation, const std::weak_ptr<TradeDataEngine>& self, double due) {
    for (;;) {
        int ticks = timing().heartbeatTicks;
        for (int i = 0; i < ticks; ++i)
            if (!waitTick(generation, heartrun_, due)) return;
        runOnMainAndWait(self, [generation](TradeDataEngine& e) {
            if (e.generation_.load() == generation) e.doHeart();
        });
    }
}

void TradeDataEngine::protectorcheck(uint64_t generation, const std::weak_ptr<TradeDataEngine>& self,
                                     double due) {
    for (;;) {
        if (!running_.load() || generation_.load() != generation || stopping_.load()) return;
        int minutes = protectorMinutes();
        if (minutes == 0) {
            running_ = false;
            return;
        }
        if (!waitTick(generation, running_, due)) return;
        if (++protecttime >= minutes * 60) {
            runOnMainAndWait(self, [generation](TradeDataEngine& e) {
                if (e.generation_.load() == generation && e.isTradeLogin()) e.timeout();
            });
            protecttime = 0;
            if (generation_.load() == generation) running_ = false;
            return;
        }
    }
}

void TradeDataEngine::doHeart() {
    if (!isTradeLogin()) return;  // nothing is sent for a session that has ended
    requestheart();
    ns::DebugLog("heart");
}

void TradeDataEngine::requestheart() {
    static const std::string kHeartbeat = "8=CTRL1.0\x01" "21004=10\x01";
    ns::Data inner = wtBuildInnerPacket(privatepws, m_seq++, kHeartbeat);
    sendRequest(inner.data(), int32_t(inner.size()), WT_PACKTYPE_CBASE, {WTPacketOrigin::Heartbeat, 10});
}

// ---- session state -----------------------------------------------------------------------------

bool TradeDataEngine::isTradeLogin() const { return isSessionHeadLoggedIn(); }

bool wtTradeLoggedIn() { return TradeDataEngine::Instance().isTradeLogin(); }
uint64_t wtTradeSession() { return TradeDataEngine::Instance().session(); }

uint64_t TradeDataEngine::session() const {
    if (!isTradeLogin()) return session_ = 0;
    if (session_ == 0) session_ = ++sessionsOpened_;
    return session_;
}

std::shared_ptr<MobileAccountList> TradeDataEngine::verifiedPhone() const {
    if (!verifiedPhone_) return nullptr;
    const auto& list = MobileAccountArray;
    return std::find(list.begin(), list.end(), verifiedPhone_) != list.end() ? verifiedPhone_ : nullptr;
}

std::shared_ptr<MobileAccountList> TradeDataEngine::selectPhoneOf(const std::string& broker) {
    auto it = std::find_if(MobileAccountArray.begin(), MobileAccountArray.end(),
                           [&](const auto& e) { return e && e->qsname == broker; });
    if (it == MobileAccountArray.end())
        it = MobileAccountArray.insert(MobileAccountArray.end(), std::make_shared<MobileAccountList>("", "", broker));
    verifiedPhone_ = *it;
    return verifiedPhone_;
}

bool TradeDataEngine::isVerified() const {
    const auto e = verifiedPhone();
    return e && !e->mobile.empty() && !e->password.empty();
}

bool TradeDataEngine::saveUserData() {
    std::string path = ns::documentPath(kWTPhonesFile);
    ns::DebugLog("保存路径: %s", path.c_str());
    auto array = ns::Array::create();
    for (const auto& e : MobileAccountArray) {
        array->addObject(!e ? std::string() : e->heldBack ? e->storedMobile : e->mobile);
        array->addObject(!e ? std::string() : e->heldBack ? e->storedPassword : e->password);
        array->addObject(e ? e->qsname : std::string());
    }
    bool written = false;
    // A wipe that stands unfinished is finished first: the next start's would take these phones too.
    if (!path.empty() && wtMayWriteTradeData()) {
        // Written whole through a temporary file, readable by the owner only: it holds passwords.
        written = ns::writePrivatePropertyList(kWTPhonesFile, ns::Value(array));
        if (!written) ns::Log("保存失败: %s", kWTPhonesFile);
    }
    for (const auto& e : MobileAccountArray) {
        if (!e || e->heldBack) continue;
        if (written) {
            e->storedMobile = e->mobile;
            e->storedPassword = e->password;
        } else {
            // Told as not kept: a later write, for another broker's phone, writes what the file holds.
            e->heldBack = e->mobile != e->storedMobile || e->password != e->storedPassword;
        }
    }
    return written;
}

bool TradeDataEngine::savePhone(MobileAccountList& entry) {
    entry.heldBack = false;
    return saveUserData();
}

void TradeDataEngine::loadUserData() {
    // A start, with no phone chosen, chooses the first the file holds; a phone chosen stays chosen, whatever the file
    // read again holds.
    const bool chosen = verifiedPhone() != nullptr;
    std::string path = ns::documentPath(kWTPhonesFile);
    if (ns::wipeBegun(kWTWipeMark)) {
        ns::Log("a wipe of the trade data is unfinished: the stored phones are not read");
    } else if (!path.empty()) {
        if (auto array = ns::readPropertyList(path).array()) {
            std::vector<std::string> group;
            bool whole = array->count() % 3 == 0;
            for (size_t i = 0; i < array->count(); ++i) {
                const ns::Value item = array->objectAtIndex(i);
                whole = whole && item.string();
                group.push_back(item.stringValue());
                if (group.size() == 3) {
                    auto entry = std::make_shared<MobileAccountList>(group[0], group[1], group[2]);
                    entry->storedMobile = group[0];
                    entry->storedPassword = group[1];
                    MobileAccountArray.push_back(std::move(entry));
                    group.clear();
                }
            }
            // What could not be read (a last entry cut short, a value that is no text) is gone from the next
            // save: a copy of the file as it was is kept.
            if (!whole) ns::setAsideUnreadable(path, true);
        } else {
            ns::setAsideUnreadable(path);
        }
    }
    if (!chosen) selectVerifiedPhone(MobileAccountArray.empty() ? nullptr : MobileAccountArray.front());
    auto& defaults = ns::UserDefaults::standard();
    ns::Value minutes = defaults.objectForKey(kWTTimeoutValueKey);
    if (minutes.isNull()) {
        minutes = ns::Value(5);
        defaults.setObject(kWTTimeoutValueKey, minutes);  // the default, nothing the customer chose
    }
    setProtectorMinutesText(wtToGB18030(std::to_string(minutes.longLongValue()), 19));
}

bool TradeDataEngine::clearUserData() {
    MobileAccountArray.clear();
    entrustName = std::string();
    return removeUserDataFiles();
}

bool TradeDataEngine::removeUserDataFiles() {
    // The file goes rather than being written empty: removing it needs no free space. The copies set aside of it
    // when it could not be read hold the same phones and passwords: they go too, after it.
    const std::string path = ns::documentPath(kWTPhonesFile);
    if (path.empty()) return true;
    const bool fileGone = ns::removeStoredFile(path);
    return ns::removeSetAside(path) && fileGone;
}

std::vector<std::string> TradeDataEngine::userDataFilesLeft() {
    const std::string path = ns::documentPath(kWTPhonesFile);
    if (path.empty()) return {};
    std::vector<std::string> left = ns::setAsideCopies(path);
    for (const std::string& cut : ns::writeLeftoversOf(path)) left.push_back(cut);
    if (std::filesystem::exists(std::filesystem::symlink_status(path))) left.insert(left.begin(), path);
    return left;
}

void TradeDataEngine::timeout() {
    ns::NotificationCenter::Default().post(WTEntrustDidTimeoutNotification, this);
    tradeLogout();
}

bool TradeDataEngine::sessionHeld() const {
    const auto* head = reinterpret_cast<const unsigned char*>(&g_head);
    return std::any_of(head, head + sizeof g_head, [](unsigned char c) { return c != 0; });
}

void TradeDataEngine::clearSession() {
    // Everything of his session, whole: a slot added to any area goes with the rest.
    clearSlots();
    gSession = {};
}

void TradeDataEngine::tradeLogout() {
    ns::assertMainThread("TradeDataEngine::tradeLogout");
    // With no customer logged in there is no session to close: the link, and what the login awaits on it, stay,
    // and so do the slots the login's road filled. A head a login reply wrote without a ticket is a session's
    // leftovers all the same: it goes.
    const bool session = isTradeLogin(), held = session || sessionHeld();
    if (session) session_ = 0;
    if (held) clearSession();
    observer->dataEngineObserverList.clear();
    // The session's heartbeat and idle count end with it.
    {
        std::lock_guard lk(threadMutex_);
        heartrun_ = false;
        running_ = false;
        ++generation_;
        threadCv_.notify_all();
    }
    protecttime = 0;
    auto info = ns::Dictionary::create();
    info->setObject(kWTSessionEnded, ns::Value(held));
    ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, this, info);
    if (session) closeSession();
}

void TradeDataEngine::changeAccount() {
    ns::assertMainThread("TradeDataEngine::changeAccount");
    endLogins();
    tradeLogout();
}

void TradeDataEngine::endLogins() {
    ns::assertMainThread("TradeDataEngine::endLogins");
    closeSession([](const OpenRequest& r) {
        return r.origin.kind == WTPacketOrigin::Request && r.origin.function == 11100;
    });
}

void TradeDataEngine::closeSession(const std::function<bool(const OpenRequest&)>& which) {
    // What the customer who logged out still awaits is his alone: what was not written never goes out, and
    // what was written is given up; its late answer must not reach the next customer, nor make his requests
    // of the same function wait, so the link they were written on ends.
    std::vector<OpenRequest> closed;
    for (auto it = open_.begin(); it != open_.end();) {
        if (which && !which(*it)) {
            ++it;
            continue;
        }
        closed.push_back(std::move(*it));
        it = open_.erase(it);
    }
    bool written = false;
    std::vector<bool> withdrawn;
    for (const auto& r : closed) {
        withdrawn.push_back(withdraw(r));
        written = written || !withdrawn.back();
    }
    if (written) {
        ns::Log("WT logout: the link of %zu unanswered requests ends", closed.size());
        WT_ResetLink();
    }
    for (size_t i = 0; i < closed.size(); ++i) {
        WTOutcome outcome;
        outcome.kind = withdrawn[i] ? WTOutcome::Kind::NotSent : WTOutcome::Kind::LinkLost;
        outcome.function = closed[i].origin.function;
        outcome.words = withdrawn[i] ? kWTNotSentLoggedOut : kWTUnansweredAtLogout;
        outcome.loggedOut = true;
        if (closed[i].origin.kind == WTPacketOrigin::Handshake) outcome.handshake = 2;
        complete(closed[i], outcome);
    }
}

std::string TradeDataEngine::prefixWithExchangeCode(const std::string& text) {
    return ns::intValue(text) == 0 ? "SZ" : "SH";
}

std::string TradeDataEngine::getAmountString(const std::string& amount) { return wt::getAmountString(amount); }
std::string TradeDataEngine::FormatNum(float amount) { return wt::FormatNum(amount); }
