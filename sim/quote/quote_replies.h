#pragma once
// The message families of the quote server, each registered on a QuoteService. Replies are
// computed from the market model at the moment of the request, so that every message agrees.
#include <memory>

#include "sim/quote/market_model.h"

namespace sim {

class QuoteService;
struct QuoteSimOptions;

// 2939 static quote, 2310 fund data, 2940 dynamic quote with ten-level book, 2206 market breadth,
// 2311 fund net-value line, 2966 ex-rights records.
void serveInstrumentQuotes(QuoteService& service, std::shared_ptr<const MarketModel> model);
// 2955 list pages (by list id, by codes, local lists), 2938 futures lists, 2300/2301 fund lists.
void serveLists(QuoteService& service, std::shared_ptr<const MarketModel> model);
// 2207 index ticker, 2600 rolling news.
void serveTicker(QuoteService& service, std::shared_ptr<const MarketModel> model);
// 2942 minute line, 2944 K-lines; plain, or bit-stream coded when the request has attribute 0x02.
void serveCharts(QuoteService& service, std::shared_ptr<const MarketModel> model);
// 2929 index contribution, 2931 and 2932 big orders, 2970 ticks.
void serveDetails(QuoteService& service, std::shared_ptr<const MarketModel> model);
// 2936 service login, 2908 recommend a friend, 2912 and 1902 favourites, 1003 broker directory,
// 1904 communication password.
void serveAccounts(QuoteService& service, const QuoteSimOptions& options, uint16_t poolPort);

// Shared by the families: the list id of the index list carrying constituent numbers.
constexpr uint16_t kIndexListId = 105;
// Rows a paged reply carries at most, by the size of its largest record, so that the body stays
// within the frame's 16-bit length whatever count is asked for.
constexpr int kMostListRows = 400;     // 2955, 2938, 2300/2301
constexpr int kMostNamedRows = 1000;   // 2932, 2929
constexpr int kMostShortRows = 4000;   // 2931, 2970

// Change against the previous close in 0.01 %.
int32_t changeRate(int32_t last, int32_t prevClose);

}  // namespace sim
