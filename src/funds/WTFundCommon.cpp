#include "funds/WTFundCommon.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "foundation/encoding.h"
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
    for (size_t i = 0; i < fields.size(); ++i) {
        for (size_t j = 0; j < head->size() && j < value->size(); ++j) {
            if ((*head)[j] != fields[i]) continue;
            take(fields[i], i < headers.size() ? headers[i] : std::string(), (*value)[j]);
            break;
        }
    }
}

std::optional<WTFundInformation> WTLatestFundInformation(const TradeDataEngine& e) {
    if (e.Headers11917.empty()) return WTFundInformation{e.Str1091, e.Str1094, e.Str1123};
    if (e.JJXX11917.empty() || !e.JJXX11917.front()) return std::nullopt;
    WTFundInformation info;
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
    const std::string market = WTGB20(fund.market), exchange = WTGB20(fund.exchange), price = WTGB20(fund.price),
                      holder = WTGB20(account), code = WTGB20(fund.code);
    return {.send = [=] { return WTEngine().request11110(market, holder, exchange, code, price, "0", "0", tag); },
            .onReply = [take = std::move(onReply)](const WTOutcome& reply) { take(WTReplyText(reply, 1061)); }};
}

std::string WTFundOrderWords(const WTOutcome& reply) {
    const std::string risk = WTReplyText(reply, 1208);
    if (!risk.empty()) return WTRiskHeldBackWords(risk);
    return WTStockOrder::placedWords(reply);
}

namespace {

using Marks = std::span<const std::string_view>;

// Blanks a broker's text may begin or end with: line breaks, tabs, the full-width and the no-break blank.
constexpr std::string_view kBlanks[] = {" ", "\t", "\r", "\n", "\v", "\f", "　", "\u00a0"};
constexpr std::string_view kQuestionMarks[] = {"?", "？"};
// Marks that end a sentence: the reason keeps the one it ends with. "." only where it ends one (sentenceEndAt).
constexpr std::string_view kSentenceEnds[] = {"?", "？", "。", "!", "！", "."};
// Marks a clause trails off with before what followed it.
constexpr std::string_view kTrailingMarks[] = {",", "，", ";", "；", ":", "：", "、"};
// What parts one clause from the next.
constexpr std::string_view kClauseEnds[] = {"?", "？", "。", "!", "！", ".", ",", "，", ";", "；", ":", "：", "\n", "\r"};
// The words that lead a question in with "是否" ("请确认是否继续", "您是否继续"), longest first.
constexpr std::string_view kAskingLeads[] = {"请确认您", "请问您", "请您确认", "请确认", "请问", "您"};

// The length of the mark of `marks` that `text` ends with; 0 for none.
size_t markAtEnd(std::string_view text, Marks marks) {
    for (std::string_view m : marks)
        if (text.ends_with(m)) return m.size();
    return 0;
}

// The length of the mark of `marks` that `text` starts with; 0 for none.
size_t markAtStart(std::string_view text, Marks marks) {
    for (std::string_view m : marks)
        if (text.starts_with(m)) return m.size();
    return 0;
}

// Whether the mark at `at` of `text` ends what stands before it. A "." does so only when nothing, a blank or a
// character beyond ASCII follows it, as after a sentence ("(C2). Do", "R5.您"): not in a number or a name ("1.05",
// "www.example.com").
bool sentenceEndAt(std::string_view text, size_t at) {
    if (text[at] != '.' || at + 1 == text.size()) return true;
    return markAtStart(text.substr(at + 1), kBlanks) || static_cast<unsigned char>(text[at + 1]) >= 0x80;
}

// `text` without the marks of either list it ends with.
void trimEnd(std::string& text, Marks marks, Marks more = {}) {
    while (size_t m = std::max(markAtEnd(text, marks), markAtEnd(text, more))) text.resize(text.size() - m);
}

// Where the question that asks "是否" in `text` after `from` starts, with the words that lead it in; npos for
// none. `led`: words that ask him lead it in.
size_t askedInWords(std::string_view text, size_t from, bool& led) {
    const size_t at = text.rfind("是否");
    led = false;
    if (at == std::string_view::npos || at < from) return std::string_view::npos;
    for (std::string_view lead : kAskingLeads)
        if (at - from >= lead.size() && text.substr(at - lead.size(), lead.size()) == lead) {
            led = true;
            return at - lead.size();
        }
    return at;
}

// The broker's reason in a risk warning: the warning without the question it closes with, asked in marks
// ("是否继续?", "您确定吗？") or in words ("请确认是否继续购买。"), whatever marks, line breaks or blanks stand
// before or after it. Where neither marks nor words part the reason from the question, the warning stays whole:
// its reason matters more than a question left in it. Empty when the warning is its question alone.
std::string reasonOf(std::string text) {
    while (size_t m = markAtStart(text, kBlanks)) text.erase(0, m);
    for (;;) {
        trimEnd(text, kBlanks);
        // The closing clause, without the marks and blanks it ends with: it asks when a question mark is among them.
        std::string_view body = text;
        bool asked = false;
        while (size_t m = std::max({markAtEnd(body, kBlanks), markAtEnd(body, kSentenceEnds),
                                    markAtEnd(body, kTrailingMarks)})) {
            asked = asked || markAtEnd(body, kQuestionMarks);
            body.remove_suffix(m);
        }
        size_t clause = 0;  // where it starts
        for (std::string_view m : kClauseEnds) {
            size_t at = body.rfind(m);
            while (at != std::string_view::npos && !sentenceEndAt(body, at))
                at = at ? body.rfind(m, at - 1) : std::string_view::npos;
            if (at != std::string_view::npos) clause = std::max(clause, at + m.size());
        }
        size_t first = clause;  // its first word
        while (size_t m = markAtStart(body.substr(first), kBlanks)) first += m;
        bool led = false;
        const size_t words = askedInWords(body, clause, led);
        size_t cut = 0;  // where the question starts
        if (asked) cut = words != std::string_view::npos ? words : clause;
        else if (words != std::string_view::npos && (led || words == first)) cut = words;
        else return text;  // it asks nothing
        std::string before(body.substr(0, cut));
        trimEnd(before, kBlanks, kTrailingMarks);
        if (before.empty()) return words == first ? std::string() : text;  // all question, or its reason too
        text = std::move(before);
    }
}

// `text` without the blanks it begins and ends with.
std::string trimmed(std::string_view text) {
    while (size_t m = markAtStart(text, kBlanks)) text.remove_prefix(m);
    std::string out(text);
    trimEnd(out, kBlanks);
    return out;
}

// Where the first sentence of `text` ends, past its marks ("？！", "..."), when more than blanks follow it; npos for
// none.
size_t middleSentenceEnd(std::string_view text) {
    for (size_t at = 0; at < text.size(); ++at) {
        size_t end = at;
        while (end < text.size() && sentenceEndAt(text, end))
            if (size_t m = markAtStart(text.substr(end), kSentenceEnds)) end += m;
            else break;
        if (end == at) continue;
        size_t rest = end;
        while (size_t m = markAtStart(text.substr(rest), kBlanks)) rest += m;
        return rest < text.size() ? end : std::string_view::npos;
    }
    return std::string_view::npos;
}

// The broker's reason in a whole risk warning, read sentence by sentence: a question asked in its middle goes, and
// what stands after it stays as the broker wrote it (a reason, or words that cannot be told apart from one).
std::string reasonOfWarning(std::string_view text) {
    std::string out;
    for (;;) {
        const size_t end = middleSentenceEnd(text);
        const bool last = end == std::string_view::npos;
        const std::string upTo = out + std::string(text.substr(0, end));
        const std::string reason = reasonOf(upTo);
        if (reason == trimmed(upTo)) out = upTo;  // it asks nothing that can be parted from its reason
        else out = reason + (last || reason.empty() || markAtEnd(reason, kSentenceEnds) ? "" : "。");
        if (last) return trimmed(out);
        text.remove_prefix(end);
    }
}

// Whether `text` holds nothing but marks and blanks.
bool onlyMarks(std::string text) {
    for (size_t size = 0; size != text.size();) {
        size = text.size();
        trimEnd(text, kBlanks, kTrailingMarks);
        trimEnd(text, kSentenceEnds);
    }
    return text.empty();
}

}  // namespace

std::string WTRiskHeldBackWords(const std::string& warning) {
    std::string why = reasonOfWarning(warning);
    trimEnd(why, kBlanks, kTrailingMarks);
    if (onlyMarks(why)) return WTLocalized("委托没有提交，须先确认风险。");
    return WTLocalized("委托没有提交，须先确认风险：") + why + (markAtEnd(why, kSentenceEnds) ? "" : "。");
}

bool WTCheckCodeAndAmount(const std::string& code, const std::string& amount, const char* emptyMessage) {
    const char* refusal = nullptr;
    if (code.empty() || amount.empty()) refusal = emptyMessage;
    else if (!WTIsFullFundCode(code)) refusal = "  基金代码必须为完整的6位。";
    if (refusal) WTShowAlert(WTLocalized("提示信息"), refusal, WTLocalized("返回"));
    return !refusal;
}

bool WTIsFullFundCode(const std::string& code) { return ns::utf16Length(code) == kWTFundCodeLength; }

std::string WTFundCodePrefix(const std::string& code) { return ns::utf16Substring(code, 0, kWTFundCodeLength); }

std::optional<std::string> WTCompletedFundCode(ui::TextField& field) {
    const std::string code = field.text();
    if (ns::utf16Length(code) < kWTFundCodeLength || !field.isEditing()) return std::nullopt;
    field.resignFirstResponder();
    const std::string cut = WTFundCodePrefix(code);
    field.setText(cut);
    return cut;
}
