#pragma once
// What the trade test server knows and answers, apart from sockets: the account book, the
// sessions (kept by cookie, so a session outlives the TCP connection it began on), verification
// codes, and the answer to each request. Thread-safe: the server thread answers while a test
// reads what happened.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/common/rng.h"
#include "sim/trade/account_book.h"
#include "sim/trade/order_book.h"
#include "sim/trade/stock_quotes.h"
#include "sim/trade/trade_packets.h"
#include "sim/trade/trade_text.h"

namespace sim::trade {

// Function number that fault filters and records use for a handshake.
constexpr int kHandshakeFunction = 0;
constexpr int kHeartbeatFunction = 10;
// What a fund's risk warning asks after its reason, unless a test words it otherwise.
inline constexpr const char* kRiskQuestion = ",是否继续?";

struct ServiceOptions {
    uint64_t seed = 1;
    int customers = 8;
    std::string broker;  // handshakes must name it (cut to 20 bytes); empty: any broker
    // The market its stocks trade at (stock_quotes.h): quote-sim's of this seed and size, on the market clock.
    uint64_t marketSeed = 1;
    int marketSize = 0;
    QuoteClock clock{};
};

// A refusal of one request in place of its answer: the error code and the text shown to the user.
struct Refusal {
    int code = 0;
    std::string message;
};
// Asked before a request is carried out, with its function number.
using RefusalCheck = std::function<std::optional<Refusal>(int function)>;

struct Session {
    int32_t cookie = 0;
    Block16 key{};
    std::string cell;
    int32_t firstSeq = 0;
    int32_t nextReplySeq = 0;   // sequence number of the server's next inner packet
    int32_t lastClientSeq = 0;  // the client's latest, valid once it sent one
    bool clientSeqSeen = false;
    bool clientSeqBackwards = false;  // a sequence number repeated or went back
    bool loggedIn = false;
    std::string ticket;  // tag 21010 of the login reply
    size_t customer = 0;
};

// One reply before framing and faults.
struct Reply {
    uint8_t type = 0;
    int32_t cookie = 0;
    int function = -1;  // of the request it answers
    ns::Data handshake;  // type 13 body
    std::string text;    // type 12 and 15
    Block16 key{};       // type 12
    int32_t seq = 0;     // type 12
};

enum class Disposition {
    Answered,
    BadCrc,         // dropped: the outer CRC does not match
    BadInflate,     // dropped: the compressed outer body does not inflate
    UnknownCookie,  // an encrypted packet of a cookie no session has: answered in clear with an error
                    // under function 0 (the server cannot read which function it asked for)
    BadDigest,      // dropped: the inner packet does not open under the session's key
    Malformed,      // dropped: not a handshake record or not a protocol text
    UnknownType,    // dropped: a packet type the server does not take
    Withheld,       // answered, but a fault kept the reply back (silence, reset)
};

// One packet as the server received it.
struct SeenPacket {
    uint64_t connection = 0;
    uint8_t type = 0;
    int32_t cookie = 0;
    int function = -1;
    int32_t seq = 0;       // type 12
    std::string text;      // type 12 and 15: the protocol text in clear
    std::string cell;      // type 13
    Disposition disposition = Disposition::Answered;
};

class TradeService {
public:
    explicit TradeService(const ServiceOptions& options);

    // The request's function and an answer (none for a dropped packet). `seen` is filled in. A request that
    // `refuse` refuses is not carried out: its answer is the error reply.
    std::optional<Reply> answer(const OuterPacket& packet, SeenPacket& seen, const RefusalCheck& refuse = nullptr);
    // The handshake refused whatever the book says, with this message.
    Reply refusal(int32_t cookie, const std::string& message) const;
    // A further inner packet for a session (a reply sent twice takes a new sequence number).
    int32_t takeSeq(int32_t cookie);

    // The customers and phones; the ledgers change while requests are served.
    const AccountBook& book() const { return book_; }
    // A copy of one customer's ledger as it stands (safe while requests are served); empty for an
    // unknown customer.
    Ledger ledger(size_t customer) const;
    const ServiceOptions& options() const { return options_; }
    const StockQuotes& quotes() const { return quotes_; }
    std::optional<std::string> verificationCode(const std::string& cell) const;
    std::vector<Session> sessions() const;
    // Forgets every session, as a server that restarts does: their next packets are answered as of an
    // unknown session.
    void forgetSessions();
    // What the risk warning of a fund order or conversion closes with after its reason: the broker's question,
    // with its marks and blanks (kRiskQuestion until set).
    void setRiskQuestion(std::string question);

    // A request handler: the reply text for one request. `session` is null for plain packets
    // from a client without session.
    struct Context {
        const RequestText& request;
        Session* session;
        AccountBook& book;  // handlers change ledgers, passwords and risk ratings, never the accounts
        Rng& rng;
        std::map<std::string, std::string>& codes;  // cell -> latest verification code
        bool encrypted;  // came as an inner packet (type 12), not in clear
        const StockQuotes& quotes;
        const std::string& riskQuestion;  // setRiskQuestion
    };
    using Handler = std::function<std::string(Context&)>;
    // Functions with a handler; the others get an error reply. Handlers run under the lock.
    void handle(int function, Handler handler);

    // Error replies that handlers share.
    static std::optional<std::string> requireLogin(const Context& ctx);
    // The logged-in customer's ledger, with the resting orders that the market reached since the last request
    // filled first; only after requireLogin let the request through.
    static Ledger& ledger(Context& ctx) {
        Ledger& l = ctx.book.ledgers[ctx.session->customer];
        fillCrossedOrders(l, ctx.quotes);
        return l;
    }
    static Customer& customer(Context& ctx) { return ctx.book.customers[ctx.session->customer]; }

private:
    std::optional<Reply> handshake(const OuterPacket& packet, SeenPacket& seen);
    std::optional<Reply> text(const OuterPacket& packet, SeenPacket& seen, const RefusalCheck& refuse);
    std::string dispatch(const RequestText& request, Session* session, bool encrypted);
    int32_t newCookie();

    const ServiceOptions options_;
    const StockQuotes quotes_;
    AccountBook book_;
    mutable std::mutex mutex_;
    Rng rng_;
    std::map<int32_t, Session> sessions_;
    std::map<std::string, std::string> codes_;
    std::map<int, Handler> handlers_;
    std::string riskQuestion_ = kRiskQuestion;
};

}  // namespace sim::trade
