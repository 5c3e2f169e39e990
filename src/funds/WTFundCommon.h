#pragma once
// What the fund pages read alike from the trade engine's latest replies: a fund's information (11917),
// the available funds of the capital query (11105) and the redeemable shares of a holding (11907), each
// either column by column through the layout the login brought for the table, or from the engine's
// fixed slots when there is none.
#include <functional>
#include <optional>
#include <string>

#include "trade/records.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTStockOrder.h"

class TradeDataEngine;

// For each column of a layout in order (tags `fields`, titles `headers`) whose tag the record carries,
// the column's tag and title and the record's first value of that tag.
void WTScanRecord(const WTRecord& record, const WTTextList& headers, const WTTextList& fields,
                  const std::function<void(const std::string& tag, const std::string& title, const std::string& value)>& take);

struct WTFundInformation {
    std::string name, netValue, status;
};
// Name, net value and status of the fund of the latest reply 11917: with a layout, the columns tagged
// 1091, 1094, 1123 or titled "基金名称", "基金净值", "基金状态" (a later column of a meaning wins);
// else the fixed slots. Nothing when a layout came and the reply holds no record.
std::optional<WTFundInformation> WTLatestFundInformation(const TradeDataEngine& e);

struct WTFundCompanyAndName {
    std::string company, name;
};
// The fund company (1089) and name (1091) of the latest reply 11917: with a layout, the first record's
// own fields (the last of a tag wins); else the fixed slots. Nothing when a layout came and the reply
// holds no record.
std::optional<WTFundCompanyAndName> WTLatestFundCompanyAndName(const TradeDataEngine& e);

// The available funds of the latest reply 11105: with a layout, the first record's column tagged 1078 or
// titled "可用资金" ("" when none or no record); else the fixed slot.
std::string WTLatestAvailableFunds(const TradeDataEngine& e);

// The redeemable shares of the latest reply 11907: "0" without a record; else the first record's 1098
// (without a layout) or its column tagged 1098 or titled "可赎份额".
std::string WTLatestRedeemableShares(const TradeDataEngine& e);

// The capital query (11104) under the caller tag; its reply (read from the engine's slots while
// `onReply` runs) to `onReply`.
WTRequest WTCapitalQuery(int tag, std::function<void(const WTOutcome&)> onReply);

// The shares of a listed fund, as its look-up answered for it, that the shareholder account can give up (a
// redemption, a merge, a split): the maximum query (11110) under the caller tag; `onReply` takes the
// shares (tag 1061).
WTRequest WTHeldSharesQuery(const WTStockLookUp& fund, const std::string& account, int tag,
                            std::function<void(const std::string& shares)> onReply);

// The words of a fund order's answer told apart from its page: the contract number of a placed order, or
// the risk warning (tag 1208) of one the broker held back until the customer accepts the risk.
std::string WTFundOrderWords(const WTOutcome& reply);
// The words of an order the broker held back with its risk warning, told where the warning can no longer be
// answered (its page gone, or the session's end taking it): that nothing was placed, and why; how he answers it
// (placing the order again and saying "确定" to the warning); then the broker's warning whole, every word in its
// order, only the blanks around it left out. Nothing of it is taken for a question and cut: what it asks stands as
// the broker's words after the kit's, and the alert that tells them has only the button that closes it.
std::string WTRiskHeldBackWords(const std::string& warning);

namespace ui {
class TextField;
}

// The code entry of the fund forms, at each edit: while the field holds fewer than six characters or is
// not being edited, nothing; else the field gives up the keyboard, a longer text is cut to its first six
// and put back, and the code is answered.
std::optional<std::string> WTCompletedFundCode(ui::TextField& field);

// The two checks of the order forms of a code and an amount, in order: both typed (else `emptyMessage`),
// the code complete. Shows the first failure in "提示信息" with "返回" and answers false.
bool WTCheckCodeAndAmount(const std::string& code, const std::string& amount, const char* emptyMessage);

// Whether a text is exactly six characters long (a complete fund code).
bool WTIsFullFundCode(const std::string& code);
// The first six characters of a text.
std::string WTFundCodePrefix(const std::string& code);
inline constexpr int kWTFundCodeLength = 6;
