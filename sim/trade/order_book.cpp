/*
 * Settles stock orders in the ledger: fillCrossedOrders finds the resting orders the market has
 * reached and passes them to fillOrder, which updates cash, holding and trades. The order's cash
 * or shares must already be frozen.
 */
#include "sim/trade/order_book.h"

#include <algorithm>
#include <vector>

namespace sim::trade {

namespace {

const char* kYuan = "0";

}  // namespace

void fillOrder(Ledger& l, Order& o, int64_t price, const std::string& date, const std::string& time) {
    const int64_t amount = price * o.quantity;
    Capital& cash = *l.capitalIn(kYuan);
    Holding* h = l.holding(o.account, o.code);
    if (o.direction == "0") {
        // Releases at the limit but pays the fill price: 200 shares limited at 1050 and filled at
        // 1040 release 210000 and cost 208000.
        cash.frozen -= o.price * o.quantity;
        cash.balance -= amount;
        if (!h) {
            l.holdings.push_back({o.account, o.code, 0, 0, price});
            h = &l.holdings.back();
        }
        // Uses the old quantity, so it must precede the next line.
        h->cost = (h->cost * h->quantity + amount) / (h->quantity + o.quantity);
        h->quantity += o.quantity;
    } else {
        h->frozen -= o.quantity;
        h->quantity -= o.quantity;
        cash.balance += amount;
    }
    o.filled = o.quantity;
    o.fillPrice = price;
    l.trades.push_back({l.nextNumber(), o.contract, date, time, o.code, o.direction, price, o.quantity, cash.balance});
}

void fillCrossedOrders(Ledger& l, const StockQuotes& quotes) {
    struct Due {
        StockQuotes::Crossing at;
        size_t order;
    };
    std::vector<Due> due;
    for (size_t i = 0; i < l.orders.size(); ++i) {
        const Order& o = l.orders[i];
        if (!o.open() || o.placed.points == 0) continue;
        if (auto at = quotes.crossing(o.code, o.placed, o.price, o.direction == "0")) due.push_back({*at, i});
    }
    // Time order makes the balances booked with the trades run on correctly; ties keep their
    // ledger order.
    std::stable_sort(due.begin(), due.end(),
                     [](const Due& a, const Due& b) { return a.at.date + a.at.time < b.at.date + b.at.time; });
    for (const Due& d : due) {
        Order& o = l.orders[d.order];
        fillOrder(l, o, o.price, d.at.date, d.at.time);
    }
}

}  // namespace sim::trade
