#include "quote/DataPool.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/clock.h"
#include "foundation/encoding.h"
#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "foundation/number.h"
#include "foundation/timer.h"
#include "net/proxy.h"
#include "quote/QuoteFrameReader.h"
#include "quote/QuoteFrames.h"
#include "quote/QuoteMessages.h"
#include "toolkit/base64_codec.h"
#include "toolkit/util.h"

namespace {

using namespace quote_frames;

constexpr long kTagQuote = kNetTypeQuote;
constexpr long kTagProxy = kNetTypeProxy;
constexpr double kIOTimeout = 10.0;
constexpr double kKeepAlivePeriod = 5.0;

std::string fmt(const char* f, auto... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, f, args...);
    return buf;
}

// A request's "NetDNA" as the log shows it. The operator's log leaves out the application id of
// "[appID-netType-reqType-n]", which may carry the code the customer looks at ("StockDetail600000"); the
// developer's trace shows it whole.
std::string logName(const std::string& dna) {
    if (ns::debugLogEnabled()) return dna;
    size_t at = dna.size();
    for (int dashes = 0; dashes < 3 && at > 0; ++dashes) {
        at = dna.rfind('-', at - 1);
        if (at == std::string::npos) return "[]";
    }
    return "[" + dna.substr(at);
}

// A request's "appID" as the log shows it: the developer's trace only; the operator's log has its number.
std::string appIDForLog(const RequestDescriptor& desc) {
    return ns::debugLogEnabled() ? desc.appID : std::to_string(desc.reqType);
}

// The host of a "host:port" address; empty for none.
std::string hostOf(const std::optional<std::string>& address) {
    return address ? address->substr(0, address->find(':')) : std::string();
}

}  // namespace

DataPool::AlertPresenter& DataPool::alertPresenterRef() {
    static AlertPresenter p;
    return p;
}

void DataPool::setAlertPresenter(AlertPresenter presenter) { alertPresenterRef() = std::move(presenter); }

// ---------------------------------------------------------------------------------------------
// Creation

DataPool::DataPool()
    : IO_IndexServerINF(std::make_shared<IndexServerINF>()), IO_NetDataCenter(std::make_shared<NetDataCenter>()),
      IO_StockListMenu(ns::Array::create()), IO_MainMenuData(ns::Array::create()),
      IO_StockListConfig(ns::Array::create()), IO_DecisionMenu(ns::Array::create()),
      IO_DDServersList(ns::Array::create()), IO_SysSettingMenu(ns::Array::create()),
      IO_UserConfig(ns::Dictionary::create()) {
    m_StreamSocket = StreamSocket::create(0);
}

ns::Ref<DataPool> DataPool::create() {
    auto pool = std::make_shared<DataPool>();
    pool->IO_NetDataCenter->theDelegate = pool;
    pool->m_StreamSocket->setTheDelegate(std::static_pointer_cast<StreamSocketDelegate>(pool));
    pool->loadDataFromXML();
    pool->loadUserConfig();
    return pool;
}

DataPool::~DataPool() {
    if (m_NetKeeper) m_NetKeeper->invalidate();
    IO_NetDataCenter->theDelegate.reset();
    m_StreamSocket->setTheDelegate({});
    m_StreamSocket.reset();
    ns::DebugLog("dealloc:%s", "DataPool");
}

// ---------------------------------------------------------------------------------------------
// Connection

void DataPool::sendNetState(int32_t state) {
    if (m_NetBorrowUser) m_NetBorrowUser->OnNetState(state);
    if (auto d = IO_Delegate.lock()) d->OnNetState(state);
}

void DataPool::setQuoteCurrent(bool current) {
    if (m_quoteCurrent == current) return;
    m_quoteCurrent = current;
    if (!current) ++m_linkBreaks;
    ns::Log(current ? "行情连接恢复,数据已刷新." : "行情连接中断,数据非实时.");
    ns::NotificationCenter::Default().post(kQuoteLinkNotification, this);
}

int32_t DataPool::GetNetUser() const { return m_StreamSocket ? m_StreamSocket->theUserData() : 0; }

void DataPool::StartMainData() {
    StartNetwork();
    if (m_NetKeeper) m_NetKeeper->invalidate();
    std::weak_ptr<DataPool> weak = std::static_pointer_cast<DataPool>(shared_from_this());
    m_NetKeeper = ns::Timer::scheduled(
        kKeepAlivePeriod, true,
        [weak](ns::Timer&) {
            if (auto p = weak.lock()) p->OnTimer();
        },
        "NetKeeper");
}

void DataPool::EndMainData() {
    if (m_NetKeeper) {
        m_NetKeeper->invalidate();
        m_NetKeeper.reset();
    }
}

void DataPool::OnTimer() {
    if (!m_StreamSocket->isConnected() && m_isNetIdle) {
        ns::DebugLog("m_NetKeeper Work.");
        StartNetwork();
    }
}

std::optional<std::string> DataPool::NextServerAddress() {
    if (IO_ServersIPinf) return IO_ServersIPinf;
    if (IO_IndexServerINF->hasQuoteServers()) return IO_IndexServerINF->serverAddrlist->front();
    int idx = GetUserConfigByKey("DefaultStartIP").intValue();
    auto item = idx >= 0 ? IO_DDServersList->dictionaryAtIndex(static_cast<size_t>(idx)) : nullptr;
    if (item && item->contains("value")) return item->stringForKey("value");
    return std::nullopt;
}

void DataPool::StartNetwork() {
    // The network that counts is the one that reaches the first hop: the proxy, or else the server.
    const std::string firstHop = IsProxyAble(false) ? IO_ProxyInfo.proxy : hostOf(NextServerAddress());
    if (!Util::CheckNetworkStatus(nullptr, firstHop)) {
        setQuoteCurrent(false);
        sendNetState(0);
        m_breakLog.log("网络中断！");
        return;
    }
    sendNetState(1);
    if (IO_ServersIPinf) {
        m_connectLog.log("正在从预设地址连接：%s", IO_ServersIPinf->c_str());
    } else if (IO_IndexServerINF->hasQuoteServers()) {
        IO_ServersIPinf = NextServerAddress();
        m_StreamSocket->setTheUserData(2);
        m_connectLog.log("正在从服务器池连接：%s", IO_ServersIPinf->c_str());
    } else if (auto navigation = NextServerAddress()) {
        IO_ServersIPinf = navigation;
        m_StreamSocket->setTheUserData(1);
        m_connectLog.log("正在从导航服务器连接：%s", IO_ServersIPinf->c_str());
    }
    std::string addr = IO_ServersIPinf.value_or("");
    size_t colon = addr.find(':');
    if (!IO_ServersIPinf || colon == std::string::npos) {
        ns::Log("非法服务器地址：%s", IO_ServersIPinf ? IO_ServersIPinf->c_str() : "(null)");
        return;
    }
    std::string host = addr.substr(0, colon);
    std::string rest = addr.substr(colon + 1);
    uint16_t port = static_cast<uint16_t>(ns::intValue(rest.substr(0, rest.find(':'))));

    enum class Attempt { Started, Failed, Busy };
    auto connect = [&](const std::string& h, uint16_t p, bool viaProxy) {
        SocketError err;
        try {
            bool ok = viaProxy ? m_StreamSocket->connectToHost(h, p, -1.0, &err)
                               : m_StreamSocket->connectToHost(h, p, &err);
            if (!ok) m_failLog.log("网络连接超时或错误[Error:%s]", err.domain.c_str());
            return ok ? Attempt::Started : Attempt::Failed;
        } catch (const StreamSocketException& e) {
            // A keep-alive tick and an immediate reconnect can meet between a close and its deferred report;
            // the attempt already under way stands.
            ns::Log("%s", e.what());
            return Attempt::Busy;
        }
    };

    if (!IsProxyAble(true)) {
        if (connect(host, port, false) == Attempt::Started) m_isNetIdle = false;
    } else if (!m_ProxyOk) {
        // -1 is never saved as the role to restore: the tunnel it stands for is not a server.
        const int32_t before = m_StreamSocket->theUserData();
        if (before != -1) m_tmpNetUserID = before;
        m_StreamSocket->setTheUserData(-1);
        switch (connect(IO_ProxyInfo.proxy, static_cast<uint16_t>(IO_ProxyInfo.port), true)) {
        case Attempt::Started:
            m_isNetIdle = false;
            break;
        case Attempt::Failed:
            m_StreamSocket->setTheUserData(m_tmpNetUserID);  // nothing started: keep the role
            break;
        case Attempt::Busy:
            m_StreamSocket->setTheUserData(before);  // the attempt under way keeps its role
            break;
        }
    } else {
        std::string text;
        if (IO_ProxyInfo.authenticated) {
            std::string cred = IO_ProxyInfo.userName + ":" + IO_ProxyInfo.passWord;
            auto b64 = Base64Codec::stringByEncodingBytes(cred.data(), static_cast<uint32_t>(cred.size()));
            text = fmt("CONNECT %s:%d HTTP/1.0\r\nProxy-Authorization: Basic %s\r\n\r\n", host.c_str(), port,
                       b64.value_or("").c_str());
        } else {
            text = fmt("CONNECT %s:%d HTTP/1.1\r\nHOST:%s:%d\r\n\r\n", host.c_str(), port,
                       IO_ProxyInfo.proxy.c_str(), IO_ProxyInfo.port);
        }
        IO_NetDataCenter->RequestHttpProxy(IO_Delegate, text);
    }
}

void DataPool::getProxyInfo() {
    // The system's exceptions decide for the server of the current or next connection.
    auto settings = cf::copySystemProxySettings(hostOf(NextServerAddress()));
    if (!settings) return;
    auto& p = IO_ProxyInfo;
    p.proxyEnable = settings->httpEnable ? 1 : 0;
    p.proxyType = settings->httpProxyType;
    p.port = settings->httpPort;
    p.authenticated = settings->httpProxyAuthenticated ? 1 : 0;
    p.userName = settings->httpProxyUsername;
    p.passWord = settings->httpProxyPassword;
    p.proxy = settings->httpProxy;
}

bool DataPool::IsProxyAble(bool log) {
    getProxyInfo();
    const auto& p = IO_ProxyInfo;
    const char* msg = nullptr;
    bool use = false;
    if (p.proxyType != 1)
        msg = "正在直连服务器...";
    else if (p.proxy.empty())
        msg = "代理条件不足:没有找到代理IP,转为直连.";
    else if (p.port == 0)
        msg = "代理条件不足:没有找到代理端口,转为直连.";
    else if (p.authenticated && (p.userName.empty() || p.passWord.empty()))
        msg = "代理条件不足:验证信息不足,转为直连.";
    else
        use = true;
    if (log) {
        if (use)
            ns::Log("发现网络代理信息，正在建立代理连接[%s].", m_ProxyOk ? "二阶段" : "一阶段");
        else
            ns::Log("%s", msg);
    }
    return use;
}

void DataPool::InitNetSurroundings() {
    CleanTempData(0);
    m_reader.expectNothing();
    m_isNetIdle = true;
    IO_RequestGroups.clear();
    m_linkReady = true;
    sendNetState(2);
}

void DataPool::ChangeServerType(const ns::Ref<DataPoolProtocol>& user, int32_t userid,
                                const std::optional<std::string>& addr) {
    m_NetBorrowUser = user;
    IO_ServersIPinf = addr;
    m_StreamSocket->setTheUserData(userid);
    m_NoWaitTCN = true;
    m_StreamSocket->disconnect();
}

// --- socket delegate

void DataPool::onSocket_didConnectToHost(StreamSocket*, const std::string&, uint16_t) {
    m_connectLog.done();
    m_failLog.done();
    m_breakLog.done();
    if (IsProxyAble(false)) {
        ns::Log("代理：内网连接成功。");
        CleanTempData(0);
        m_reader.expectNothing();
        m_isNetIdle = true;
        IO_RequestGroups.clear();
        m_ProxyOk = true;
        StartNetwork();
    } else {
        ns::Log("直连：外网服务器连接成功。");
        InitNetSurroundings();
    }
}

void DataPool::onSocket_didReadData(StreamSocket*, const ns::Data& data, long tag) {
    if (tag == kTagQuote) {
        ReadHQ(data, tag);
    } else if (tag == kTagProxy) {
        m_StreamSocket->setTheUserData(m_tmpNetUserID);
        std::string answer(data.begin(), data.end());
        // An answer that is not UTF-8 text counts as a refusal.
        bool valid = ns::isValidUTF8(answer);
        if (valid && (answer.find("HTTP/1.0 200") != std::string::npos ||
                      answer.find("HTTP/1.1 200") != std::string::npos)) {
            ns::Log("代理：外网服务器连接成功。");
            InitNetSurroundings();
        } else {
            ns::Log("代理：外网服务器连接失败。");
            m_StreamSocket->disconnect();
        }
    }
}

void DataPool::onSocket_didWriteDataWithTag(StreamSocket*, long) { CleanTempData(0); }

void DataPool::onSocket_willDisconnectWithError(StreamSocket* sock, const SocketError* err) {
    (void)sock;
    m_failLog.log("网络连接超时或错误[Error:%s %lld]", err ? err->domain.c_str() : "(null)",
                  err ? static_cast<long long>(err->code) : 0LL);
}

void DataPool::onSocketDidDisconnect(StreamSocket*) {
    // A connection that ended before the proxy answered must not leave the role at -1: every writer would
    // refuse to send from then on, and the next tunnel would save -1 as the role to restore.
    if (m_StreamSocket->theUserData() == -1) m_StreamSocket->setTheUserData(m_tmpNetUserID);
    m_ProxyOk = false;
    m_isNetIdle = true;
    const bool wasReady = m_linkReady;
    m_linkReady = false;
    const bool reconnectNow = m_reconnectNow;
    m_reconnectNow = false;
    if (m_NoWaitTCN) {
        // A planned move (navigation server to pool, or a borrowing user's server): no break. The next
        // connection is logged as it starts.
        ns::DebugLog("断开当前服务器,转连下一服务器.");
        m_NoWaitTCN = false;
        StartNetwork();
    } else {
        m_breakLog.log("网络连接已经中断,等待重新连接.");
        setQuoteCurrent(false);
        // A link we ended over bytes we could not read comes back at once, not at the next keep-alive tick;
        // a server that keeps sending such bytes gets one such attempt per keep-alive period.
        const double now = ns::clock().now();
        if (reconnectNow && wasReady && now - m_lastQuickReconnect >= kKeepAlivePeriod) {
            m_lastQuickReconnect = now;
            StartNetwork();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Queue and replies

void DataPool::MakeRequestGroup(const ns::Ref<RequestDescriptor>& desc) {
    if (!desc) {
        ns::Log("无效数据，请求包添加失败！");
        return;
    }
    if (!m_StreamSocket->isConnected()) {
        ns::Log("网络中断，请求包［%s］添加失败！", appIDForLog(*desc).c_str());
        return;
    }
    if (!IO_ncbAble && loadingDone()) {
        ns::Log("网络数据被封锁，请求包［%s］添加失败！", appIDForLog(*desc).c_str());
        return;
    }
    bool dup = false;
    for (auto& q : IO_RequestGroups) {
        if (q->sameDelegate(desc->delegate) && q->netType == desc->netType && q->reqType == desc->reqType &&
            q->appID == desc->appID) {
            ns::Log("同类包未还回，请求包［%s］添加失败！", logName(q->NetDNA).c_str());
            dup = true;
            break;
        }
    }
    if (!dup) IO_RequestGroups.push_back(desc);
    SendRequest();
}

void DataPool::SendRequest() {
    if (IO_RequestGroups.empty() || !m_isNetIdle) return;
    // A request sent on a closed socket would wait in it and go out to whatever server comes next, after
    // the ready state has emptied the queue it belonged to.
    if (!m_StreamSocket->isConnected()) return;
    m_isNetIdle = false;
    auto head = IO_RequestGroups.front();
    long tag = head->netType;
    m_NowReqNetDNA = head->NetDNA;
    if (tag == kTagQuote)
        m_reader.expect(head->data);
    else
        m_reader.expectNothing();
    m_StreamSocket->writeData(head->data, kIOTimeout, tag);
    m_StreamSocket->readDataWithTimeout(kIOTimeout, tag);
}

void DataPool::DelRequestByAppID(const std::optional<std::string>& appID, const DataPoolProtocol* dele) {
    if (!appID && !dele) {
        IO_RequestGroups.clear();
    } else {
        std::erase_if(IO_RequestGroups, [&](const ns::Ref<RequestDescriptor>& d) {
            return (appID && d->appID == *appID) || (dele && d->delegateKey == dele);
        });
    }
    ns::DebugLog("剩余请求队数:%d", static_cast<int>(IO_RequestGroups.size()));
}

void DataPool::CleanTempData(size_t n) { m_reader.clear(n); }

void DataPool::breakLink() {
    CleanTempData(0);
    m_reconnectNow = true;
    m_StreamSocket->disconnect();
}

void DataPool::ReadHQ(const ns::Data& data, long tag) {
    const auto result = m_reader.read(data, [&](const QuoteFrameReader::Frame& f) {
        if (!f.answers) {
            // The rest of a cancelled reply, or a frame nobody asked for: it must not count as the reply of
            // the request that follows.
            ns::Log("网络数据包已丢弃,不属于在途请求！[%d:%d]", f.type, f.bytes[0]);
            return;
        }
        ns::Ref<RequestDescriptor> head = IO_RequestGroups.empty() ? nullptr : IO_RequestGroups.front();
        if (head && m_NowReqNetDNA == head->NetDNA)
            dispatchFrame(f.bytes, f.type, f.bodyLen, head);
        else
            ns::Log("网络数据包已丢弃,取消数据解析！%s____%s", logName(m_NowReqNetDNA).c_str(),
                    head ? logName(head->NetDNA).c_str() : "(null)");
    });
    switch (result) {
    case QuoteFrameReader::Result::Corrupt:
        // No reply has such a header: the stream has lost its frames, and waiting for the body would hold
        // every price until the read time-out. The connection starts again at once.
        ns::Log("网络数据包无法识别,断开连接并重新连接");
        breakLink();
        return;
    case QuoteFrameReader::Result::Incomplete:
        // A frame cut short, or a reply of several frames (one per market for the code tables) whose pieces
        // each ended on a frame boundary: the read time-out ends a reply that never completes.
        m_StreamSocket->readDataWithTimeout(kIOTimeout, tag);
        return;
    case QuoteFrameReader::Result::Complete:
        break;
    }
    m_isNetIdle = true;
    ns::Ref<RequestDescriptor> head = IO_RequestGroups.empty() ? nullptr : IO_RequestGroups.front();
    if (!head) return;
    if (m_NowReqNetDNA == head->NetDNA) {
        IO_RequestGroups.erase(IO_RequestGroups.begin());
        auto receiver = head->delegate.lock();
        if (!receiver && !head->delegateKey) receiver = IO_Delegate.lock();
        if (IO_ncbAble && loadingDone()) {
            // A reply over the link: what it brings is current again.
            if (tag == kTagQuote) setQuoteCurrent(true);
            if (receiver) receiver->OnQuoteReply({head->reqType, head->reqParams, *IO_NetDataCenter});
        } else {
            ns::DebugLog("网络数据被封锁");
        }
    } else {
        ns::Log("网络数据包已丢弃,取消事件转发！");
    }
    SendRequest();
}

void DataPool::dispatchFrame(const ns::Data& frame, uint16_t type, uint32_t bodyLen,
                             const ns::Ref<RequestDescriptor>& head) {
    auto& ndc = *IO_NetDataCenter;
    const bool loading = IO_IntProgress < 2.0f;
    if (auto* message = FindQuoteMessage(type); message && (bodyLen > 0 || message->parsesEmptyBody))
        message->parse(*this, frame, head->reqParams);
    if (type == QuoteMsg::MarketStockList && !ndc.marketForTag(frame[0]))
        ns::Log("[2956码表]标记%d不对应任何市场,忽略", frame[0]);
    if (!loading) return;
    // The three loading replies advance the progress whether or not their body was empty.
    switch (type) {
    case QuoteMsg::ServerAddress:
        IO_IntProgress = static_cast<float>(static_cast<double>(IO_IntProgress) + 0.2);
        ReportProgress(fmt("加载中:%.2lf%% [服务器配置信息加载完毕,正在断开导航服务器]", IO_IntProgress * 100.0));
        IO_ServersIPinf.reset();
        m_NoWaitTCN = true;
        m_StreamSocket->disconnect();
        break;
    case QuoteMsg::MerchandiseMenu:
        IO_IntProgress = static_cast<float>(static_cast<double>(IO_IntProgress) + 0.1);
        ReportProgress(fmt("加载中:%.2lf%% [商品分类加载完毕]", IO_IntProgress * 100.0));
        break;
    case QuoteMsg::MarketStockList:
        if (auto market = ndc.marketForTag(frame[0])) {
            IO_IntProgress = static_cast<float>(static_cast<double>(IO_IntProgress) +
                                                0.7 / static_cast<double>(ndc.IO_MktStockCodeLib.size()));
            ReportProgress(fmt("加载中:%.2lf%% [码表:%s加载完毕]", IO_IntProgress * 100.0, market->value.c_str()));
        }
        break;
    default:
        break;
    }
}

void DataPool::ReportProgress(const std::string& note) {
    // The sum 0.2 + 0.1 + n x (0.7 / n) held in a float can end just below 1; a small tolerance makes the
    // last code table end the loading for any number of markets.
    if (IO_IntProgress >= 1.0f - 1e-4f) IO_IntProgress = 2.0f;
    if (auto d = IO_Delegate.lock()) d->ReportHQBP(IO_IntProgress, note);
}
