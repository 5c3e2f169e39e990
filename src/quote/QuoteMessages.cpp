/*
 * Maps the number of a quote reply to the function that parses it. Small adapters give the
 * differing NetDataCenter methods the one signature a table row can store, and each row adds a
 * flag for empty bodies. The table is fixed at compile time in increasing order, which the binary
 * search in FindQuoteMessage depends on.
 */
#include "quote/QuoteMessages.h"

#include <algorithm>

#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"

namespace {

using Params = ns::Ref<ns::Dictionary>;

// The parser is a template argument, so each instantiation is a plain function whose address fits
// the row's pointer. The parameters pass through as they came, null included.
template <void (NetDataCenter::*Parse)(const ns::Data&, const Params&)>
void withParams(DataPool& pool, const ns::Data& frame, const Params& params) {
    (pool.IO_NetDataCenter.get()->*Parse)(frame, params);
}

template <void (NetDataCenter::*Parse)(const ns::Data&)>
void frameOnly(DataPool& pool, const ns::Data& frame, const Params&) {
    (pool.IO_NetDataCenter.get()->*Parse)(frame);
}

// The menu items go into the pool's list menu.
void merchandiseMenu(DataPool& pool, const ns::Data& frame, const Params&) {
    pool.IO_NetDataCenter->ParseMerchandiseMenu(frame, pool.IO_StockListMenu);
}

using N = NetDataCenter;
constexpr bool kSkip = false;   // an empty body is not parsed
constexpr bool kParse = true;   // the parser runs for an empty body too

// A new row goes at its numeric place, not at the end. Two numbers may share a parser, as the two
// fund lists do.
constexpr QuoteMessage kMessages[] = {
    {QuoteMsg::ServerAddress, withParams<&N::ParseServerAddress>, kSkip},
    {QuoteMsg::DelegateAddressInfo, frameOnly<&N::ParseDelegateAddressInfo>, kSkip},
    {QuoteMsg::CrmSellStock, withParams<&N::ParseCrmSellStock>, kSkip},
    {QuoteMsg::ComPassword, withParams<&N::ParseComPasword>, kSkip},
    {QuoteMsg::RiseFallCount, withParams<&N::ParseRiseFallCount>, kSkip},
    {QuoteMsg::MarketIndex, frameOnly<&N::ParseMarketIndex>, kSkip},
    {QuoteMsg::FundList, frameOnly<&N::ParseFundList>, kParse},
    {QuoteMsg::MoneyFundList, frameOnly<&N::ParseFundList>, kParse},
    {QuoteMsg::FundBaseInfo, withParams<&N::ParseFundBaseInfo>, kSkip},
    {QuoteMsg::FundKLine, withParams<&N::ParseFundKLine>, kSkip},
    {QuoteMsg::RealInformation, frameOnly<&N::ParseRealInformation>, kSkip},
    {QuoteMsg::RecommUser, withParams<&N::ParseRecommUser>, kParse},
    {QuoteMsg::SYNSelfStock, withParams<&N::ParseSYNSelfStock>, kSkip},
    {QuoteMsg::IndexGX, withParams<&N::ParseIndexGX>, kParse},
    {QuoteMsg::StockDDDetail, withParams<&N::ParseStockDDDetail>, kParse},
    {QuoteMsg::IndexDDDetail, withParams<&N::ParseIndexDDDetail>, kParse},
    {QuoteMsg::UserInf, withParams<&N::ParseUserInf>, kParse},
    {QuoteMsg::MerchandiseMenu, merchandiseMenu, kSkip},
    {QuoteMsg::MerchandiseList, frameOnly<&N::ParseMerchandiseList>, kParse},
    {QuoteMsg::StkBaseInfo, withParams<&N::ParseStkBaseInfo>, kParse},
    {QuoteMsg::DynamicInfo, withParams<&N::ParseDynamicInfo>, kParse},
    {QuoteMsg::MinLine, withParams<&N::ParseMinLine>, kParse},
    {QuoteMsg::KLine, withParams<&N::ParseKLine>, kParse},
    {QuoteMsg::StockListCom, withParams<&N::ParseStockListCom>, kParse},
    {QuoteMsg::MarketStockList, frameOnly<&N::ParseMarketStockList>, kSkip},
    {QuoteMsg::StockExright, withParams<&N::ParseStockExright>, kParse},
    {QuoteMsg::StkStrikeDetail, withParams<&N::ParseStkStrikeDetail>, kParse},
};

// The comparison is strict, so a number entered twice stops the build just as a misplaced one
// does.
constexpr bool sortedByType() {
    for (size_t i = 1; i < std::size(kMessages); ++i)
        if (kMessages[i - 1].type >= kMessages[i].type) return false;
    return true;
}
static_assert(sortedByType(), "the look-up searches the table by number");

}  // namespace

// The span views the static table itself, so it stays valid for the whole run.
std::span<const QuoteMessage> QuoteMessages() { return kMessages; }

const QuoteMessage* FindQuoteMessage(uint16_t type) {
    // Finds the first row whose number is not below the one asked for. For 2208 that is FundList,
    // 2300, which the equality test then turns into null; above 2970 it is the end, which must be
    // ruled out before the row is read.
    auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), type,
                               [](const QuoteMessage& m, uint16_t t) { return m.type < t; });
    return it != std::end(kMessages) && it->type == type ? it : nullptr;
}
