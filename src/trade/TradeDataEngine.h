#pragma once
// The single gateway between the trade screens and the broker's trade server. This header holds the
// engine's own part: the send path to the socket thread, the receive path (reassembly, checks,
// decryption), the handshake and session key, the reply dispatcher, the session head (from the login
// reply), heartbeat and idle logout, the stored verification accounts and logout.
//
// The engine is made of its result-slot areas (WTLoginSlots.h, WTStockSlots.h, ...). Each declares, for
// its requests, the request operations, the reply decoders and the slots they fill (engine->Headers11105
// and the like read through to them), and lists its decoders for the dispatcher, which joins the lists.
// This header keeps the handshake (Judgekey, DType); what any refusal fills (Str21009, STR1459,
// requestNotSent) is WTAnswerSlots (WTSessionSlots.h); the session globals g_head, R11103 and PROTECTOR are in
// session.h.
//
// The customer's session has one owner, the engine: everything his login and his queries fill (every area's
// slots, the answer slots, the session globals) is cleared whole when it ends (tradeLogout, changeAccount) and when
// a login answer opens the next one (clearSession), and the trading password typed at login travels with the login
// request until its answer puts it in the head.
//
// What becomes of a request. Every request the engine accepts (a request its call took,
// a handshake, a plain login-phase request) ends in exactly one outcome (WTOutcome.h), and nothing of it
// stays behind to go out with a later request:
//   - it is written to the trade server once, after every request of its function accepted before it: the
//     engine's queue and the socket thread's ring are first in, first out, no request cancels another, and
//     one held back (below) holds back only the later ones of its function. The socket thread tells on which
//     link each packet was written; the answer is then the server's, paired with it by the engine: reply
//     R + 1 or refusal R completes the oldest request of function R still open on the link the answer came
//     on, and a handshake result the oldest open handshake. An answer that completes nothing (a duplicate, a
//     stray) is logged and dropped: no slot is filled and no observer hears it. Pairing by order is sure only
//     while the server answers every request of a function in order, so a request is held back while another
//     of its function is open and one of the two is confirmed (call), and while one of its function that
//     was given up may still be answered (giveUp);
//   - its caller gives up on it before it was written (giveUp), or its time-out passes first (call: the engine
//     gives up every request at its time-out, whoever asked it): it is withdrawn, not sent;
//   - the customer logs out first (tradeLogout): not written, it is withdrawn; written, it is given up with
//     the link it was written on (LinkLost), so that its late answer reaches no one. A logout with no customer
//     logged in closes nothing: the login's requests go on; a login given up (endLogins) is closed so;
//   - it cannot be written: no trade server is registered, the socket thread cannot start, no server
//     can be connected, or the thread ends before the request was written whole. It is not sent;
//   - its link ends before its answer came (the server closed or reset it, or sent bytes the engine
//     cannot read, which ends the link at once): the link is lost under it. A request not yet written
//     when a link ends goes out on the next one (never into a link the server has closed).
// The outcome goes to the caller that asked (call()), once, from the main run loop, never from inside the
// request operation; for an answer, after the reply's decoder filled the slots and before the observers
// hear it. The observers hear every paired answer (responseC, responseD) as they always have, and a request
// that was not sent as a refusal of its function: Str21009 holds a message in words (kWTNotSentNoServer
// or kWTNotSentLinkLost), STR1459 is empty, requestNotSent is true (responseD with Judgekey 2 for a
// handshake). A heartbeat has no outcome.
// A request refused at once (its text longer than its buffer, written by a road its function is not, or naming no
// function of the table: none, more than one, one without a row, or a value that held the field separator) is not
// accepted: call answers 0, the operator's log says why, and nothing else is reported. The network alert
// (showNetWorkTip) reports transport failures besides, as it always has.
//
// Everything runs on the main thread except the socket thread's callbacks, which only append to the
// receive buffer under its lock and post the rest to the main run loop, and the heartbeat and
// idle-logout threads, which only count and hand their work to the main thread. In Debug builds the
// main-thread members a caller uses (call, giveUp, tradeLogout, endLogins, renewLink) check it.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/data.h"
#include "foundation/log.h"
#include "foundation/object.h"
#include "trade/WTCapitalSlots.h"
#include "trade/WTColumnLayouts.h"
#include "trade/WTConfirmedFunctions.h"
#include "trade/WTDataEngineObserver.h"
#include "trade/WTFundSlots.h"
#include "trade/WTLoginSlots.h"
#include "trade/WTMarginSlots.h"
#include "trade/WTOutcome.h"
#include "trade/WTSelfListSlots.h"
#include "trade/WTSessionSlots.h"
#include "trade/WTStockSlots.h"
#include "trade/WTTradeSession.h"
#include "trade/WTVerificationSlots.h"
#include "trade/packets.h"
#include "trade/records.h"
#include "trade/session.h"

namespace ns {
class RunLoop;
}
class WTSocketSendKey;

// Str21009 of a request that was not written (requestNotSent): no trade server could be reached, or the
// link to it ended first. Either way the server never saw the request, so trying again is safe.
inline constexpr const char* kWTNotSentNoServer = "无法连接到交易服务器，请求未发出，请检查网络后重试。";
inline constexpr const char* kWTNotSentLinkLost = "与交易服务器的连接已中断，请求未发出，请稍后重试。";
// The words of a request whose link ended after it was written and before its answer came.
inline constexpr const char* kWTLinkLostUnanswered = "与交易服务器的连接已中断，请求已发出，没有收到应答。";
// The words of a handshake the server refused without a text of its own (the slots keep what they held).
inline constexpr const char* kWTRefusedWithoutReason = "交易服务器拒绝了请求，没有说明原因。";
// Str21009 of a request its caller gave up on before it could be written (giveUp): it never goes out.
inline constexpr const char* kWTNotSentWithdrawn = "请求在时限内未能发往交易服务器，已经撤回，没有发出。请稍后重试。";
// Closed with the session at logout (tradeLogout): not written yet, it never goes out; written, its answer is
// no longer awaited.
inline constexpr const char* kWTNotSentLoggedOut = "已退出交易登录，请求已经撤回，没有发出。";
inline constexpr const char* kWTUnansweredAtLogout = "退出交易登录时请求已发出，还没有收到应答。";

// Whether a list of trade servers ("host:port") names one: a list that names none (empty, or no entry of a host and a
// port) registers nothing, and the servers registered before stay, with the link on one of them.
bool wtNamesTradeServers(const std::vector<std::string>& servers);

// The arguments of one request (TradeDataEngine::call): its caller's completion, what it may write as a confirmed
// one (null: a plain one) and the seconds its caller awaits the answer.
struct WTCallArgs {
    WTCompletion done;
    const WTConfirmedFunctions* confirmed = nullptr;
    std::optional<double> timeout;
};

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
    uint64_t id = 0;  // the open request it carries (0: a heartbeat, which has none)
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
    // How long a request given up on (giveUp) keeps a later one of its function from its link, in ns::clock()
    // seconds, before the link is ended for it: time for the answer of a slow server to come after all.
    double givenUpGraceSeconds = 5;
    // The time-out of a request whose caller gave none.
    double requestTimeoutSeconds = 30;
};

class TradeDataEngine : public ns::Object,
                        public WTSessionSlots<WTAnswerSlots, WTLoginSlots, WTVerificationSlots, WTSelfListSlots,
                                              WTStockSlots, WTCapitalSlots, WTFundSlots, WTMarginSlots> {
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

    // ---- session fields and the network alert ---------------------------------------------------
    // (The transport's own fields, which frame a packet and hand it to the socket thread, are private: only the
    // engine writes to the wire.)
    int32_t requestFailureCount = 0;
    int32_t requestMaxFailCount = 1;
    int32_t nNetWorkStatus = 0;
    bool alertNetworkVisible = false;  // the network alert is on screen
    std::string alertNetworkMessage;   // its current message
    std::shared_ptr<WTDataEngineObserver> observer;
    int32_t DType = 0;
    int32_t Judgekey = 0;
    std::atomic<int32_t> protecttime{0};
    std::string entrustName;
    std::vector<std::shared_ptr<MobileAccountList>> MobileAccountArray;
    bool IS_MARGIN = false;
    // The verified phone in use, held as the entry itself: its password keys the handshake, its number goes into the
    // session head. Whatever rebuilds, reorders or reads MobileAccountArray again, it is that entry or none, never the
    // entry that came to stand where it stood (another broker's, another customer's phone). Null when none is chosen
    // or the list no longer holds it (a wipe, a list read anew).
    std::shared_ptr<MobileAccountList> verifiedPhone() const;
    // Chooses that entry (null: none); one the list does not hold chooses none.
    void selectVerifiedPhone(std::shared_ptr<MobileAccountList> entry) { verifiedPhone_ = std::move(entry); }
    // Chooses the phone entry of the broker: the first of that name, appended (no number, no password) when the list
    // has none. The file is not written.
    std::shared_ptr<MobileAccountList> selectPhoneOf(const std::string& broker);

    // ---- requests and their outcomes ----------------------------------------------------------
    // The one door to the wire: sends one request and tells its caller what became of it. `make` calls one request
    // operation (request11116(...), requestD(...), ...), which makes the request and writes nothing; the request
    // goes with `done`, `confirmed` and `timeout` as its own arguments. `done` is then called exactly once, from the
    // main run loop (never from inside this call), with the outcome. Answers the request's id, 0 when it was
    // refused at once (made empty: too long; written by a road its function is not; or its text does not name
    // exactly one function, one of the table: `done` is then never called).
    // A confirmed request (an order, a transfer: `confirmed` set) is written only while no other request of its
    // function is open on the link, and none of its function is written while it is: two requests of one
    // function answered out of order (one dropped by the server) cannot take each other's answers. The later is
    // held back. What the request writes decides, not the road: a confirmed request that writes a function
    // `confirmed` does not name, or a plain one that writes a confirmed-only function (wtConfirmedOnly), is
    // refused at once, unwritten.
    // `timeout`: the seconds of ns::clock() its caller awaits the answer (requestTimeoutSeconds when not
    // given). The engine gives the request up then (giveUp) unless its caller did so first: no request holds
    // back later ones of its function, or a new link, for longer than its time-out and the grace, whoever
    // asked it and whether or not its caller gives it up.
    uint64_t call(WTCompletion done, const std::function<WTRequestText()>& make,
                  const WTConfirmedFunctions* confirmed = nullptr, std::optional<double> timeout = std::nullopt);
    // The function an open request wrote (0 when it is not open): what its caller reads of what it sent.
    int32_t writtenFunction(uint64_t id) const;
    // The caller stopped waiting for the answer of that request (its time-out). A request not written yet is
    // withdrawn: it never goes out, its outcome (not sent, kWTNotSentWithdrawn) is told before this returns,
    // and true is answered. A written one's outcome is still told when it comes. But pairing by order cannot
    // tell whether a server that did not answer it in time will ever do so, so a later request of its function
    // is never written on the link it is open on: that request waits for the given-up one's answer a grace time
    // (givenUpGraceSeconds) from the giving up; then, once nothing else is awaited on the link, the link ends
    // (the given-up one is lost with it) and the request goes out on the next.
    bool giveUp(uint64_t id);
    // The requests accepted and not yet completed (tests, tools).
    size_t openRequests() const { return open_.size(); }
    // The link an open request was written on; 0 while it is not written (or not open).
    uint64_t linkOf(uint64_t id) const {
        const OpenRequest* r = findOpen(id);
        return r ? r->link : 0;
    }
    // The link the socket thread is on (each connection is a new one; 0 before the first) and whether
    // anything came from the server on it yet.
    uint64_t currentLink() const { return link_; }
    bool heardOnLink() const { return heardOnLink_; }
    // Whether that link is up: connected, and not ended since.
    bool linkUp() const { return linkUp_; }
    // How many packets the server sent so far (any packet, the heartbeat's answer too), over every link.
    uint64_t packetsHeard() const { return packetsHeard_; }

    // ---- send path ----------------------------------------------------------------------------
    // The session head of g_head in the engine's form (margin form when IS_MARGIN).
    std::string loginhead() const override { return ::loginhead(IS_MARGIN); }
    bool marginMode() const override { return IS_MARGIN; }
    // Registers the trade servers of the server list (getServerAddressList). A list that names none
    // (wtNamesTradeServers) registers nothing: the servers registered before stay.
    void InitSockServerList();
    std::vector<std::string> getServerAddressList();
    // The server list holds the trade servers of `broker`'s record: they are registered (InitSockServerList) as that
    // broker's, and a request goes to a server only where it is listed for the broker it was made for (the broker
    // registered when it was accepted).
    //   - The same broker's list again (a list that came late): a link on a server it no longer names ends now, not
    //     at the next request, so that nothing waits there for an answer that will not come. What was written on it
    //     and is still unanswered is lost with it (LinkLost: its caller asks again by its own rules); what it had not
    //     begun to write (a server that refuses the connection) goes to a server of the list, in its order. A list
    //     that names no server changes nothing, neither the servers nor the link.
    //   - Another broker (or the first named): nothing made before is carried. What the engine had not written yet is
    //     told not sent (kWTNotSentLinkLost, from the main run loop once this returns), whatever server the socket
    //     thread is on; a link on a server the new list does not name ends (what was written there is lost with it);
    //     and when the new broker's record names no server, none of the earlier one's serves him: his requests find
    //     no server.
    void takeServersOf(const std::string& broker);
    // Whether taking this list of trade servers ends the link the socket thread is on: it names a server
    // (wtNamesTradeServers), and not the one in use. False while no socket thread runs.
    bool leavesServerInUse(const std::vector<std::string>& servers) const;
    // Ends the link the socket thread is on and connects again (a login that got no answer: the next goes on a
    // fresh link). What was written on it and is still unanswered is lost with it; what waits goes on the next.
    void renewLink();

    // ---- receive path -------------------------------------------------------------------------
    // The socket thread's callback (any thread).
    void WT_recvDataFunc(const uint8_t* data, uint32_t lengthOrStatus);
    // The socket thread's account of its links, in its order with the received chunks (any thread; tests and
    // fuzzers feed them too): a connection opened, a packet written whole on it, the link ended.
    void WT_linkConnected() { postLinkEvent({LinkEvent::Connected}); }
    void WT_packetWritten(uint64_t tag) { postLinkEvent({LinkEvent::Written, tag}); }
    void WT_linkEnded() { postLinkEvent({LinkEvent::Ended}); }
    // Handles what the socket thread told since the last call, in its order: links, written packets,
    // received bytes (each whole packet answered in order), ends and statuses.
    void WT_parserData();
    void procResponse(const uint8_t* packet, size_t length, void* userdata);
    void procCBase(const uint8_t* body, size_t length, void* userdata);
    void showNetWorkTip();
    void alertView_clickedButtonAtIndex(int index);

    // ---- handshake ----------------------------------------------------------------------------
    // With the password of the selected verified phone.
    WTRequestText requestD(const std::string& broker, int32_t ver, const std::string& cellnum, int32_t type) const;
    // With a verification code as the password.
    static WTRequestText requestD(const std::string& broker, int32_t ver, const std::string& cellnum,
                                  const std::string& verifyCode, int32_t type);
    // False when the reply is shorter than its head: it is then ignored.
    bool procD(const uint8_t* body, size_t length, void* userdata);

    // ---- dispatcher ---------------------------------------------------------------------------
    // A reply text as received: paired with the request it answers (dropped when it answers none), decoded,
    // told to that request's caller, then to the observers.
    void parseC(const char* text, size_t length, void* userdata);
    // Decodes a reply text into the slots and tells the observers (no pairing).
    void ExplanFixString(const std::string& text);
    // Fills the slots of reply n from its text (0x01 separators): its decoder's, or a refusal's. A login reply
    // (11101) opens a fresh session (nothing of the one before stays) whose head carries the trading password and the
    // phone its login was sent with.
    struct LoginSent {
        std::string password;  // tag 1030
        std::string phone;     // tag 1203
    };
    void decodeReply(const std::string& raw, int n, const LoginSent& login = {});
    // The decoder of reply n, from the slot areas' lists: (engine, first field after the function number
    // within the zero-separated text, bytes from there to the end of the text). Empty for a reply without
    // one, and for 13057 and 13065, whose decoders take the raw text.
    using Decoder = std::function<void(TradeDataEngine& engine, const char* p, int32_t len)>;
    static Decoder decoderOf(int reply);
    // Every reply number that has a decoder, in ascending order (the raw-text ones included).
    static std::vector<int> decodedReplies();

    // ---- session head and login ---------------------------------------------------------------
    // Fills g_head from the raw login reply (with 0x01 separators), the phone and the trading password the login was
    // sent with (a login sent with no phone: the mobile of the selected verified phone), then the login reply's single
    // texts (WTLoginSlots). The session goes under the phone its login was verified and sent with, which need not be
    // the broker's selected entry's (a saved account's own phone).
    void getDataChars(const std::string& raw, const LoginSent& login);

    // ---- amounts as the capital screens show them, with 万 and 亿 (TradeHelper.h) ---------------------
    static std::string getAmountString(const std::string& amount);
    static std::string FormatNum(float amount);

    // ---- heartbeat and idle logout ------------------------------------------------------------
    void setprotecttime(int32_t seconds) { protecttime = seconds; }
    bool heartbeatRunning() const { return heartrun_.load(); }
    bool idleLogoutRunning() const { return running_.load(); }

    // ---- session state ------------------------------------------------------------------------
    bool isTradeLogin() const;
    // The customer's trade session: a number of its own for each login, 0 while no one is logged in. What a
    // page built in one session (a confirmed order, a form's accounts) is never sent in another.
    uint64_t session() const;
    bool isVerified() const;
    // Writes every phone entry to "mobileaccount.qel", an entry held back as the file holds it. False when the file
    // could not be written (logged; the caller tells the customer), or a wipe of the trade data stands that cannot
    // be finished (wtMayWriteTradeData): then every entry the file does not hold as it stands is held back.
    bool saveUserData();
    // A phone just verified: saveUserData with `entry` written as it stands (no longer held back).
    bool savePhone(MobileAccountList& entry);
    // Reads nothing while a wipe of the trade data is unfinished (kWTWipeMark): the start could not remove all of it.
    // With no phone chosen (a start), the first entry read is chosen; a phone chosen stays so.
    void loadUserData();
    // Forgets every stored phone and removes "mobileaccount.qel" with the copies set aside of it when it could not
    // be read; false (logged) when one of them stayed.
    bool clearUserData();
    // The files clearUserData removes, with no engine: a start finishes a wipe a stop cut short before it makes the
    // engine, whose making reads them.
    static bool removeUserDataFiles();
    // The phone file and the copies of it still on the disk.
    static std::vector<std::string> userDataFilesLeft();
    void timeout();
    // Ends the customer's session (the application leaving the front, the idle logout, 退出, the server ending
    // it): clears it whole (every area's slots, the answer slots and the session globals: nothing of his is left
    // for the next login), posts WTEntrustDidLogoutNotification and closes what he awaits (closeSession). With no
    // session open nothing of it is cleared or closed: the link stays, and a login in flight keeps its password.
    void tradeLogout();
    // The customer changes account (选择账号): a login still in flight is of the account he leaves, so it ends
    // (endLogins) with his session (tradeLogout).
    void changeAccount();
    // Ends the logins (11100) still awaiting their answer, as a logout ends a session's requests (closeSession):
    // the customer gave them up (he changed account, or the login's screen went), or a handshake is about to key
    // the link anew, after which the server session they were asked on is not the engine's. One not written never
    // goes out; a written one is given up with its link, so that no answer of it ever opens a session. Their
    // callers hear them closed (WTOutcome::loggedOut). A session open meanwhile is left as it is.
    void endLogins();
    static std::string prefixWithExchangeCode(const std::string& text);

private:
    // The tests' seam into the transport (tests/common/engine_wire.h): the layering check refuses a file of src/ or
    // platform/ that names it.
    friend struct WTEngineWireForTests;

    // ---- the transport: only the engine frames a packet and hands it to the socket thread ----------------------
    // Accepted packets not yet handed to the socket thread, oldest first: they wait while its ring
    // holds more than 10.
    std::deque<_DataBlock> requestQueue;
    std::atomic<bool> isCreatNewSockCtx{true};
    std::vector<_RequestData> requestObserver;
    char pws[100] = {};                // GB18030 password of the last handshake
    std::array<uint8_t, 16> m_rs{};    // client block of the last handshake
    uint8_t m_compressed = 0;
    int32_t m_cookie = 0;
    int32_t m_synID = 0;
    int32_t m_seq = 0;
    WTSessionKey privatepws{};
    std::shared_ptr<MobileAccountList> verifiedPhone_;  // the verified phone in use (verifiedPhone)
    // Starts the socket thread when it must be (re)started, then hands it the queued packets in order.
    void doSendRequest();
    // What hands a packet to the socket thread: made by the engine alone (and the tests' seam through it).
    static WTSocketSendKey socketSendKey();
    bool addRequestObserver(const _RequestData& r);
    void clearRequestObserver(int32_t reason);
    void doHeart();
    void requestheart();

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
    // The servers registered no longer name the one the socket thread is on (takeServersOf): its link ends now, and
    // what it had not begun to write goes to the next thread.
    void leaveUnlistedServer();
    // Every request not written yet is taken back and told not sent with `message`, from the main run loop.
    void withdrawUnwritten(const char* message);
    // The broker whose servers are registered (takeServersOf); none until one is named.
    std::optional<std::string> serversOf_;
    // Reports a packet that was not written, from the main run loop.
    void reportNotSent(uint64_t id, const char* message);
    void notifyNotSent(uint64_t id, const char* message);

    // A request accepted and not yet completed.
    struct OpenRequest {
        uint64_t id = 0;
        WTPacketOrigin origin;
        WTCompletion done;
        uint64_t link = 0;  // the link it was written on; 0 while it is not written
        double givenUpAt = -1;  // ns::clock() time its caller stopped waiting (giveUp); -1: still awaited
        bool confirmed = false;  // the customer confirmed it (call)
        bool handed = false;     // handed to the socket thread: in its ring, being written or written
        std::optional<_DataBlock> unwritten;  // while handed and not written: its packet, to go to another thread
        LoginSent login;  // a login's (11100) trading password and phone, for the head its answer opens
    };
    // The name of an open request's time-out among the engine's delayed calls.
    static std::string timeoutName(uint64_t id) { return "WTTimeout" + std::to_string(id); }
    std::deque<OpenRequest> open_;
    const OpenRequest* findOpen(uint64_t id) const;
    OpenRequest* findOpen(uint64_t id) { return const_cast<OpenRequest*>(std::as_const(*this).findOpen(id)); }
    // Takes a request not written yet back from the engine's queue or the socket thread: true when it will
    // never be written.
    bool withdraw(const OpenRequest& r);
    // Closes every open request with the session (tradeLogout), or those `which` takes (endLogins).
    void closeSession(const std::function<bool(const OpenRequest&)>& which = nullptr);
    // Offers the queued requests to the socket thread again soon (a request that held others back ended).
    void scheduleHandOver();
    bool handOverOffered_ = false;
    uint64_t nextRequestId_ = 1;
    // A packet of a request that must not be handed to the socket thread yet (held back): another of its
    // function is open and one of the two is confirmed (held until the other's outcome), or one of its function
    // was given up on the link (the grace time, then a new link); a rotation of the link was asked for and its
    // new link has not come.
    bool heldBack(const _DataBlock& b);
    // Hands the queue to the socket thread (starting one when none runs); true when a thread ended before it took
    // a request and `mayRetry`: the request is back in its place, to go to a new thread.
    bool handOverQueued(bool mayRetry);
    bool rotating_ = false;
    // Whether a request of those arguments may write `function`: a change of the table only as a confirmed one
    // that names it, and a confirmed one only what it names.
    static bool mayWrite(int32_t function, const WTConfirmedFunctions* confirmed);
    // Takes the open request the answer completes: the oldest of the function (any function for a
    // refusal of the session, function < 0) written on the current link; a handshake for a handshake.
    std::optional<OpenRequest> takeAnswered(WTPacketOrigin::Kind kind, int32_t function);
    // Completes every request written on the current link as lost with it.
    void loseLink();
    void complete(OpenRequest& r, const WTOutcome& outcome);
    // The link's bytes cannot be read: its open requests are lost, and the socket thread connects again.
    void linkFault(const char* why);

    // What the socket thread told, in its order (guarded by rcvdMutex_).
    struct LinkEvent {
        enum Kind : uint8_t { Connected, Written, Bytes, Ended, Status, Unsent } kind;
        uint64_t tag = 0;     // Written: the packet's
        uint32_t status = 0;  // Status, Unsent: the socket thread's status
        ns::Data bytes;       // Bytes
        std::vector<uint64_t> tags;  // Unsent
        LinkEvent(Kind k, uint64_t t = 0, uint32_t s = 0, ns::Data b = {}, std::vector<uint64_t> ts = {})
            : kind(k), tag(t), status(s), bytes(std::move(b)), tags(std::move(ts)) {}
    };
    void postLinkEvent(LinkEvent event);
    void handleLinkEvent(LinkEvent& event);
    // Answers the whole packets at the front of the current link's bytes.
    void parsePackets();
    uint64_t link_ = 0;
    bool linkUp_ = false;
    bool discarding_ = false;  // the current link's bytes are not read any more (linkFault)
    bool heardOnLink_ = false;
    uint64_t packetsHeard_ = 0;
    ns::Data linkBytes_;  // the current link's received bytes not yet framed
    bool handOverScheduled_ = false;
    // Lines that repeat while the server cannot be reached: each logged once with a count.
    ns::RepeatedLog failureLog_, startLog_, startFailLog_, notSentLog_;
    // Whether anything of a customer's session is held: a head a login reply wrote (even without a ticket).
    bool sessionHeld() const;
    // Gives everything of a customer's session its default value whole: every area's slots, the answer slots and
    // the session globals. A session's end clears it (tradeLogout), and so does a login answer before it fills the
    // head: a session that opens starts fresh whatever came before it (a late answer of a login given up, no
    // logout between two accounts).
    void clearSession();
    using CallArgs = WTCallArgs;
    // The writing part of every request, private to the engine: the function read from the bytes checked against
    // the road (mayWrite), then framed and queued as an open request with its arguments. The request's id, 0 when
    // it was refused.
    uint64_t write(const WTRequestText& request, CallArgs args);
    // The encrypted send path: restarts the idle count and sends the text as an inner packet; 0 (nothing sent) for
    // a text longer than the inner work buffer allows.
    uint64_t requestCBase(std::string_view text, CallArgs args);
    // Frames the body in an outer packet, queues it and hands what the socket thread can take; answers the open
    // request's id (0 for the heartbeat, which has none).
    uint64_t sendRequest(const uint8_t* body, int32_t length, int32_t packtype, WTPacketOrigin origin, CallArgs args = {});
    uint64_t sendHandshake(const WTRequestText::Handshake& h, CallArgs args);
    void errorCheck(const std::string& raw, const std::string& fields, size_t next);

    ns::RunLoop* mainLoop_;
    std::weak_ptr<TradeDataEngine> weakSelf();

    std::mutex rcvdMutex_;
    std::deque<LinkEvent> events_;  // guarded by rcvdMutex_
    bool drainPosted_ = false;      // guarded by rcvdMutex_
    bool draining_ = false;         // WT_parserData runs (main thread)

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
    mutable uint64_t session_ = 0;         // the current session's number, taken at its first use
    mutable uint64_t sessionsOpened_ = 0;  // numbers given so far
};
