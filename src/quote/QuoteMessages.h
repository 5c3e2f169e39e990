#pragma once
// The quote messages: their numbers (a request and its reply share one), and for each reply the parser the
// pool runs and whether it runs for an empty body. Every other place names messages through these.
#include <cstdint>
#include <span>

#include "foundation/data.h"
#include "foundation/value.h"

class DataPool;

// Named as the parse operation of each reply.
namespace QuoteMsg {
inline constexpr uint16_t ServerAddress = 1000;        // server list
inline constexpr uint16_t DelegateAddressInfo = 1003;  // broker directory
inline constexpr uint16_t CrmSellStock = 1902;         // favourites kept with the broker
inline constexpr uint16_t ComPassword = 1904;          // communication password by text message
inline constexpr uint16_t RiseFallCount = 2206;        // rise, flat and fall counts of an index
inline constexpr uint16_t MarketIndex = 2207;          // index ticker
inline constexpr uint16_t FundList = 2300;             // open-end fund list page
inline constexpr uint16_t MoneyFundList = 2301;        // money fund list page (with the 7-day yield)
inline constexpr uint16_t FundBaseInfo = 2310;         // static data of an open-end fund
inline constexpr uint16_t FundKLine = 2311;            // net-value series of an open-end fund
inline constexpr uint16_t RealInformation = 2600;      // rolling news
inline constexpr uint16_t RecommUser = 2908;           // recommend to a friend
inline constexpr uint16_t SYNSelfStock = 2912;         // favourites synchronisation
inline constexpr uint16_t IndexGX = 2929;              // index contribution
inline constexpr uint16_t StockDDDetail = 2931;        // big orders of a stock
inline constexpr uint16_t IndexDDDetail = 2932;        // big orders of an index
inline constexpr uint16_t UserInf = 2936;              // service login
inline constexpr uint16_t MerchandiseMenu = 2937;      // merchandise menu
inline constexpr uint16_t MerchandiseList = 2938;      // futures list page
inline constexpr uint16_t StkBaseInfo = 2939;          // static quote
inline constexpr uint16_t DynamicInfo = 2940;          // dynamic quote with the order book
inline constexpr uint16_t MinLine = 2942;              // minute line
inline constexpr uint16_t KLine = 2944;                // K-line
inline constexpr uint16_t StockListCom = 2955;         // quote list page
inline constexpr uint16_t MarketStockList = 2956;      // code tables, one frame per market
inline constexpr uint16_t StockExright = 2966;         // ex-rights events
inline constexpr uint16_t StkStrikeDetail = 2970;      // ticks
}  // namespace QuoteMsg

// One reply the client parses.
struct QuoteMessage {
    uint16_t type;
    // Runs the message's parser on one whole reply frame, with the request's parameters (may be null).
    void (*parse)(DataPool& pool, const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams);
    // Whether the parser also runs when the frame's body is empty (otherwise the frame is only consumed).
    bool parsesEmptyBody;
};

// Every parsed message, by increasing number.
std::span<const QuoteMessage> QuoteMessages();
// The message of a number, or null for one the client does not parse (such frames are consumed and ignored).
const QuoteMessage* FindQuoteMessage(uint16_t type);
