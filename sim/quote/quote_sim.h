#pragma once
// The quote test server: a navigation role and a pool role on two loopback ports (and, when asked,
// the provider's news web pages on a third), serving the
// server list (1000), the merchandise menu (2937) and the code tables (2956) from its own markets,
// and every market-data and account message from the prices of MarketModel (market_model.h),
// which follow `QuoteSimOptions::clock`; the families are listed in quote_replies.h.
// It runs on a thread of its own, so tests start it in-process:
//
//     sim::QuoteSim server;
//     sim::QuoteSimPorts ports = server.start(options);   // ports.nav, ports.pool
//     ...
//     server.stop();
//
// Fault modes for tests are chosen per instance and may be changed while it runs.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/data.h"
#include "sim/common/poll_server.h"
#include "sim/quote/market_model.h"
#include "sim/quote/markets.h"

namespace sim {

// The service login's users ("test", "demo" and a digits-only one the login popup's number pad can type) share
// one password.
inline constexpr const char* kServiceDigitUser = "8888";
inline constexpr const char* kServicePassword = "123456";

enum class FaultKind {
    FramePerWrite,  // each frame of a reply in its own write, `pauseMs` apart
    SplitFrames,    // each frame in three writes, cut inside its header and inside its body
    Delay,          // the whole reply written `delayMs` late (default: past the client's 10 s time-out)
    EmptyBody,      // every frame of the reply with body length 0
    DropMidReply,   // half of the reply's bytes, then the connection is closed
    UnknownTag,     // a 2956 reply gains a first frame whose tag names no market
    CorruptTable,   // every compressed code table of a 2956 reply has a damaged zlib stream
    GarbledHeader,  // the first frame's type, attribute and length bytes flipped (XOR 0xA5): a line fault
    Hold,           // the reply is written only when the test calls releaseHeld(), however long that takes; the
                    // replies after it on that connection wait behind it, as a slow server answers in order
};

struct Fault {
    FaultKind kind = FaultKind::FramePerWrite;
    std::vector<uint16_t> types{};  // message types it applies to; empty: every type
    int times = -1;               // how many replies it spoils; -1: all of them
    int pauseMs = 20;
    int delayMs = 11000;
    int tag = 0;  // UnknownTag: the tag byte to use; 0: one past the markets asked for
};

enum class QuoteRole { Navigation, Pool };

struct QuoteSimOptions {
    uint64_t seed = 1;
    uint16_t navPort = 0;   // 0: a free port
    uint16_t poolPort = 0;  // 0: a free port
    int newsPort = -1;      // the news web pages (news_pages.h): -1 none, 0 a free port
    std::string host = "127.0.0.1";  // host named in the server list
    std::vector<std::string> tradeServers = {"127.0.0.1:9100"};
    // The broker directory's trade servers of a broker, by its name, in place of tradeServers (empty: its record names
    // none).
    std::map<std::string, std::vector<std::string>> brokerTradeServers{};
    std::string loginNotice = "欢迎使用行情测试服务";
    std::string newestVersion = "1.00";
    std::string downloadAddress = "http://127.0.0.1/download";
    uint8_t updateFlag = 0, forceUpdateFlag = 0;
    std::string menuTitle = "期货市场";  // existing menu item that the merchandise menu extends
    bool compressTables = true;
    int marketSize = 0;  // see MarketOptions
    int baseMonth = 2601;
    std::vector<Fault> faults{};
    // Seconds since the epoch that the prices follow; empty: the system clock.
    std::function<int64_t()> clock{};
    // By default the markets trade whatever the day and time (market_model.h); Real closes them out of hours,
    // for tests that need the server's time as the clock gives it.
    MarketHours hours = MarketHours::AlwaysOpen;
    int64_t openSince = 0;  // the clock's second an always-open session starts from; 0: its first reading
};

struct QuoteSimPorts {
    uint16_t nav = 0;
    uint16_t pool = 0;
    uint16_t news = 0;  // 0 without news pages
};

// One request frame as the server received it.
struct SeenRequest {
    QuoteRole role;
    uint64_t connection;
    uint8_t tag;
    uint16_t type;
    uint16_t attr;
    ns::Data body;
};

class QuoteSim {
public:
    QuoteSim();
    ~QuoteSim();

    // Generates the markets, binds both ports and starts serving. Throws std::system_error when a
    // port cannot be had, std::logic_error when already running.
    QuoteSimPorts start(const QuoteSimOptions& options);
    // Closes every socket and stops the thread; what the server saw stays readable.
    void stop();

    // Thread-safe.
    void setFaults(std::vector<Fault> faults);
    // The replies Hold faults keep now. releaseHeld writes them on the connections still open and ends those faults:
    // a reply they would have held whose request comes later is written at once. A test that lets go of a reply
    // before the server has read its request lets it go all the same.
    size_t held() const;
    void releaseHeld();
    std::vector<SeenRequest> requests() const;
    int connections(QuoteRole role) const;
    std::vector<WriteStep> writes() const;  // how each reply was cut and paced
    const std::vector<Market>& markets() const;  // valid after start()
    QuoteSimPorts ports() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The "/ROOT/MarketCode" items of a client configuration naming these markets, one
// `<item title="SH">上海</item>` line each, for tests that write their own Config.xml.
std::string marketCodeItems(const std::vector<Market>& markets);

// Reply bodies and frames, also used by the tests' expectations.
ns::Data serverListReply(const QuoteSimOptions& options, uint16_t poolPort);
ns::Data merchandiseMenuReply(const std::string& menuTitle, const std::vector<Market>& markets);
// The 2956 reply frame for the market named by the request body (2 bytes of title, u32 CRC).
ns::Data codeTableFrame(uint8_t tag, const ns::Data& requestBody, const std::vector<Market>& markets, bool compress);

}  // namespace sim
