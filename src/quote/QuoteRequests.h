#pragma once
// The parameters of the quote requests that carry a dictionary: the keys their writers and their replies'
// parsers read are spelled here once, and each request has one builder the screens call. A reply's parser
// fills the request's own dictionary (the record, the list, the next position), so a screen keeps the
// dictionary and reads the results back through the accessors below.
#include <cstdint>
#include <string>

#include "foundation/value.h"

class StockBasicInf;

namespace QuoteReq {

// ---- keys
inline constexpr const char* kBasicInf = "basicInf";  // the instrument's record, filled by the replies
// Big orders of a stock or an index (2931, 2932) and ticks (2970): a page of "reqcount" items.
inline constexpr const char* kPageSize = "reqcount";
inline constexpr const char* kDataPos = "dataPos";  // big orders, minute line: the next position
inline constexpr const char* kBigOrderList = "ddilist";
inline constexpr const char* kTickList = "strikelist";
inline constexpr const char* kTickPos = "LastPos";
// Index contribution (2929) and K-line (2944): "reqCount" items.
inline constexpr const char* kCount = "reqCount";
inline constexpr const char* kGXPos = "reqPos";
inline constexpr const char* kGXList = "IGXlist";
inline constexpr const char* kGXOrder = "orderType";
// Minute line (2942) and a fund's net values shown as a minute line (2311).
inline constexpr const char* kMinuteList = "minlist";
// K-line (2944): the period asked for, the date of the oldest bar held (0: the latest bars), and per period
// ("klist7", "kinfo7") the bars and {"code", "isGetFirstKLine"}.
inline constexpr const char* kKType = "ktype";
inline constexpr const char* kReqDate = "reqDate";
inline constexpr const char* kKListPrefix = "klist";
inline constexpr const char* kKInfoPrefix = "kinfo";
inline constexpr const char* kInfoCode = "code";
inline constexpr const char* kInfoFirstBar = "isGetFirstKLine";
// Ex-rights events (2966): {"StkKLineDict": the K-line dictionary, "ktype"}; the events go to its "exrlist".
inline constexpr const char* kKLineParams = "StkKLineDict";
inline constexpr const char* kExrightList = "exrlist";
// The period whose list a fund's net values fill (daily).
inline constexpr int32_t kFundKType = 7;

// ---- the instrument alone: static quote, fund static data, dynamic quote, rise and fall counts
ns::Ref<ns::Dictionary> Instrument(const ns::Ref<StockBasicInf>& s);
ns::Ref<StockBasicInf> InstrumentOf(const ns::Ref<ns::Dictionary>& d);
// The static request of an instrument: fund static data for an open-end fund, else the static quote.
uint16_t StaticInfoType(const std::string& code);
bool IsStaticInfo(int32_t reqType);

// ---- big orders: fills what is missing (the record, an empty list, a page of `pageSize` from the start)
void CompleteBigOrders(ns::Dictionary& d, const ns::Ref<StockBasicInf>& s, int32_t pageSize);
ns::Ref<ns::Array> BigOrders(const ns::Dictionary& d);

// ---- index contribution: a first page of `count` members, ordered by `orderType`
void ResetIndexGX(ns::Dictionary& d, const ns::Ref<StockBasicInf>& s, int32_t count, int32_t orderType);
ns::Ref<ns::Array> IndexGXMembers(const ns::Dictionary& d);

// ---- ticks: fills what is missing (the record, an empty list, a page of `pageSize`, position 0)
void CompleteTicks(ns::Dictionary& d, const ns::Ref<StockBasicInf>& s, int32_t pageSize);
// Empties the tick list (made when missing).
void ClearTicks(ns::Dictionary& d);
ns::Ref<ns::Array> Ticks(const ns::Dictionary& d);
// The position of the next page (the parser moves it past each page; a negative page size reads backwards).
int32_t TickPos(const ns::Dictionary& d);
void SetTickPos(ns::Dictionary& d, int32_t pos);
void SetTickPageSize(ns::Dictionary& d, int32_t pageSize);

// ---- minute line: fills what is missing (the record, the list the points go to, position 0)
void CompleteMinuteLine(ns::Dictionary& d, const ns::Ref<StockBasicInf>& s, const ns::Ref<ns::Array>& list);
void SetMinuteLinePos(ns::Dictionary& d, int32_t pos);

// ---- K-line
ns::Ref<ns::Array> KLineBars(const ns::Dictionary& d, int32_t ktype);
void SetKLineBars(ns::Dictionary& d, int32_t ktype, const ns::Ref<ns::Array>& bars);
// Makes the period's information when missing: the instrument's code and whether the oldest bar is held.
void CompleteKLineInfo(ns::Dictionary& d, int32_t ktype, const std::string& code, bool firstBarHeld);
// Whether the reply of an older page said no bar is older than those held.
bool KLineFirstBarHeld(const ns::Dictionary& d, int32_t ktype);
// The page asked for: `count` bars of `ktype` before `date` (0: the latest).
void SetKLinePage(ns::Dictionary& d, int32_t ktype, int32_t count, int32_t date);

// ---- ex-rights events of the K-line dictionary `kline`
void CompleteExrights(ns::Dictionary& kline);
bool HasExrights(const ns::Dictionary& kline);
ns::Ref<ns::Array> Exrights(const ns::Dictionary& kline);
ns::Ref<ns::Dictionary> ExrightRequest(const ns::Ref<ns::Dictionary>& kline, int32_t ktype);

}  // namespace QuoteReq
