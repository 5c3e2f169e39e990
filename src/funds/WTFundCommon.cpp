/*
 * Shared helpers of the fund pages: readers of the engine's latest replies, two ready-made
 * queries, the words of an order's answer and the checks of a typed code. Each reader that knows a
 * layout first looks whether its headers are empty: if so it takes a fixed slot or a fixed field,
 * else the first record. WTScanRecord walks that record column by column and leaves it to the
 * caller's function to decide what a column means. The readers take whatever the engine holds at
 * that moment, so call them while the reply wanted is still the latest.
 */
#include "funds/WTFundCommon.h"

#include "foundation/encoding.h"
#include "foundation/text.h"
#include "trade/TradeDataEngine.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTRecords.h"
#include "trade_kit/WTTexts.h"
#include "uikit/text_field.h"

void WTScanRecord(const WTRecord& record, const WTTextList& headers, const WTTextList& fields,
                  const std::function<void(const std::string&, const std::string&, const std::string&)>& take) {
    const WTTextList* head = record.getWTHead();
    const WTTextList* value = record.getWTField();
    if (!head || !value) return;
    // The layout sets the order, not the record. With fields 1094, 1091 and a record of 1091=A,
    // 1094=1.02, 1091=B, take gets 1094 with 1.02, then 1091 with A; the break drops B.
    for (size_t i = 0; i < fields.size(); ++i) {
        // Both lengths bound the search, so a record with fewer values than tags is not read past
        // its end.
        for (size_t j = 0; j < head->size() && j < value->size(); ++j) {
            if ((*head)[j] != fields[i]) continue;
            // A layout with fewer titles than tags gives an empty title, and the column can still
            // be known by its tag.
            take(fields[i], i < headers.size() ? headers[i] : std::string(), (*value)[j]);
            break;
        }
    }
}

std::optional<WTFundInformation> WTLatestFundInformation(const TradeDataEngine& e) {
    if (e.Headers11917.empty()) return WTFundInformation{e.Str1091, e.Str1094, e.Str1123};
    if (e.JJXX11917.empty() || !e.JJXX11917.front()) return std::nullopt;
    WTFundInformation info;
    // A column fills one member at most, and the tests run in order: one tagged 1094 but titled
    // "基金名称" is taken as the name, because the name's test comes first.
    WTScanRecord(*e.JJXX11917.front(), e.Headers11917, e.fields11917,
                 [&info](const std::string& tag, const std::string& title, const std::string& value) {
                     if (tag == "1091" || title == "基金名称") info.name = value;
                     else if (tag == "1094" || title == "基金净值") info.netValue = value;
                     else if (tag == "1123" || title == "基金状态") info.status = value;
                 });
    return info;
}

std::optional<WTFundCompanyAndName> WTLatestFundCompanyAndName(const TradeDataEngine& e) {
    if (e.Headers11917.empty()) return WTFundCompanyAndName{e.Str1089, e.Str1091};
    if (e.JJXX11917.empty() || !e.JJXX11917.front()) return std::nullopt;
    // The layout only decides that the record is used; the two values are looked up by tag alone,
    // and a missing one becomes "".
    const WTRecord& r = *e.JJXX11917.front();
    return WTFundCompanyAndName{WTRecordValue(r, "1089").value_or(""), WTRecordValue(r, "1091").value_or("")};
}

std::string WTLatestAvailableFunds(const TradeDataEngine& e) {
    if (e.Headers11105.empty()) return e.ZJYE1078;
    std::string funds;
    if (!e.ZCCX11104.empty() && e.ZCCX11104.front())
        WTScanRecord(*e.ZCCX11104.front(), e.Headers11105, e.fields11105,
                     [&funds](const std::string& tag, const std::string& title, const std::string& value) {
                         if (tag == "1078" || title == "可用资金") funds = value;
                     });
    return funds;
}

std::string WTLatestRedeemableShares(const TradeDataEngine& e) {
    // "0" stands for no holding at all. A holding that lacks the shares column or value gives ""
    // instead, so callers can meet both.
    if (e.FUHO11906.empty() || !e.FUHO11906.front()) return "0";
    const FundHoldingTableList& r = *e.FUHO11906.front();
    std::string shares;
    if (e.Headers11907.empty()) {
        if (const std::string* v = r.get1098String()) shares = *v;
        return shares;
    }
    WTScanRecord(r, e.Headers11907, e.fields11907,
                 [&shares](const std::string& tag, const std::string& title, const std::string& value) {
                     if (tag != "1098" && title != "可赎份额") return;
                     shares = value;
                 });
    return shares;
}

WTRequest WTCapitalQuery(int tag, std::function<void(const WTOutcome&)> onReply) {
    return {.send = [tag] { return WTEngine().request11104("", "1", tag); }, .onReply = std::move(onReply)};
}

WTRequest WTHeldSharesQuery(const WTStockLookUp& fund, const std::string& account, int tag,
                            std::function<void(const std::string&)> onReply) {
    // Converted before the lambda is made: fund and account are references that may be gone when
    // the request is sent, so it captures these copies.
    const std::string market = WTGB20(fund.market), exchange = WTGB20(fund.exchange), price = WTGB20(fund.price),
                      holder = WTGB20(account), code = WTGB20(fund.code);
    return {.send = [=] { return WTEngine().request11110(market, holder, exchange, code, price, "0", "0", tag); },
            .onReply = [take = std::move(onReply)](const WTOutcome& reply) { take(WTReplyText(reply, 1061)); }};
}

std::string WTFundOrderWords(const WTOutcome& reply) {
    // The warning is looked at first: an answer that carries one is worded as held back, and only
    // one without it goes to the words of a placed order.
    const std::string risk = WTReplyText(reply, 1208);
    if (!risk.empty()) return WTRiskHeldBackWords(risk);
    return WTStockOrder::placedWords(reply);
}

std::string WTRiskHeldBackWords(const std::string& warning) {
    // No part of the broker's text is taken for its question and left out: whatever it asks, the kit's words before
    // it say that it can no longer be answered here, and how to answer it.
    std::string words = WTLocalized("委托没有提交，须先确认风险。如仍要委托，请重新委托，并在风险提示中点击“确定”。");
    // A warning of blanks alone still counts as held back in WTFundOrderWords; here it adds no
    // quotation, and the kit's words stand alone.
    const std::string broker = ns::trim(warning);  // blanks around it are no words of it
    if (!broker.empty()) words += WTLocalized("风险提示原文：") + broker;
    return words;
}

bool WTCheckCodeAndAmount(const std::string& code, const std::string& amount, const char* emptyMessage) {
    const char* refusal = nullptr;
    // Emptiness goes before length, and one alert at most is shown. Code "12345" without an amount
    // gets emptyMessage; with amount "100" it gets the message about six characters.
    if (code.empty() || amount.empty()) refusal = emptyMessage;
    else if (!WTIsFullFundCode(code)) refusal = "  基金代码必须为完整的6位。";
    if (refusal) WTShowAlert(WTLocalized("提示信息"), refusal, WTLocalized("返回"));
    return !refusal;
}

// Counts UTF-16 units, not bytes, and looks at length only: six letters pass as well as six
// digits.
bool WTIsFullFundCode(const std::string& code) { return ns::utf16Length(code) == kWTFundCodeLength; }

std::string WTFundCodePrefix(const std::string& code) { return ns::utf16Substring(code, 0, kWTFundCodeLength); }

std::optional<std::string> WTCompletedFundCode(ui::TextField& field) {
    const std::string code = field.text();
    // The editing test keeps text set by the program from being answered as a typed code. While
    // editing, "12345" answers nothing, and "12345678" is put back and answered as "123456".
    if (ns::utf16Length(code) < kWTFundCodeLength || !field.isEditing()) return std::nullopt;
    field.resignFirstResponder();
    const std::string cut = WTFundCodePrefix(code);
    field.setText(cut);
    return cut;
}
