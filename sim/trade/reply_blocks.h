#pragma once
// Record blocks shared by the trade functions' replies, and the money, date and paging values
// their requests carry.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/trade/trade_text.h"

namespace sim::trade {

using Record = std::vector<std::pair<std::string, std::string>>;  // tag, value

// "21000=" count first, records numbered from 0, "21001=" count.
std::string numberedReply(int function, const std::vector<Record>& records);
// One record with one field: the answer of an order, a transfer or a change.
std::string resultReply(int function, const std::string& tag, const std::string& value);
// "1289=" the total first, then the page the request asks for with 1206 (first index) and 1277
// (page size; none or 0: all the rest).
std::string pagedReply(int function, const std::vector<Record>& all, const RequestText& request);

// A reply text with the records of each of its blocks in another order: the first record moved to the end
// `turns` times. The records are numbered again in their new order.
std::string reorderedRecords(const std::string& text, size_t turns);
// A reply text without the records that hold the field (exactly "tag=value", or any value of a tag given alone);
// the blocks' counts, and a total (1289) before the first block, are lowered by as many.
std::string recordsLeftOut(const std::string& text, const std::string& field);
// A reply text whose records that hold the field (exactly "tag=value") hold `restated` ("tag=value") in place of
// their field of that tag; the rest stays as it was.
std::string recordsRestated(const std::string& text, const std::string& field, const std::string& restated);

// trade-sim's rule of a number text in a request (an amount, a price, a quantity): ASCII digits (at most 12
// before the point) with at most one "." that has a digit on each side and at most `decimals` digits after
// it; no sign, exponent, blank or separator. The value in units of 10^-decimals. The client's forms keep to
// the same rule but send ".5" and "100." as typed: this server refuses them, as a server may.
std::optional<int64_t> parseNumber(const std::string& text, int decimals);
// Cents as "123.45" and back (two decimals: amounts, and prices of instruments that trade in cents).
std::string money(int64_t cents);
std::optional<int64_t> parseMoney(const std::string& text);
// A whole positive number of shares.
std::optional<int64_t> parseQuantity(const std::string& text);

// Whether a yyyyMMdd date lies in the request's 1022..1023 range (an empty bound is open).
bool inDateRange(const std::string& date, const RequestText& request);

// Error codes of refused business requests.
constexpr int kRefusedBadValue = -210;
constexpr int kRefusedFunds = -220;
constexpr int kRefusedShares = -230;
constexpr int kRefusedPassword = -240;
constexpr int kRefusedUnknownCode = -250;
constexpr int kRefusedState = -260;

}  // namespace sim::trade
