#pragma once
// The trade test server: one loopback port speaking the trade protocol (handshake and session
// key, encrypted and plain packets, login with session head, shareholder accounts and column
// layouts, heartbeat answers, error replies). It runs on a thread of its own, so tests start it
// in-process:
//
//     sim::TradeSim server;
//     uint16_t port = server.start(options);
//     ...
//     server.stop();
//
// Sessions are kept by cookie, not by connection: a client that reconnects goes on with its
// key and sequence numbers. Fault modes are chosen per instance and may be changed while it runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/common/poll_server.h"
#include "sim/quote/market_model.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_service.h"

namespace sim {

enum class TradeFaultKind {
    BadCrc,           // the reply's CRC field is damaged
    SplitChunks,      // the reply in tiny writes `pauseMs` apart: 2 bytes, 20 bytes, the rest; or
                      // `chunkBytes` each when that is above 0
    TwoInOne,         // the reply and a second copy (next sequence number) in one write; with
                      // `partialThird`, also the first half of a third copy, whose rest follows
                      // `pauseMs` later
    RefuseHandshake,  // handshakes are refused with `message`
    Refuse,           // requests of `functions` (never handshakes) are refused with `code` and `message`, as
                      // error replies under their own numbers (tags 21008 and 1459 the code, 21009 the
                      // message); a refused request is not carried out
    Silence,          // the request is read and never answered
    Delay,            // the reply is written `pauseMs` late; the replies after it on that connection wait
                      // behind it, as a slow server answers in order
    Hold,             // the reply is written only when the test calls releaseHeld(), however long that takes;
                      // the replies after it on that connection wait behind it, as with Delay
    HoldAside,        // the reply is kept until releaseHeld() writes it; the replies after it on that
                      // connection do not wait, as a server answering other requests while one is slow
    Reset,            // the connection is closed in place of the reply; the session lives on
    Abort,            // the connection is reset (TCP RST) in place of the reply, as when the process dies
    CloseAfter,       // the reply is written, then the connection is closed; the session lives on
    Oversize,         // in place of the reply, a packet head whose length no packet can have
    CompressOuter,    // the reply's outer body goes out as zlib data
    CompressInner,    // the reply's inner text goes out as zlib data (encrypted replies only)
    KeyMismatch,      // a handshake accepted as under another communication password: the client's check of the
                      // session key fails (handshake replies only)
    Reorder,          // the records of the reply's blocks in another order: the first moves to the end, once
                      // more for each reply the fault reordered before, as a list asked again that changed
    LeaveOut,         // the reply's blocks without the records that hold the field `holding` ("tag=value"), as a
                      // list asked again that lost one; the counts (and a paged reply's total) follow. A `holding`
                      // of a tag alone ("tag") leaves out every record holding that tag: a list that came empty
    Restate,          // the records that hold the field `holding` with their field `restated` ("tag=value") in
                      // place of theirs, as a list asked again whose figures moved (a price)
    // Reorder, LeaveOut and Restate change what a reply says; the faults set after one that applies to the same
    // function are tried on that reply too (in the order set, each at most once): one list can lose a record and
    // have its figures moved. Any other fault is the last that reply takes.
};

struct TradeFault {
    TradeFaultKind kind = TradeFaultKind::BadCrc;
    // Request function numbers it applies to (trade::kHandshakeFunction for handshakes,
    // trade::kHeartbeatFunction for heartbeats); empty: every request.
    std::vector<int> functions{};
    int times = -1;  // how many replies it spoils; -1: all of them
    int chunkBytes = 0;
    int pauseMs = 20;  // SplitChunks, TwoInOne, Delay
    bool partialThird = false;
    std::string message = "系统维护中,暂停交易服务";
    int code = -1;  // Refuse
    std::string holding{};   // LeaveOut, Restate
    std::string restated{};  // Restate
};

// 09:30 of Friday 2025-12-12 on the exchanges' clock: where the prices of an in-process server stand unless a
// test gives a clock.
inline constexpr int64_t kTradeSimMarketTime = 1765503000;

struct TradeSimOptions {
    uint64_t seed = 1;
    uint16_t port = 0;  // 0: a free port
    int customers = 8;  // the demo customer and as many more as this makes
    std::string broker;  // the broker name handshakes must give; empty: any
    std::vector<TradeFault> faults;
    // The market its stocks trade at: quote-sim's with the same seed and size (QuoteSimOptions::seed and
    // marketSize), on the same clock, hours and `openSince`, so that both show one price.
    uint64_t marketSeed = 1;
    int marketSize = 0;
    // Seconds since the epoch; empty: kTradeSimMarketTime, so that a test sees one price throughout (the
    // program gives the wall clock).
    std::function<int64_t()> clock{};
    MarketHours hours = MarketHours::AlwaysOpen;
    int64_t openSince = 0;
};

struct TradeSessionInfo {
    int32_t cookie = 0;
    std::string cell;
    bool loggedIn = false;
    std::string ticket;
    std::string account;  // the customer's capital account once logged in
    int32_t lastClientSeq = 0;
    bool clientSeqBackwards = false;
};

class TradeSim {
public:
    TradeSim();
    ~TradeSim();

    // Makes the book (unless a stopped run with the same seed, size and market left one, whose sessions
    // and market clock then go on), binds the port and starts serving. Throws std::system_error when the
    // port cannot be had, std::logic_error when already running.
    uint16_t start(const TradeSimOptions& options);
    // Closes every socket and stops the thread; what the server saw stays readable.
    void stop();
    uint16_t port() const { return port_; }

    // Thread-safe.
    void setFaults(std::vector<TradeFault> faults);
    // Refuses requests of the function with the code and message, `times` of them (-1: every one until
    // cleared), besides the faults already set.
    void refuse(int function, int code, std::string message, int times = -1);
    void clearFaults() { setFaults({}); }
    // The replies Hold and HoldAside faults keep now. releaseHeld writes them on their connections (one
    // closed since loses its own) and ends those faults: a request they would have held that comes later is
    // answered at once. Thread-safe.
    size_t held() const;
    void releaseHeld();
    // The function numbers (trade::kHandshakeFunction for a handshake, -1 for a packet it could not read) of the
    // requests received that it does not answer of itself while it runs: the answers a Hold, HoldAside or Delay
    // fault keeps and those waiting behind a Hold or Delay on their connection, and the requests it never answers
    // on a connection still open (Silence, a packet it drops). Every other request it received is answered, its
    // reply written or being written: a test that waits until the client awaits nothing but these lets no answer
    // meet a time-out that passed on the client's clock alone. Thread-safe.
    std::vector<int> kept() const;
    bool running() const;
    // Closes every open connection now, as a server-side outage would; sessions live on.
    void dropConnections();
    // Restarts on the same port as a server process would: every connection closed, every session
    // forgotten; the book (orders, transfers, balances) stays as it was.
    void restart();
    std::vector<trade::SeenPacket> requests() const;
    int connections() const;
    std::vector<WriteStep> writes() const;  // how each reply was cut and paced
    std::vector<TradeSessionInfo> sessions() const;
    // What the risk warning of a fund order or conversion asks after its reason (trade::kRiskQuestion until set),
    // as a broker may word it. Thread-safe; valid after start().
    void setRiskQuestion(std::string question);
    // The latest code handed out for a cell by request 13028.
    std::optional<std::string> verificationCode(const std::string& cell) const;
    // Valid after start().
    const trade::AccountBook& book() const;
    // A stock as the server quotes and fills it now (the price the quote server shows for the same market
    // and clock); nothing for a code it does not trade as a stock. Valid after start().
    std::optional<trade::Security> quote(const std::string& code) const;
    // A copy of a customer's ledger (customer 0 is the demo customer) as the requests served so far left
    // it; thread-safe.
    trade::Ledger ledger(size_t customer) const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<trade::TradeService> service_;
    uint16_t port_ = 0;
    TradeSimOptions options_;
};

}  // namespace sim
