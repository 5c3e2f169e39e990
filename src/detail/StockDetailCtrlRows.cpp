// The rows of the detail page's tables: the quote summary of the title bar, the order book, the quote table
// of each kind of instrument, the tick table, the big-order summary and list, and the index contribution.
// Cells are "text|0xcolour|align" (title cells "text|width|0xcolour|align|break").
#include "chart/MinLineCtrl.h"
#include "detail/DetailSupport.h"
#include "detail/StockDetailCtrl.h"
#include "quote/QuoteItems.h"
#include "quote/QuoteRequests.h"
#include "toolkit/hq_util.h"

namespace {

// The top byte of each colour is its alpha: kLabel is white at 0x66 of 0xFF, which is 40 percent,
// and kNeutral is an opaque grey.
constexpr cg::Color kLabel = 0x66FFFFFF;
constexpr cg::Color kNeutral = 0xFFC0C0C0;
constexpr cg::Color kVolume = 0xFFFEE772;
constexpr cg::Color kRise = 0xFFFF5252;
constexpr cg::Color kFall = 0xFF52FF52;
constexpr cg::Color kIndexAmount = 0xDD88FFFF;

std::string label(const char* text) { return detail::cell(text, kLabel, "L"); }
std::string value(const std::string& text, cg::Color color) { return detail::cell(text, color, "R"); }
// The colour goes into the text as lower-case hex, so "最高:" becomes "最高:|0|0x66ffffff|L|0". The
// bar separates the fields, so the text itself must not contain one.
std::string titleLabel(const char* text) { return detail::fmt("%s|0|0x%x|L|0", text, unsigned(kLabel)); }
std::string titleValue(const std::string& text, int width, cg::Color color, int brk) {
    return detail::fmt("%s|%d|0x%x|L|%d", text.c_str(), width, unsigned(color), brk);
}

std::string price(int32_t p, int dec) { return HQUtil::FormatPrice(p, 8, dec); }
std::string volume(int32_t v) { return HQUtil::FormatVolume(v, 5, 2, "--"); }
std::string amount(int32_t a) { return HQUtil::FormatAmount(a, 5, 2); }
// The reference comes first here, while FormatZAFString and FormatZDString take the current price
// first. Swapping the arguments compiles without complaint, since both are int32_t.
cg::Color against(int32_t reference, int32_t p) { return HQUtil::getColorFromPrice(reference, p); }

// The records of a request's list, of one kind.
template <class T> std::vector<ns::Ref<T>> records(const ns::Ref<ns::Array>& list) {
    std::vector<ns::Ref<T>> out;
    if (!list) return out;
    // Entries of another type are skipped, so an index into the result can be lower than the
    // entry's index in the list.
    for (const ns::Value& v : *list)
        if (auto r = v.objectAs<T>()) out.push_back(r);
    return out;
}

}  // namespace

// Cells go in as label and value in turn, two lines of them: three pairs a line for a traded
// instrument, two for a fund. The last value of the first line carries the break flag 1, so moving
// or adding a pair means moving that flag too.
void StockDetailCtrl::CreateTitleShowArr(std::vector<std::string>& arr) const {
    arr.clear();
    const StockBasicInf& s = *m_SBI;
    const int dec = s.decimal;
    if (isFund()) {
        // A fund trades at its net value: no day's high, low, volume or turnover.
        const FundNetValues f = fundNetValues();
        const cg::Color C = against(f.previous, f.latest);
        // A change needs two positive net values. Before the series arrives both are 0, and with a
        // single point the previous one is 0; either way the change cells show "--".
        const bool both = f.latest > 0 && f.previous > 0;
        arr.push_back(titleLabel("涨幅:"));
        arr.push_back(titleValue(both ? HQUtil::FormatZAFString(f.latest, f.previous, true) : "--", 76, C, 0));
        arr.push_back(titleLabel("上期净值:"));
        arr.push_back(titleValue(price(f.previous, dec), 88, kNeutral, 1));
        arr.push_back(titleLabel("涨跌:"));
        arr.push_back(titleValue(both ? HQUtil::FormatZDString(f.latest, f.previous, dec) : "--", 76, C, 0));
        arr.push_back(titleLabel("累计净值:"));
        arr.push_back(titleValue(price(f.accumulated, dec), 88, kNeutral, 0));
        return;
    }
    // Measured against the previous close, this colour serves both change cells; the high and low
    // below are coloured against the day's open instead.
    const cg::Color C = against(s.closeprice, s.newprice);
    arr.push_back(titleLabel("涨幅:"));
    arr.push_back(titleValue(HQUtil::FormatZAFString(s.newprice, s.closeprice, true), 76, C, 0));
    arr.push_back(titleLabel("最高:"));
    arr.push_back(titleValue(price(s.highprice, dec), 88, against(s.openprice, s.highprice), 0));
    arr.push_back(titleLabel("成交量:"));
    arr.push_back(titleValue(volume(s.vol), 88, kVolume, 1));
    arr.push_back(titleLabel("涨跌:"));
    arr.push_back(titleValue(HQUtil::FormatZDString(s.newprice, s.closeprice, dec), 76, C, 0));
    arr.push_back(titleLabel("最低:"));
    arr.push_back(titleValue(price(s.lowprice, dec), 88, against(s.openprice, s.lowprice), 0));
    arr.push_back(titleLabel("成交额:"));
    arr.push_back(titleValue(amount(s.amount), 88, kVolume, 0));
}

// Builds three cells a row: title, price and volume. Rows run from the highest sell level down to
// sell one, then from buy one downwards, so the best prices meet in the middle. It is not const
// because it also records each row's price in SBprices.
void StockDetailCtrl::CreateMMWDShowArr(std::vector<std::string>& arr) {
    arr.clear();
    const StockBasicInf& s = *m_SBI;
    const int n = bookLevels();
    int row = 0;
    // The row counter advances with each call, so levels must be added in display order for
    // SBprices to match the rows. With 5 levels a side all 10 slots are written; with 1 only slots
    // 0 and 1 are, and the others keep older prices. More than 5 levels would overrun the array.
    auto level = [&](const char* title, int32_t p, int32_t v) {
        arr.push_back(label(title));
        arr.push_back(value(price(p, s.decimal), against(s.closeprice, p)));
        arr.push_back(value(v < 1 ? std::string("--") : std::to_string(v), kVolume));
        SBprices[size_t(row++)] = p;
    };
    // SellTitle starts at level ten, so level k sits at 10 - k: k = 5 takes title 5 (卖五) with
    // sellPrice[4], and k = 1 takes title 9 (卖一) with sellPrice[0].
    for (int k = n; k >= 1; --k) level(SellTitle[size_t(10 - k)], s.sellPrice[k - 1], s.sellVol[k - 1]);
    // BuyTitle starts at level one, so titles and prices share the index k - 1.
    for (int k = 1; k <= n; ++k) level(BuyTitle[size_t(k - 1)], s.buyPrice[k - 1], s.buyVol[k - 1]);
}

// Accepts stock and index big orders from the same list. A missing list leaves the array empty,
// which clears the table.
void StockDetailCtrl::CreateDDLShowArr(std::vector<std::string>& arr) const {
    arr.clear();
    auto list = QuoteReq::BigOrders(*StkDDIDict);
    if (!list) return;
    for (const ns::Value& v : *list) {
        int type = 0, time = 0, vol = 0;
        std::string name;
        if (auto s = v.objectAs<StockDDDetailItem>()) {
            type = s->type, time = s->time, vol = s->vol;
        } else if (auto i = v.objectAs<IndexDDDetailItem>()) {
            type = i->type, time = i->time, vol = i->vol, name = i->name;
        } else {
            // An entry of neither type adds no cells at all, as a partial row would shift every
            // cell after it into the wrong column.
            continue;
        }
        // Types 0 and 2 take the rise colour; all other values, unknown ones included, take the
        // fall colour.
        const cg::Color K = type == 0 || type == 2 ? kRise : kFall;
        // A kind byte the list of kinds does not name shows as unknown.
        const std::string kind = type >= 0 && type < int(m_DDType.size()) ? m_DDType[size_t(type)] : "--";
        arr.push_back(value(HQUtil::formatTime(time, false), kNeutral));
        // The name cell makes four cells a row, matching the four-column header onStaticReply sets
        // for an SH or SZ index; a stock's rows have three.
        if (m_bIsIndex) arr.push_back(value(name, K));
        arr.push_back(value(kind, K));
        arr.push_back(value(volume(vol), kVolume));
    }
}

void StockDetailCtrl::CreateGXLShowArr(std::vector<std::string>& arr) const {
    arr.clear();
    for (const auto& item : records<IndexGXItem>(QuoteReq::IndexGXMembers(*IndexGXDict))) {
        // The sign of the contribution colours both figures, even if the member's own change has
        // the other sign; 0 counts as a rise.
        const cg::Color G = item->digit >= 0 ? kRise : kFall;
        arr.push_back(detail::cell(item->name, kNeutral, "L"));
        // Both figures are stored in hundredths: a risefall of 256 shows as "2.6%", and a digit of
        // 256 as "2.56".
        arr.push_back(value(detail::fmt("%.1f%%", double(float(item->risefall) / 100.0f)), G));
        arr.push_back(value(detail::fmt("%.2f", double(float(item->digit) / 100.0f)), G));
    }
}

void StockDetailCtrl::CreateFBLShowArr(std::vector<std::string>& arr) const {
    arr.clear();
    const auto ticks = records<StkStrikeDetailItem>(QuoteReq::Ticks(*StkPKIDict));
    for (size_t i = 0; i < ticks.size(); ++i) {
        const StkStrikeDetailItem& t = *ticks[i];
        // Within the minute of the tick before, only the seconds.
        const bool sameMinute = t.time > 10000 && i >= 1 && t.time / 100 == ticks[i - 1]->time / 100;
        // Times are packed as HHMMSS, so dividing by 100 drops the seconds: 93015 and 93042 both
        // give 930, and the second of them is shortened. The first tick has no predecessor and
        // shows in full.
        arr.push_back(value(HQUtil::formatTime(t.time, sameMinute), kNeutral));
        arr.push_back(value(price(t.dealPrice, m_SBI->decimal), against(m_SBI->closeprice, t.dealPrice)));
        arr.push_back(value(volume(t.dealVol), t.isOuterPan ? kRise : kFall));
        // Futures have a five-column header, so their rows need two more cells; other instruments
        // stop at three.
        if (!m_bIsQH) continue;
        arr.push_back(value(std::to_string(t.incVol), kLabel));
        // dealType counts from 1: type 1 reads m_XZType[0] and type 8 reads m_XZType[7]. Anything
        // outside that range shows "--" instead of reading past the table.
        arr.push_back(value(t.dealType >= 1 && t.dealType <= 8 ? m_XZType[size_t(t.dealType - 1)] : "--", kVolume));
    }
}

// Rates are in hundredths of a percent, so 10000 is a whole side. Each of the eight rows holds a
// label, a volume and a percentage.
void StockDetailCtrl::CreateDDBShowArr(std::vector<std::string>& arr) const {
    arr.clear();
    const StockBasicInf& s = *m_SBI;
    // The small orders' share is what the three larger classes leave of the side (none when they show none).
    auto small = [](int16_t a, int16_t b, int16_t c) {
        // With rates 1200, 2300 and 3000 the remainder is 3500, or 35 percent. If all three are 0
        // the remainder is the full 10000, which is turned into 0 so that missing data does not
        // read as all small orders.
        const int16_t r = int16_t(10000 - a - b - c);
        return r == 10000 ? int16_t(0) : r;
    };
    // The order is fixed, four buy classes and then four sell classes, because the row index also
    // picks the colour from DDColors.
    const struct {
        const char* label;
        int16_t rate;
    } rows[8] = {{"特大买单", s.buyTDDRate},  {"大买单", s.buyDDRate},
                 {"中买单", s.buyZDRate},      {"小买单", small(s.buyTDDRate, s.buyDDRate, s.buyZDRate)},
                 {"特大卖单", s.sellTDDRate}, {"大卖单", s.sellDDRate},
                 {"中卖单", s.sellZDRate},     {"小卖单", small(s.sellTDDRate, s.sellDDRate, s.sellZDRate)}};
    for (size_t i = 0; i < 8; ++i) {
        const cg::Color c = DDColors[i];
        const float rate = float(rows[i].rate);
        arr.push_back(detail::cell(rows[i].label, c, "L"));
        // The volume is the rate's share of the total volume, not of one side's: 200000 at a rate
        // of 1230 gives 24600, shown beside "12%". The fraction is cut off.
        arr.push_back(value(volume(int32_t(float(s.vol) * rate / 10000.0f)), c));
        arr.push_back(detail::fmt("%.0f%%|0x%x|R", double(rate / 100.0f), unsigned(c)));
    }
}

// The header set for these instruments has two name and value pairs to a row, so consecutive pairs
// sit side by side. The 16 common pairs fill 8 rows and the 6 futures pairs 3 more; an odd number
// of pairs would leave a row half filled.
void StockDetailCtrl::CreateBasicShowArr(std::vector<std::string>& arr) const {
    arr.clear();
    const StockBasicInf& s = *m_SBI;
    const int dec = s.decimal;
    const bool futures = HQUtil::isQHType(s.type);
    const cg::Color C = against(s.closeprice, s.newprice);
    auto pair = [&](const char* name, const std::string& text, cg::Color color) {
        arr.push_back(label(name));
        arr.push_back(value(text, color));
    };
    pair("最新", price(s.newprice, dec), C);
    pair("均价", price(s.avePrice, dec), C);
    pair("涨跌", HQUtil::FormatZDString(s.newprice, s.closeprice, dec), C);
    // Exactly one pair is added either way, which keeps the later pairs in their columns. Turnover
    // is volume over circulated capital, and a capital below 1 shows "--" rather than dividing by
    // zero.
    if (futures)
        pair("振幅", HQUtil::FormatZEFString(s.lowprice, s.highprice, true), C);
    else
        pair("换手",
             s.circulatedCapital < 1 ? std::string("--")
                                     : HQUtil::FormatPer(float(s.vol) / float(s.circulatedCapital), true),
             kVolume);
    pair("涨幅", HQUtil::FormatZAFString(s.newprice, s.closeprice, true), C);
    pair("今开", price(s.openprice, dec), against(s.closeprice, s.openprice));
    pair("总手", volume(s.vol), kVolume);
    pair("最高", price(s.highprice, dec), against(s.closeprice, s.highprice));
    pair("现手", volume(s.xianshou), kVolume);
    pair("最低", price(s.lowprice, dec), against(s.closeprice, s.lowprice));
    pair("总额", amount(s.amount), kVolume);
    pair("量比", HQUtil::FormatLiangbi(s.liangbi), kNeutral);
    pair("涨停", price(s.upStopPrice, dec), kRise);
    pair("跌停", price(s.downStopPrice, dec), kFall);
    pair("内盘", volume(s.npSellVol), kFall);
    // The outer volume is derived: a total of 12000 with npSellVol 5000 leaves 7000.
    pair("外盘", volume(s.vol - s.npSellVol), kRise);
    if (!futures) return;
    pair("持仓", std::to_string(s.position), kNeutral);
    pair("结算", price(s.settlement, dec), kNeutral);
    pair("增仓", std::to_string(s.incPosition), kNeutral);
    pair("前结", price(s.ysettlement, dec), kNeutral);
    // The day's change is today's position less yesterday's: 52000 - 50000 gives 2000, and a
    // falling position prints with a minus sign.
    pair("日增", std::to_string(s.position - s.yposition), kNeutral);
    pair("昨持", std::to_string(s.yposition), kNeutral);
}

bool StockDetailCtrl::isFund() const { return HQUtil::belongToMarket("OF", m_SBI->code); }

StockDetailCtrl::FundNetValues StockDetailCtrl::fundNetValues() const {
    FundNetValues f;
    // The fund check matters because the same chart list serves other instruments, whose points
    // must not be read as net values.
    if (!isFund() || !theMinLineCtrl || !theMinLineCtrl->m_mlineList) return f;
    const auto& series = *theMinLineCtrl->m_mlineList;
    const size_t n = series.count();
    // Counts back from the newest point at the end of the list. Checking n > back first keeps the
    // unsigned subtraction from wrapping on an empty or short list.
    auto point = [&](size_t back) { return n > back ? series.objectAtIndex(n - 1 - back).objectAs<StkMinLineItem>() : nullptr; };
    // The comma keeps both assignments under the condition. In a fund's series the point's ave
    // field carries the accumulated net value.
    if (auto latest = point(0)) f.latest = latest->price, f.accumulated = latest->ave;
    if (auto previous = point(1)) f.previous = previous->price;
    return f;
}

std::pair<int32_t, int32_t> StockDetailCtrl::titlePrices() const {
    // A fund has no trade price: its latest net value stands there.
    if (!isFund()) return {m_SBI->newprice, m_SBI->closeprice};
    const FundNetValues f = fundNetValues();
    return {f.latest, f.previous};
}

// Does not clear the array, so the caller passes an empty one, as onStaticReply does.
void StockDetailCtrl::CreateOpenFunBasicShowArr(std::vector<std::string>& arr) const {
    // An open-end fund ("OF") shows its net values: the latest and the one before from the net-value series
    // its minute chart holds ("--" until that series has come).
    const bool fund = isFund();
    if (fund || m_bSHSZ) {
        const FundNetValues f = fundNetValues();
        const int dec = m_SBI->decimal;
        const int32_t now = f.latest, before = f.previous;
        const cg::Color C = against(before, now);
        const std::pair<const char*, std::string> rows[] = {
            {"涨幅", now > 0 && before > 0 ? HQUtil::FormatZAFString(now, before, true) : "--"},
            {"净值", price(now, dec)},
            {"上期净值", price(before, dec)},
            {"累计净值", price(f.accumulated, dec)}};
        for (const auto& [name, text] : rows) {
            arr.push_back(label(name));
            // A change that cannot be computed stays neutral, while the real figures share the
            // colour of the latest net value against the previous one.
            arr.push_back(value(text, text == "--" ? kNeutral : C));
        }
    } else if (m_bIsHK) {
        const std::pair<const char*, cg::Color> rows[] = {
            {"万份收益", kRise}, {"七日年化收益", kNeutral}, {"上期万份收益", kFall}, {"上期年化收益", kFall}};
        for (const auto& [name, color] : rows) {
            arr.push_back(label(name));
            arr.push_back(value("--", color));
        }
    }
}

// One pair fills one row of the two-column header. Every index gets the first eight rows; the
// groups below depend on the market flags set in onStaticReply.
void StockDetailCtrl::CreateIndexBasicShowArr(std::vector<std::string>& arr) const {
    arr.clear();
    const StockBasicInf& s = *m_SBI;
    const int dec = s.decimal;
    const cg::Color C = against(s.closeprice, s.newprice);
    auto pair = [&](const char* name, const std::string& text, cg::Color color) {
        arr.push_back(label(name));
        arr.push_back(value(text, color));
    };
    pair("最新指数", price(s.newprice, dec), C);
    pair("指数涨跌", HQUtil::FormatZDString(s.newprice, s.closeprice, dec), C);
    pair("指数涨幅", HQUtil::FormatZAFString(s.newprice, s.closeprice, true), C);
    pair("总成交额", amount(s.amount), kIndexAmount);
    pair("昨日收盘", price(s.closeprice, dec), kNeutral);
    pair("今日开盘", price(s.openprice, dec), against(s.closeprice, s.openprice));
    pair("最高指数", price(s.highprice, dec), against(s.closeprice, s.highprice));
    pair("最低指数", price(s.lowprice, dec), against(s.closeprice, s.lowprice));
    if (m_bSHSZ) {
        pair("总市值", amount(s.totalMarketValue), kNeutral);
        pair("流通市值", amount(s.circulatedMarketValue), kNeutral);
        pair("均价", price(s.avePrice, dec), kNeutral);
        pair("加权均价", price(s.weightingAvePrice, dec), kNeutral);
    }
    // This is the same condition under which ReqDynamicInf requests the rise and fall counts, so
    // the two should change together.
    if (m_bSHSZ || m_bIsHK) {
        pair("上涨家数", detail::fmt("%d家", s.riseCount), kRise);
        pair("平盘家数", detail::fmt("%d家", s.planeCount), kNeutral);
        pair("下跌家数", detail::fmt("%d家", s.fallCount), kFall);
    }
}
