#pragma once
// The process-wide trade engine in a test against the trade test server on loopback, and reading what
// the server received.
#include <cstdint>
#include <string>
#include <vector>

class TradeDataEngine;
namespace sim {
class TradeSim;
namespace trade {
struct Phone;
struct Customer;
}  // namespace trade
}  // namespace sim

namespace testsupport {

// The trade engine's notices of its link, in its words: no connection to the server could be made; a link failed.
// Each comes by itself at failed connections, over whatever shows, and again after it is closed, while the server is
// away or starting again: a test that works the screens then expects them (ScreenBed::expectNotices).
inline constexpr const char* kNoServerNotice = "似乎无法连接到服务器,正在尝试切换服务器,请检查网络是否畅通";
inline constexpr const char* kLinkFailedNotice = "似乎网络无法链接,数据通信失败,客户端将重新与服务器建立连接...";
inline const std::vector<std::string> kTradeLinkNotices = {kNoServerNotice, kLinkFailedNotice};

// Short waits and retries for the socket thread, no proxy, and nothing left from an earlier test of the
// process: no server addresses, no phones, no login replies.
void prepareTradeEngine(TradeDataEngine& engine);
// Logs out, ends the socket thread (waiting for it, bounded), runs the calls it posted to the main thread,
// puts back what prepareTradeEngine changed and wipes the trade password.
void releaseTradeEngine(TradeDataEngine& engine);

// While it lives, a socket thread started keeps trying to connect until the server listens: a request asked again
// as its link ends at a restart of the trade test server reaches the restarted server however long the restart
// takes on a busy machine (the few quick attempts prepareTradeEngine sets could all fall in the gap).
class PatientLink {
public:
    PatientLink();
    ~PatientLink();
    PatientLink(const PatientLink&) = delete;
    PatientLink& operator=(const PatientLink&) = delete;

private:
    int attempts_;
};

// Logs the trade test server's demo customer in through the engine's own requests (the handshake with the demo
// phone's entry, then the login of the demo account), running the main run loop until each
// answer, at most `seconds` each. An empty text when it is logged in, else what went wrong.
std::string loginDemoCustomer(TradeDataEngine& engine, const std::string& broker = "示范证券", double seconds = 10);
// The same for a customer of the server's book, with his phone.
std::string loginCustomer(TradeDataEngine& engine, const sim::trade::Phone& phone, const sim::trade::Customer& customer,
                          const std::string& broker = "示范证券");

// What trade-sim still owes the engine, "" when nothing: the requests the engine handed to its socket thread and
// awaits (on their way to the server, being answered, or their answers on their way back), less those whose answers
// the server keeps on purpose (TradeSim::kept: a held, delayed or withheld answer, a packet it drops). A stopped
// server owes nothing: what was on its way ends with its link. For the screen test beds, which make the
// interface's clock wait for it (ScreenBed::waitForTheServerBeforeClockSteps).
std::string tradeSimOwes(const sim::TradeSim& server, const TradeDataEngine& engine);

// How many requests of the function the engine still awaits an answer to that trade-sim will give (not those whose
// answers it keeps on purpose). The engine pairs the answers of a function with its requests in order: none
// awaited, the last one sent was answered.
size_t awaitedAnswersOf(const sim::TradeSim& server, const TradeDataEngine& engine, int function);

// The protocol texts of one function the trade server received, in order.
std::vector<std::string> requestsOf(const sim::TradeSim& server, int function);

// A stock's price now as the trade server quotes and fills it (the quote server's price for the same market and
// clock): in cents, and written as the pages write prices, `ticks` cents higher. Zero for a code it does not
// trade.
struct QuotedPrice {
    int64_t cents = 0;
    std::string text(int64_t ticks = 0) const;
};
QuotedPrice quotedPrice(const sim::TradeSim& server, const std::string& code);

// The value of a tag in a protocol text ("" when absent), and whether the tag is there.
std::string tagValue(const std::string& text, const std::string& tag);
bool hasTag(const std::string& text, const std::string& tag);

}  // namespace testsupport
