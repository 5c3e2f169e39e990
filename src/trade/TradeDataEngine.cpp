#include "trade/TradeDataEngine.h"
#include "trade/TradeHelper.h"

#include <chrono>
#include <cstring>

#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "foundation/number.h"
#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/private_files.h"
#include "foundation/run_loop.h"
#include "foundation/user_defaults.h"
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

// A packet's origin as the socket thread carries it, and back.
uint64_t tagOf(WTPacketOrigin o) { return uint64_t(o.kind) << 32 | uint32_t(o.function); }
WTPacketOrigin originOf(uint64_t tag) {
    return {WTPacketOrigin::Kind(uint8_t(tag >> 32)), int32_t(uint32_t(tag))};
}

// The function number of a request text ("…\x01" "21004=<n>\x01" …), 0 when it has none.
int32_t functionOf(std::string_view text) {
    size_t p = text.find("\x01" "21004=");
    return p == std::string_view::npos ? 0 : ns::intValue(std::string(text.substr(p + 7, 12)));
}

}  // namespace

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

void TradeDataEngine::sendRequest(const uint8_t* body, int32_t length, int32_t packtype, WTPacketOrigin origin) {
    if (length < 0) return;
    ns::NotificationCenter::Default().post(WT_kRequestNotification);
    _DataBlock block;
    block.data = wtBuildOuterPacket(uint8_t(packtype), m_cookie, body, size_t(length), m_compressed, m_synID);
    block.length = length + int32_t(kWTOuterHeaderSize);
    block.origin = origin;
    if (packetTap) packetTap(block);
    requestQueue.push_back(std::move(block));
    addRequestObserver(_RequestData{88888888, ns::clock().wallTime()});
    doSendRequest();
}

bool TradeDataEngine::requestCBase(const std::string& text) {
    protecttime = 0;
    std::string_view t(text.c_str());  // the text ends at its first zero byte
    ns::DebugLog("WT request: %s", wtRedactedText(t).c_str());
    if (t.size() > kMaxRequestText) {
        ns::Log("WT request too long (%zu bytes): not sent", t.size());
        return false;
    }
    lastRequestDigest = std::hash<std::string_view>{}(t);
    ns::Data inner = wtBuildInnerPacket(privatepws, m_seq++, t);
    sendRequest(inner.data(), int32_t(inner.size()), WT_PACKTYPE_CBASE, {WTPacketOrigin::Request, functionOf(t)});
    return true;
}

bool TradeDataEngine::sendRequestText(const std::string& text, size_t bufferSize) {
    if (text.size() + 1 > bufferSize) {  // refused whole rather than cut into an invalid field
        ns::Log("WT request too long (%zu bytes): not sent", text.size());
        return false;
    }
    return requestCBase(text);
}

bool TradeDataEngine::sendPlainText(const std::string& text, size_t bufferSize) {
    if (text.size() + 1 > bufferSize) {
        ns::Log("WT request too long (%zu bytes): not sent", text.size());
        return false;
    }
    ns::DebugLog("WT request: %s", wtRedactedText(text).c_str());
    lastRequestDigest = std::hash<std::string>{}(text);
    sendRequest(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), WT_PACKTYPE_PLAIN,
                {WTPacketOrigin::Request, functionOf(text)});
    return true;
}

bool TradeDataEngine::startSocketThread() {
    TradeEngineTiming t = timing();
    WT_EndInstance();
    ++linkBreakCount;  // a new link: nothing written on an earlier one is answered on it
    pauseMs(t.restartPauseMs);
    std::weak_ptr<TradeDataEngine> w = weakSelf();
    WT_RecvCallback callback = [w](const uint8_t* data, uint32_t n) {
        if (auto e = w.lock()) e->WT_recvDataFunc(data, n);
    };
    // Packets a thread did not write are reported from the main run loop; the thread posts them before
    // it gives up its block, so ahead of anything a later thread receives.
    WT_UnsentCallback unsent = [w](uint32_t endStatus, const std::vector<uint64_t>& tags) {
        const char* message = endStatus == NET_NOTIFY_DONOTCON ? kWTNotSentNoServer : kWTNotSentLinkLost;
        for (uint64_t tag : tags)
            if (auto e = w.lock()) e->reportNotSent(originOf(tag), message);
    };
    for (int i = 0; i < t.startAttempts; ++i) {
        if (WT_InitialInstance(nullptr, 0, callback, false, unsent)) {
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

void TradeDataEngine::doSendRequest() {
    if (!requestQueue.empty() && (isCreatNewSockCtx.load() || !WT_getThreadStatus())) {
        const bool started = startSocketThread();
        isCreatNewSockCtx = !started;
        if (!started) dropQueued(kWTNotSentNoServer);
    }
    while (!requestQueue.empty() && WT_getAskNum() <= kRingTakes) {
        _DataBlock b = std::move(requestQueue.front());
        requestQueue.pop_front();
        if (!WT_SendNetAsk(b.data.data(), b.length, tagOf(b.origin))) {
            // The thread ended meanwhile; whatever it held is reported as it ends.
            isCreatNewSockCtx = true;
            reportNotSent(b.origin, kWTNotSentLinkLost);
        }
    }
    if (!requestQueue.empty() && !handOverScheduled_) {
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
    startSessionThreads();
}

void TradeDataEngine::dropQueued(const char* message) {
    while (!requestQueue.empty()) {
        reportNotSent(requestQueue.front().origin, message);
        requestQueue.pop_front();
    }
}

void TradeDataEngine::reportNotSent(WTPacketOrigin origin, const char* message) {
    std::weak_ptr<TradeDataEngine> w = weakSelf();
    mainLoop_->post([w, origin, message] {
        if (auto e = w.lock()) e->notifyNotSent(origin, message);
    });
}

void TradeDataEngine::notifyNotSent(WTPacketOrigin origin, const char* message) {
    switch (origin.kind) {
        case WTPacketOrigin::Heartbeat: ns::DebugLog("WT heartbeat not sent"); return;
        case WTPacketOrigin::Handshake:
            notSentLog_.log("WT handshake not sent");
            clearRequestObserver(0);
            Judgekey = 2;
            Str21009 = message;
            requestNotSent = true;
            observer->fireD(0, nullptr);
            return;
        case WTPacketOrigin::Request:
            notSentLog_.log("WT request %d not sent", int(origin.function));
            clearRequestObserver(0);
            STR1459.clear();
            Str21009 = message;
            requestNotSent = true;
            observer->fireC(origin.function, nullptr);
            return;
    }
}

void TradeDataEngine::InitSockServerList() {
    auto list = getServerAddressList();
    if (list.empty()) {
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
        auto colon = entry.find(':');
        if (colon == std::string::npos || entry.find(':', colon + 1) != std::string::npos) continue;
        std::string host = entry.substr(0, colon);
        auto port = uint16_t(ns::intValue(entry.substr(colon + 1)));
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
    std::weak_ptr<TradeDataEngine> w = weakSelf();
    if (data) {
        {
            std::lock_guard lk(rcvdMutex_);
            rcvdBytes_.insert(rcvdBytes_.end(), data, data + n);
        }
        mainLoop_->post([w] {
            if (auto e = w.lock()) {
                e->requestFailureCount = 0;  // data flows again: the alert starts over
                e->requestMaxFailCount = 1;
                e->WT_parserData();
            }
        });
        return;
    }
    WT_TRACE("WT_error:%d", int(n));
    if (n < 1 || n > 4) return;
    if (n != NET_NOTIFY_LINKERROR) isCreatNewSockCtx = true;
    {
        // The bytes received so far belong to the broken connection. Their complete packets are
        // still parsed (a reply that came just before the link failed is an answer like any other);
        // only an incomplete packet at their end is discarded, on the main thread, so that it is
        // never joined to the bytes of the next connection.
        std::lock_guard lk(rcvdMutex_);
        size_t end = rcvdBytes_.size();
        if (end > 0 && (linkBreaks_.empty() || linkBreaks_.back() != end)) linkBreaks_.push_back(end);
    }
    mainLoop_->post([w, n] {
        if (auto e = w.lock()) e->handleTransportStatus(n);
    });
}

void TradeDataEngine::handleTransportStatus(uint32_t status) {
    WT_parserData();  // what came before the failure is answered first
    ++linkBreakCount;
    failureLog_.log("WT_error:%d", int(status));
    ns::DebugLog("WT_requestFailureCount:%d", requestFailureCount);
    nNetWorkStatus = int32_t(status);
    showNetWorkTip();
    if (!requestQueue.empty()) doSendRequest();  // what waited for the ring goes to the next thread
}

void TradeDataEngine::WT_parserData() {
    std::vector<ns::Data> packets;
    bool absurd = false;
    {
        std::lock_guard lk(rcvdMutex_);
        for (;;) {
            // One connection's bytes at a time: up to the first link break, or all of them.
            const bool broken = !linkBreaks_.empty();
            const size_t limit = broken ? linkBreaks_.front() : rcvdBytes_.size();
            bool segmentAbsurd = false;
            size_t end = WTgetTheEndPackage(rcvdBytes_.data(), limit, &segmentAbsurd);
            WT_TRACE("WT_packageLen:%d", int(end));
            for (size_t offset = 0; offset < end;) {
                size_t L = kWTOuterHeaderSize + wtReadLE32(rcvdBytes_.data() + offset + 18);
                packets.emplace_back(rcvdBytes_.begin() + long(offset), rcvdBytes_.begin() + long(offset + L));
                offset += L;
            }
            if (!broken) {
                absurd = segmentAbsurd;
                if (absurd) rcvdBytes_.clear();  // the stream cannot be resynchronised
                else rcvdBytes_.erase(rcvdBytes_.begin(), rcvdBytes_.begin() + long(end));
                break;
            }
            // The rest of a broken connection's bytes is an incomplete packet (or garbage): dropped.
            rcvdBytes_.erase(rcvdBytes_.begin(), rcvdBytes_.begin() + long(limit));
            linkBreaks_.pop_front();
            for (auto& b : linkBreaks_) b -= limit;
        }
    }
    if (!packets.empty()) {
        WT_TRACE("WT_parser Data");
        for (auto& p : packets) procResponse(p.data(), p.size(), nullptr);
    }
    if (absurd) {
        // A length no packet can have: report a broken link, and have the next send reconnect.
        ns::Log("WT packet length out of range: receive buffer cleared");
        isCreatNewSockCtx = true;
        WT_EndInstance();
        ++linkBreakCount;
        nNetWorkStatus = NET_NOTIFY_LINKERROR;
        showNetWorkTip();
        return;
    }
    if (packets.empty()) return;
    for (auto* l : {&failureLog_, &startLog_, &startFailLog_, &notSentLog_}) l->done();  // the server answers again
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
    if (!opened) {
        ns::Log("WT packet dropped (%d)", int(error));
        return;
    }
    switch (opened->type) {
        case WT_PACKTYPE_HANDSHAKE:
            m_cookie = opened->cookie;
            if (procD(opened->body.data(), opened->body.size(), userdata)) {
                requestNotSent = false;  // the server's own answer
                observer->fireD(0, nullptr);
            }
            break;
        case WT_PACKTYPE_CBASE: procCBase(opened->body.data(), opened->body.size(), userdata); break;
        case WT_PACKTYPE_PLAIN:
            parseC(reinterpret_cast<const char*>(opened->body.data()), opened->body.size(), userdata);
            break;
        default: break;
    }
}

void TradeDataEngine::procCBase(const uint8_t* body, size_t length, void* userdata) {
    WTInnerError error;
    auto inner = wtOpenInnerPacket(privatepws, body, length, &error);
    if (!inner) {
        ns::Log("WT inner packet dropped (%d)", int(error));
        return;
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

void TradeDataEngine::sendHandshake(const std::string& broker, int32_t ver, const std::string& cellnum,
                                    const std::string& password, int32_t type) {
    m_compressed = 0;
    m_cookie = 0;
    m_synID = 0;
    wtCopyField(pws, sizeof pws, wtToGB18030(password, sizeof pws - 1));
    m_rs.fill(0);
    auto record = wtBuildHandshakeRecord(broker, ver, cellnum, m_rs);
    lastRequestDigest = std::hash<std::string>{}(broker + '\0' + std::to_string(ver) + '\0' + cellnum + '\0' + password +
                                                  '\0' + std::to_string(type));
    sendRequest(record.data(), int32_t(record.size()), WT_PACKTYPE_HANDSHAKE, {WTPacketOrigin::Handshake, type});
    DType = type;
}

void TradeDataEngine::requestD(const std::string& broker, int32_t ver, const std::string& cellnum, int32_t type) {
    std::string password;
    if (entrustIndex >= 0 && size_t(entrustIndex) < MobileAccountArray.size() && MobileAccountArray[size_t(entrustIndex)])
        password = MobileAccountArray[size_t(entrustIndex)]->password;
    sendHandshake(broker, ver, cellnum, password, type);
}

void TradeDataEngine::requestD(const std::string& broker, int32_t ver, const std::string& cellnum,
                               const std::string& verifyCode, int32_t type) {
    sendHandshake(broker, ver, cellnum, verifyCode, type);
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

bool TradeDataEngine::isVerified() const {
    if (entrustIndex < 0 || size_t(entrustIndex) >= MobileAccountArray.size()) return false;
    const auto& e = MobileAccountArray[size_t(entrustIndex)];
    return e && !e->mobile.empty() && !e->password.empty();
}

bool TradeDataEngine::saveUserData() {
    std::string path = ns::documentPath("mobileaccount.qel");
    ns::DebugLog("保存路径: %s", path.c_str());
    if (path.empty()) return false;
    auto array = ns::Array::create();
    for (const auto& e : MobileAccountArray) {
        array->addObject(e ? e->mobile : std::string());
        array->addObject(e ? e->password : std::string());
        array->addObject(e ? e->qsname : std::string());
    }
    // Written whole through a temporary file, readable by the owner only: it holds passwords.
    if (ns::writePrivatePropertyList("mobileaccount.qel", ns::Value(array))) return true;
    ns::Log("保存失败: %s", path.c_str());
    return false;
}

void TradeDataEngine::loadUserData() {
    std::string path = ns::documentPath("mobileaccount.qel");
    if (!path.empty()) {
        if (auto array = ns::readPropertyList(path).array()) {
            std::vector<std::string> group;
            bool whole = array->count() % 3 == 0;
            for (size_t i = 0; i < array->count(); ++i) {
                const ns::Value item = array->objectAtIndex(i);
                whole = whole && item.string();
                group.push_back(item.stringValue());
                if (group.size() == 3) {
                    MobileAccountArray.push_back(std::make_shared<MobileAccountList>(group[0], group[1], group[2]));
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
    auto& defaults = ns::UserDefaults::standard();
    ns::Value minutes = defaults.objectForKey("QelWTTimeoutValue");
    if (minutes.isNull()) {
        minutes = ns::Value(5);
        defaults.setObject("QelWTTimeoutValue", minutes);
    }
    setProtectorMinutesText(wtToGB18030(std::to_string(minutes.longLongValue()), 19));
}

void TradeDataEngine::clearUserData() {
    MobileAccountArray.clear();
    entrustName = std::string();
    saveUserData();
}

void TradeDataEngine::timeout() {
    ns::NotificationCenter::Default().post(WTEntrustDidTimeoutNotification, this);
    tradeLogout();
}

void TradeDataEngine::tradeLogout() {
    std::memset(&g_head, 0, sizeof g_head);
    std::memset(R11155, 0, sizeof R11155);
    std::memset(R11103, 0, sizeof R11103);
    std::memset(PARAM11925, 0, sizeof PARAM11925);
    std::memset(TRADE_ACCOUNT, 0, sizeof TRADE_ACCOUNT);
    std::memset(TRADEPASS, 0, sizeof TRADEPASS);  // the trading password typed at login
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
    ns::NotificationCenter::Default().post(WTEntrustDidLogoutNotification, this);
}

std::string TradeDataEngine::prefixWithExchangeCode(const std::string& text) {
    return ns::intValue(text) == 0 ? "SZ" : "SH";
}

std::string TradeDataEngine::getAmountString(const std::string& amount) { return wt::getAmountString(amount); }
std::string TradeDataEngine::FormatNum(float amount) { return wt::FormatNum(amount); }
