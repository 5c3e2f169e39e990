#pragma once
// The single gateway between the trade screens and the broker's trade server. This header holds the
// engine's own part: the send path to the socket thread, the receive path (reassembly, checks,
// decryption), the handshake and session key, the reply dispatcher, the session head (from the login
// reply), heartbeat and idle logout, the stored verification accounts and logout.
//
// The engine is made of its result-slot areas (WTLoginSlots.h, WTStockSlots.h, ...). Each declares, for
// its requests, the request operations, the reply decoders and the slots they fill (engine->Headers11105
// and the like read through to them), and lists its decoders for the dispatcher, which joins the lists.
// This header keeps the handshake (Judgekey, DType) and what any refusal fills (Str21009, STR1459,
// requestNotSent); the session globals g_head, R11103 and PROTECTOR are in session.h.
//
// What becomes of a request. Every request the engine accepts (a request operation that answered true,
// a handshake, a plain login-phase request) ends in exactly one of two ways, and nothing of it stays
// behind to go out with a later request:
//   - it is written to the trade server once, after every request accepted before it: the engine's
//     queue and the socket thread's ring are first in, first out, and no request cancels another. The
//     answer is then the server's: reply R + 1 or refusal R (responseC), or the handshake result
//     (responseD). A request written but never answered is the caller's time-out case;
//   - it cannot be written: no trade server is registered, the socket thread cannot start, no server
//     can be connected, or the link ends before the request was written whole. It is dropped and
//     reported to the observers exactly like a refusal of that function by the server: responseC(R),
//     with Str21009 holding a message in words (kWTNotSentNoServer or kWTNotSentLinkLost) and STR1459
//     empty; for a handshake responseD with Judgekey 2. requestNotSent is then true; a refusal by the
//     server sets it false. The report comes from the main run loop, never from inside the request
//     operation. A heartbeat that cannot be written is dropped without a report. Every answer of the
//     server (reply, refusal, handshake result) is told with requestNotSent false.
// A request refused at once (its text longer than its buffer) is not accepted: the request operation
// answers false and nothing is reported. The network alert (showNetWorkTip) reports transport failures
// besides, as it always has.
//
// Everything runs on the main thread except the socket thread's callbacks, which only append to the
// receive buffer under its lock and post the rest to the main run loop, and the heartbeat and
// idle-logout threads, which only count and hand their work to the main thread.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/data.h"
#include "foundation/log.h"
#include "foundation/object.h"
#include "trade/WTCapitalSlots.h"
#include "trade/WTColumnLayouts.h"
#include "trade/WTDataEngineObserver.h"
#include "trade/WTFundSlots.h"
#include "trade/WTLoginSlots.h"
#include "trade/WTMarginSlots.h"
#include "trade/WTSelfListSlots.h"
#include "trade/WTStockSlots.h"
#include "trade/WTVerificationSlots.h"
#include "trade/packets.h"
#include "trade/records.h"
#include "trade/session.h"

namespace ns {
class RunLoop;
}

// Names of the notifications the engine posts (object: the engine).
inline constexpr const char* WTEntrustDidTimeoutNotification = "WTEntrustDidTimeoutNotification";
inline constexpr const char* WTEntrustDidLogoutNotification = "WTEntrustDidLogoutNotification";
// Engine-internal, posted with no object; they drive the network activity indicator.
inline constexpr const char* WT_kRequestNotification = "WT_kRequestNotification";
inline constexpr const char* WT_kResponseNotification = "WT_kResponseNotification";
// Posted (object: the engine) after each batch of packets the trade server sent was handled: the link is
// up, whatever the packets answered (a page's request, the heartbeat).
inline constexpr const char* WTTradeServerDidAnswerNotification = "WTTradeServerDidAnswerNotification";

// Str21009 of a request that was not written (requestNotSent): no trade server could be reached, or the
// link to it ended first. Either way the server never saw the request, so trying again is safe.
inline constexpr const char* kWTNotSentNoServer = "无法连接到交易服务器，请求未发出，请检查网络后重试。";
inline constexpr const char* kWTNotSentLinkLost = "与交易服务器的连接已中断，请求未发出，请稍后重试。";

// What a packet was sent for: a request of a function, a handshake or the heartbeat. A packet that
// cannot be written is reported by it.
struct WTPacketOrigin {
    enum Kind : uint8_t { Request, Handshake, Heartbeat };
    Kind kind = Request;
    int32_t function = 0;  // a request's function number
};

// One queued outer packet.
struct _DataBlock {
    ns::Data data;  // 22-byte header and body
    int32_t length = 0;
    WTPacketOrigin origin;
};

// The pending-request record.
struct _RequestData {
    int32_t reqId = 88888888;
    double curDistance = 0;  // send time, seconds since 1970
};

// How the engine shows things on screen; the application wires these to its alert and status bar.
struct TradeEngineUI {
    // Shows (or re-shows) the network alert with one button; the button press comes back through
    // TradeDataEngine::alertView_clickedButtonAtIndex.
    std::function<void(const std::string& title, const std::string& message, const std::string& button)> showAlert;
    // Dismisses the network alert without a button press.
    std::function<void()> dismissAlert;
    std::function<void(bool visible)> setNetworkActivityIndicator;
};

// Time constants of the engine; the defaults are the production values, tests shorten them.
struct TradeEngineTiming {
    int restartPauseMs = 100;      // pause after stopping the socket thread and between start attempts
    int startAttempts = 11;        // calls of WT_InitialInstance before giving up
    double tickSeconds = 1.0;      // one count of the heartbeat and idle-logout threads, in ns::clock() time
    int heartbeatTicks = 90;       // ticks between two heartbeats
};

class TradeDataEngine : public ns::Object,
                        public WTLoginSlots,
                        public WTVerificationSlots,
                        public WTSelfListSlots,
                        public WTStockSlots,
                        public WTCapitalSlots,
                        public WTFundSlots,
                        public WTMarginSlots {
public:
    // The process-wide engine, created on the main thread at first use and never released.
    static TradeDataEngine& Instance();

    // A free-standing engine (tests). Call on the main thread; the main run loop must exist.
    TradeDataEngine();
    ~TradeDataEngine() override;

    // ---- configuration ------------------------------------------------------------------------
    TradeEngineUI ui;
    void setTiming(const TradeEngineTiming& t);
    // Replaces the quote side's trade server list ("host:port" entries) when set (tests, tools).
    std::function<std::vector<std::string>()> serverAddressSource;
    // Sees every packet the engine accepts, as it is queued (tests, tools).
    std::function<void(const _DataBlock&)> packetTap;

    // ---- transport and session fields ---------------------------------------------------------
    // Accepted packets not yet handed to the socket thread, oldest first: they wait while its ring
    // holds more than 10.
    std::deque<_DataBlock> requestQueue;
    std::atomic<bool> isCreatNewSockCtx{true};
    std::vector<_RequestData> requestObserver;
    int32_t requestFailureCount = 0;
    int32_t requestMaxFailCount = 1;
    int32_t nNetWorkStatus = 0;
    bool alertNetworkVisible = false;  // the network alert is on screen
    std::string alertNetworkMessage;   // its current message
    char pws[100] = {};                // GB18030 password of the last handshake
    std::array<uint8_t, 16> m_rs{};    // client block of the last handshake
    uint8_t m_compressed = 0;
    int32_t m_cookie = 0;
    int32_t m_synID = 0;
    int32_t m_seq = 0;
    WTSessionKey privatepws{};
    std::shared_ptr<WTDataEngineObserver> observer;
    std::string Str21009;
    int32_t DType = 0;
    int32_t Judgekey = 0;
    std::atomic<int32_t> protecttime{0};
    std::string entrustName;
    int32_t entrustIndex = 0;
    std::vector<std::shared_ptr<MobileAccountList>> MobileAccountArray;
    std::string STR1459;
    // Of the answer being told: true when it is the engine's own refusal of a request it could not write,
    // false when it is the server's (a reply, a refusal or a handshake result).
    bool requestNotSent = false;
    bool IS_MARGIN = false;
    // Counts the ends of the link to the trade server (a failed connection, a broken link, a new link): a request
    // written before one is never answered.
    uint64_t linkBreakCount = 0;
    // A digest of the latest request text accepted (its parameters, not its sequence number): two requests
    // with equal digests ask the same question.
    size_t lastRequestDigest = 0;

    // ---- send path ----------------------------------------------------------------------------
    // Frames the body in an outer packet, queues it and hands what the socket thread can take.
    void sendRequest(const uint8_t* body, int32_t length, int32_t packtype, WTPacketOrigin origin);
    // The encrypted send path of every request text: restarts the idle count and sends the text as an
    // inner packet. False (nothing sent) for a text longer than the inner work buffer allows.
    bool requestCBase(const std::string& text);
    // The session head of g_head in the engine's form (margin form when IS_MARGIN).
    std::string loginhead() const override { return ::loginhead(IS_MARGIN); }
    bool marginMode() const override { return IS_MARGIN; }
    // Sends a request text through requestCBase unless it is longer than a request buffer of
    // bufferSize bytes allows (then it is refused whole and false is answered).
    bool sendRequestText(const std::string& text, size_t bufferSize) override;
    // Sends a plain request (packet type 15, no encryption) of at most bufferSize - 1 bytes; refused whole
    // when longer. It leaves the pending requests and the idle count alone.
    bool sendPlainText(const std::string& text, size_t bufferSize) override;
    // Starts the socket thread when it must be (re)started, then hands it the queued packets in order.
    void doSendRequest();
    void InitSockServerList();
    std::vector<std::string> getServerAddressList();
    bool addRequestObserver(const _RequestData& r);
    void clearRequestObserver(int32_t reason);

    // ---- receive path -------------------------------------------------------------------------
    // The socket thread's callback (any thread).
    void WT_recvDataFunc(const uint8_t* data, uint32_t lengthOrStatus);
    void WT_parserData();
    void procResponse(const uint8_t* packet, size_t length, void* userdata);
    void procCBase(const uint8_t* body, size_t length, void* userdata);
    void showNetWorkTip();
    void alertView_clickedButtonAtIndex(int index);

    // ---- handshake ----------------------------------------------------------------------------
    // With the password of the selected verified phone.
    void requestD(const std::string& broker, int32_t ver, const std::string& cellnum, int32_t type);
    // With a verification code as the password.
    void requestD(const std::string& broker, int32_t ver, const std::string& cellnum, const std::string& verifyCode,
                  int32_t type);
    // False when the reply is shorter than its head: it is then ignored.
    bool procD(const uint8_t* body, size_t length, void* userdata);

    // ---- dispatcher ---------------------------------------------------------------------------
    void parseC(const char* text, size_t length, void* userdata);
    void ExplanFixString(const std::string& text);
    // The decoder of reply n, from the slot areas' lists: (engine, first field after the function number
    // within the zero-separated text, bytes from there to the end of the text). Empty for a reply without
    // one, and for 13057 and 13065, whose decoders take the raw text.
    using Decoder = std::function<void(TradeDataEngine& engine, const char* p, int32_t len)>;
    static Decoder decoderOf(int reply);
    // Every reply number that has a decoder, in ascending order (the raw-text ones included).
    static std::vector<int> decodedReplies();

    // ---- session head and login ---------------------------------------------------------------
    // Fills g_head from the raw login reply (with 0x01 separators), the mobile of the selected verified
    // phone and TRADEPASS, then the login reply's single texts (WTLoginSlots).
    void getDataChars(const std::string& raw);

    // ---- amounts as the capital screens show them, with 万 and 亿 (TradeHelper.h) ---------------------
    static std::string getAmountString(const std::string& amount);
    static std::string FormatNum(float amount);

    // ---- heartbeat and idle logout ------------------------------------------------------------
    void doHeart();
    void requestheart();
    void setprotecttime(int32_t seconds) { protecttime = seconds; }
    bool heartbeatRunning() const { return heartrun_.load(); }
    bool idleLogoutRunning() const { return running_.load(); }

    // ---- session state ------------------------------------------------------------------------
    bool isTradeLogin() const;
    bool isVerified() const;
    // False when "mobileaccount.qel" could not be written (logged; the caller tells the customer).
    bool saveUserData();
    void loadUserData();
    void clearUserData();
    void timeout();
    void tradeLogout();
    static std::string prefixWithExchangeCode(const std::string& text);

private:
    void startSessionThreads();
    // Thread bodies; `start` is the engine clock's time of the send that started them.
    void heartcheck(uint64_t generation, const std::weak_ptr<TradeDataEngine>& self, double start);
    void protectorcheck(uint64_t generation, const std::weak_ptr<TradeDataEngine>& self, double start);
    // Waits for the tick after `due` (seconds of ns::clock()), which it advances; false when the thread
    // must end.
    bool waitTick(uint64_t generation, std::atomic<bool>& flag, double& due);
    // Runs fn on the main thread and waits for it, unless the engine stops meanwhile.
    void runOnMainAndWait(const std::weak_ptr<TradeDataEngine>& self, std::function<void(TradeDataEngine&)> fn);
    void handleTransportStatus(uint32_t status);
    // False when no socket thread could be started.
    bool startSocketThread();
    // Drops every queued packet, reporting each.
    void dropQueued(const char* message);
    // Reports a packet that was not written, from the main run loop.
    void reportNotSent(WTPacketOrigin origin, const char* message);
    void notifyNotSent(WTPacketOrigin origin, const char* message);
    bool handOverScheduled_ = false;
    // Lines that repeat while the server cannot be reached: each logged once with a count.
    ns::RepeatedLog failureLog_, startLog_, startFailLog_, notSentLog_;
    void sendHandshake(const std::string& broker, int32_t ver, const std::string& cellnum,
                       const std::string& password, int32_t type);
    void errorCheck(const std::string& raw, const std::string& fields, size_t next);

    ns::RunLoop* mainLoop_;
    std::weak_ptr<TradeDataEngine> weakSelf();

    std::mutex rcvdMutex_;
    ns::Data rcvdBytes_;  // received bytes not yet parsed; guarded by rcvdMutex_
    // Offsets in rcvdBytes_ where the bytes of a connection that failed end, oldest first; guarded
    // by rcvdMutex_.
    std::deque<size_t> linkBreaks_;

    std::mutex timingMutex_;
    TradeEngineTiming timing_;
    TradeEngineTiming timing();

    std::atomic<bool> heartrun_{false};
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> generation_{0};  // changes at logout: threads of an earlier session end
    std::atomic<bool> stopping_{false};
    std::mutex threadMutex_;
    std::condition_variable threadCv_;
    int activeThreads_ = 0;  // heartbeat and idle-logout threads alive; guarded by threadMutex_
    bool activityVisible_ = false;
};
