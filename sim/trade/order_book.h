#pragma once
// How stock orders meet the market. An order priced through the market's price fills at once at that price
// (a buy at or above it, a sell at or below it; an order at the market always does). Any other order rests:
// it fills at its own price once the market's price reaches it (a price point at or below a buy's limit, at or
// above a sell's), at the time of that point. An order never fills beyond its limit.
#include <string>

#include "sim/trade/account_book.h"
#include "sim/trade/stock_quotes.h"

namespace sim::trade {

// Fills the whole order at `price` cents a share, dated `date` and `time`: a buy's cash leaves what it froze
// (its limit times its quantity) and pays the price, a sell's shares leave what they froze and the cash comes
// in; the trade is booked with the capital's balance after it.
void fillOrder(Ledger& l, Order& o, int64_t price, const std::string& date, const std::string& time);

// Fills the resting orders whose limit the market's price reached since they were placed, in the order the
// market reached them.
void fillCrossedOrders(Ledger& l, const StockQuotes& quotes);

}  // namespace sim::trade
