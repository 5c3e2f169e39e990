#pragma once
// The single gateway between the trade screens and the broker's trade server: the send path to the
// socket thread, the receive path (reassembly, checks, decryption), the handshake and session key,
// the reply dispatcher, the session head and login reply, heartbeat and idle logout, the stored
// verification accounts and logout.
//
// Everything runs on the main thread except the socket thread's receive callback, which only
// appends to the receive buffer under its lock and posts the rest to the main run loop, and the
// heartbeat and idle-logout threads, which only count and hand their work to the main thread.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/data.h"
#include "foundation/object.h"
#include "trade/WTDataEngineObserver.h"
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

// One queued outer packet.
struct _DataBlock {
    ns::Data data;  // 22-byte header and body
    int32_t length = 0;
    void* userdata = nullptr;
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
    double tickSeconds = 1.0;      // one count of the heartbeat and idle-logout threads
    int heartbeatTicks = 90;       // ticks between two heartbeats
};

// Column layout of one table reply: titles and tags in column order.
struct WTColumnLayout {
    WTTextList* headers;
    WTTextList* fields;
};

#define WT_LAYOUT_TABLES(X)                                                                                   \
    X(11105) X(11125) X(11133) X(11135) X(11137) X(11141) X(11143) X(11147) X(11149) X(11151) X(11153)      \
    X(11907) X(11909) X(11913) X(11917) X(11927) X(12025) X(12029) X(12051) X(12075) X(12093) X(12097)      \
    X(12099) X(12123) X(12127) X(12131) X(12133) X(12139) X(12141) X(12143) X(12145) X(12147) X(12149)      \
    X(12153) X(12155) X(13083)

class TradeDataEngine : public ns::Object {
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

    // ---- transport and session fields ---------------------------------------------------------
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
    bool IS_MARGIN = false;

    // ---- result slots of this core ------------------------------------------------------------
    WTTextList GDYD1019, GDYD1021;
    std::string JJDFSTR, JJVALUE, str1403, STR1017, RETURN11101_1563, Fun11101No1580;
#define WT_LAYOUT_DECL(n) WTTextList Headers##n, fields##n;
    WT_LAYOUT_TABLES(WT_LAYOUT_DECL)
#undef WT_LAYOUT_DECL
    // The layout pair of table n, or null for a table that cannot have one.
    std::optional<WTColumnLayout> columnLayout(int n);
    int32_t LoginWTType = 0;
    int32_t TYPE13028 = 0;

    // ---- send path ----------------------------------------------------------------------------
    void sendRequest(const uint8_t* body, int32_t length, int32_t packtype, void* userdata);
    void requestCBase(const std::string& text);
    // The session head of g_head in the engine's form (margin form when IS_MARGIN).
    std::string loginhead() const { return ::loginhead(IS_MARGIN); }
    // Sends a request text through requestCBase unless it is longer than a request buffer of
    // bufferSize bytes allows (then it is refused whole and false is answered).
    bool sendRequestText(const std::string& text, size_t bufferSize);
    void clearRequestQueue(bool flag = false);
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
    // False when the reply is too short or its text unterminated: it is then ignored.
    bool procD(const uint8_t* body, size_t length, void* userdata);
    void request13028(const std::string& cellnum, const std::string& type);

    // ---- dispatcher ---------------------------------------------------------------------------
    void parseC(const char* text, size_t length, void* userdata);
    void ExplanFixString(const std::string& text);
    // Decoder of reply n: (first field after the function number within the zero-separated text,
    // bytes from there to the end of the text).
    using Decoder = void (TradeDataEngine::*)(const char* p, int32_t len);
    // Decoders taking the raw text with its separators.
    using RawDecoder = void (TradeDataEngine::*)(const std::string& raw);

    // ---- session head and login ---------------------------------------------------------------
    void getDataChars(const std::string& raw);
    void ExplanFix11101String(const char* p, int32_t len);
    // Login request 11100: a1..a11 are the values of 1030, 1005, 1016, 1205, 1203, 1021, 1019, 1332,
    // 1324, 1329 and 1330 (GB18030 or ASCII texts); a9 "-1" leaves out 1324 and 1332, a8 "-1" 1332.
    bool request11100(const std::string& a1, const std::string& a2, const std::string& a3, const std::string& a4,
                      const std::string& a5, const std::string& a6, const std::string& a7, const std::string& a8,
                      const std::string& a9, const std::string& a10, const std::string& a11, int32_t type);
    // The login variant with the version (at most 9 bytes) and device id (at most 99 bytes).
    bool request11100(const std::string& a1, const std::string& a2, const std::string& a3, const std::string& a4,
                      const std::string& a5, const std::string& a6, const std::string& a7, const std::string& a8,
                      const std::string& a9, const std::string* version, const std::string* deviceId,
                      int32_t type);

    // ---- heartbeat and idle logout ------------------------------------------------------------
    void doHeart();
    void requestheart();
    void setprotecttime(int32_t seconds) { protecttime = seconds; }
    bool heartbeatRunning() const { return heartrun_.load(); }
    bool idleLogoutRunning() const { return running_.load(); }

    // ---- session state ------------------------------------------------------------------------
    bool isTradeLogin() const;
    bool isVerified() const;
    void saveUserData();
    void loadUserData();
    void clearUserData();
    void timeout();
    void tradeLogout();
    static std::string prefixWithExchangeCode(const std::string& text);

private:
    void startSessionThreads();
    void heartcheck(uint64_t generation, const std::weak_ptr<TradeDataEngine>& self);
    void protectorcheck(uint64_t generation, const std::weak_ptr<TradeDataEngine>& self);
    bool waitTick(uint64_t generation, std::atomic<bool>& flag);
    // Runs fn on the main thread and waits for it, unless the engine stops meanwhile.
    void runOnMainAndWait(const std::weak_ptr<TradeDataEngine>& self, std::function<void(TradeDataEngine&)> fn);
    void handleTransportStatus(uint32_t status);
    void sendHandshake(const std::string& broker, int32_t ver, const std::string& cellnum,
                       const std::string& password, int32_t type);
    void errorCheck(const std::string& raw, const std::string& fields, size_t next);

    ns::RunLoop* mainLoop_;
    std::weak_ptr<TradeDataEngine> weakSelf();

    std::mutex rcvdMutex_;
    ns::Data rcvdBytes_;  // received bytes not yet parsed; guarded by rcvdMutex_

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
