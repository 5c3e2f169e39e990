#pragma once
// Stock trading functions: security look-up, capital, maximum quantity, orders and their
// cancellation, today's and earlier orders and trades, holdings, allotments and fund flow. The
// margin functions answer from the same book through the shared parts below.
#include <string>

#include "sim/trade/trade_service.h"

namespace sim::trade {

void addStockFunctions(TradeService& service);

// An order from tags 1026, 1021, 1019, 1036, 1041 and 1040 (1041 not read when at the market
// price; `buyOrSell` in place of 1026 when given), answered with its contract number under
// `reply`, refused under `fn`.
std::string placeOrder(TradeService::Context& ctx, int fn, int reply, bool atMarket, const char* buyOrSell = nullptr);
// Cancels the open order of tag 1042.
std::string cancelOrder(TradeService::Context& ctx, int fn, int reply);

enum class Period { Open, Today, Earlier };  // cancellable orders of today, all of today, a date range
// Paged tables under `reply`, narrowed by the request's 1036 and 1026 (and 1022/1023 for earlier).
std::string orderTable(TradeService::Context& ctx, int reply, Period period);
std::string tradeTable(TradeService::Context& ctx, int reply, Period period);
// Holdings, narrowed by 1019 and 1036.
std::string holdingTable(TradeService::Context& ctx, int reply);
// The cash each trade moved, in the range of 1022/1023.
std::string flowTable(TradeService::Context& ctx, int reply);

}  // namespace sim::trade
