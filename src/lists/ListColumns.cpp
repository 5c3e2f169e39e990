/*
 * Turns the column configuration into the column set of a list, and a stock record into the row of
 * cells that fills it. CreateColumns filters the configured columns by head type and market and
 * adds the button columns. A RowBuilder made from that set looks up a cell function for each title
 * once, in a shared table, and build then runs those functions for every record. The title is
 * therefore the link between configuration and cell: it picks the function and also becomes the
 * tag of a text cell. Price changes are measured against the References that build works out per
 * record, since futures and open funds use another base than the previous close.
 */
#include "lists/ListColumns.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "foundation/log.h"
#include "foundation/number.h"
#include "quote/StockBasicInf.h"
#include "toolkit/hq_util.h"

namespace {

constexpr uint32_t kCyan = 0xFF52FFFF;
constexpr uint32_t kYellow = 0xFFFFFF52;
constexpr uint32_t kGrey = 0xFFC0C0C0;

// An empty part matches nothing, although find would report it at position 0; an empty head type
// thus lets through just the common columns.
bool contains(std::string_view text, std::string_view part) {
    return !part.empty() && text.find(part) != std::string_view::npos;
}

// Makes a column that is not in the configuration. Its size stays 0, whereas CreateColumns gives
// configured columns 16.
ColumnRecord added(const char* title, const char* width) {
    return ColumnRecord{
        .listType = {}, .title = title, .order = "0", .statu = "0", .showLR = "R", .align = "C", .width = width, .size = 0};
}

// Inserts before the `fromEnd`-th column from the end; where there are not that many, at the end.
void insertFromEnd(Columns& columns, size_t fromEnd, ColumnRecord c) {
    // The cast keeps the iterator offset signed. With 5 columns and fromEnd 2 the new one lands at
    // index 3, leaving two behind it.
    auto at = columns.size() >= fromEnd ? columns.end() - long(fromEnd) : columns.end();
    columns.insert(at, std::move(c));
}

std::string decimal(int32_t v) { return std::to_string(v); }

using Refs = RowBuilder::References;
using S = StockBasicInf;

RowCell text(std::string t, uint32_t color, const std::string& title) { return RowCell::Text(std::move(t), color, title); }

// One price column coloured against the previous close.
template <int32_t S::*field, int len>
RowCell priceVsClose(const S& s, const Refs&, const std::string& title) {
    // The field is a template argument, so one body serves several columns and each use in the
    // table is an ordinary function. The colour call takes the base first and the price second;
    // swapping them would reverse rise and fall.
    return text(HQUtil::FormatPrice(s.*field, len, s.decimal), HQUtil::getColorFromPrice(s.closeprice, s.*field), title);
}
template <int32_t S::*field, int len>
RowCell priceGrey(const S& s, const Refs&, const std::string& title) {
    return text(HQUtil::FormatPrice(s.*field, len, s.decimal), kGrey, title);
}
// Net values and money-fund incomes coloured by the settlement against the previous one.
template <int32_t S::*field>
RowCell priceVsSettlement(const S& s, const Refs&, const std::string& title) {
    // Text and colour come from different fields: the cell prints the chosen field, but its colour
    // follows settlement against ysettlement.
    return text(HQUtil::FormatPrice(s.*field, 7, s.decimal), HQUtil::getColorFromPrice(s.ysettlement, s.settlement),
                title);
}
template <auto field>
RowCell ddx(const S& s, const Refs&, const std::string& title) {
    return text(HQUtil::getDDXString(s.*field), kGrey, title);
}
template <auto field, uint32_t color>
RowCell rate(const S& s, const Refs&, const std::string& title) {
    // A colour of 0 is a marker, not a colour: it asks for one derived from the value. Columns
    // with a fixed colour pass it as the argument.
    return text(HQUtil::FormatDivisionRate(s.*field, 10000, false), color == 0 ? HQUtil::getColorFromZF(s.*field) : color,
                title);
}
template <auto field, uint32_t color>
RowCell percent(const S& s, const Refs&, const std::string& title) {
    // Same as rate except for the last formatting flag.
    return text(HQUtil::FormatDivisionRate(s.*field, 10000, true), color == 0 ? HQUtil::getColorFromZF(s.*field) : color,
                title);
}
template <auto field>
RowCell days(const S& s, const Refs&, const std::string& title) {
    return text(HQUtil::FromInteger(s.*field, "天"), kGrey, title);
}
template <const char* file, const char* flag, const char* command>
RowCell button(const S&, const Refs&, const std::string&) {
    // The record and title are unused; the cell's tag is the command number instead of the column
    // title that text cells carry.
    return RowCell::Image(file, "58*40", flag, command);
}

// Named arrays, because a string literal cannot be a template argument. The numbers are the
// commands the buttons put in their tags.
constexpr char kDeleteImage[] = "button_09.png", kMoveImage[] = "button_08.png", kMembersImage[] = "button_04.png",
               kDetailsImage[] = "button_01.png", kOne[] = "1", kZero[] = "0", kDelete[] = "104", kMove[] = "101",
               kMembers[] = "102", kDetails[] = "103";

// Built on the first call and shared by all builders afterwards. Keys must equal the configured
// titles exactly; some titles share a function or field, such as 开盘 and 今开, or 成交量 and 总手.
const std::unordered_map<std::string, RowBuilder::Cell>& builders() {
    static const std::unordered_map<std::string, RowBuilder::Cell> table = {
        {"$1", [](const S&, const Refs&, const std::string&) { return RowCell::Image("statu_01.png", "10*10", "2", kStatusIconTag); }},
        {"代码", [](const S& s, const Refs&, const std::string& t) { return text(HQUtil::getNumCode(s.code), kCyan, t); }},
        {"名称", [](const S& s, const Refs&, const std::string& t) { return text(s.name, kYellow, t); }},
        {"最新", &priceVsClose<&S::newprice, 8>},
        {"涨幅",
         [](const S& s, const Refs& r, const std::string& t) {
             // Uses r.change where 涨跌 below uses r.diff, because the two bases differ for open
             // funds.
             return text(HQUtil::FormatZAFString(s.newprice, r.change, true), HQUtil::getColorFromPrice(r.change, s.newprice), t);
         }},
        {"昨收", &priceGrey<&S::closeprice, 7>},
        {"成交额", [](const S& s, const Refs&, const std::string& t) { return text(HQUtil::FormatAmount(s.amount, 5, 2), kCyan, t); }},
        {"成交量", [](const S& s, const Refs&, const std::string& t) { return text(HQUtil::FormatVolume(s.vol, 5, 2, "--"), kYellow, t); }},
        {"总手", [](const S& s, const Refs&, const std::string& t) { return text(HQUtil::FormatVolume(s.vol, 5, 2, "--"), kYellow, t); }},
        {"开盘", &priceVsClose<&S::openprice, 7>},
        {"今开", &priceVsClose<&S::openprice, 7>},
        {"最高", &priceVsClose<&S::highprice, 7>},
        {"最低", &priceVsClose<&S::lowprice, 7>},
        {"涨跌",
         [](const S& s, const Refs& r, const std::string& t) {
             return text(HQUtil::FormatZDString(s.newprice, r.diff, s.decimal), HQUtil::getColorFromPrice(r.diff, s.newprice), t);
         }},
        {"振幅", [](const S& s, const Refs&, const std::string& t) { return text(HQUtil::FormatZEFString(s.lowprice, s.highprice, false), kGrey, t); }},
        {"涨速", &rate<&S::IncreaseSPD, 0>},
        {"换手", &rate<&S::huanshou, kYellow>},
        {"量比", [](const S& s, const Refs&, const std::string& t) { return text(HQUtil::FormatLiangbi(s.liangbi), kGrey, t); }},
        {"委比", &rate<&S::weibi, 0>},
        {"市盈", [](const S& s, const Refs&, const std::string& t) { return text(HQUtil::FormatShiyingRate(s.shiyingRate), kYellow, t); }},
        {"市净", [](const S& s, const Refs&, const std::string& t) { return text(HQUtil::FormatShijingRate(s.shijingRate), kGrey, t); }},
        {"结算",
         [](const S& s, const Refs&, const std::string& t) {
             // Coloured against the previous settlement, not the previous close.
             return text(HQUtil::FormatPrice(s.settlement, 7, s.decimal), HQUtil::getColorFromPrice(s.ysettlement, s.settlement), t);
         }},
        {"昨结算", &priceGrey<&S::ysettlement, 7>},
        {"持仓", [](const S& s, const Refs&, const std::string& t) { return text(decimal(s.position), kGrey, t); }},
        {"昨持仓", [](const S& s, const Refs&, const std::string& t) { return text(decimal(s.yposition), kGrey, t); }},
        {"日增", [](const S& s, const Refs&, const std::string& t) { return text(decimal(s.position - s.yposition), kGrey, t); }},
        {"最新净值", &priceVsSettlement<&S::newprice>},
        {"上期净值", &priceGrey<&S::closeprice, 7>},
        {"累计净值", &priceGrey<&S::amount, 7>},
        {"万份收益", &priceVsSettlement<&S::newprice>},
        {"七日年化收益率", &priceGrey<&S::sevenDYRate, 7>},
        {"上期万份收益", &priceGrey<&S::closeprice, 7>},
        {"上期年化收益率", &priceGrey<&S::amount, 7>},
        {"截止日期", [](const S& s, const Refs&, const std::string& t) { return text(s.yesDate >= 1 ? decimal(s.yesDate) : "--", kYellow, t); }},
        {"当日DDX", &ddx<&S::ddx1>},
        {"当日DDY", &ddx<&S::ddy1>},
        {"当日DDZ", &ddx<&S::ddz1>},
        {"60日DDX", &ddx<&S::ddx60>},
        {"60日DDY", &ddx<&S::ddy60>},
        {"10日飘红天数", &days<&S::redCount>},
        {"10日连续飘红", &days<&S::redEvenCount>},
        {"7日涨幅", &percent<&S::riseRate7, 0>},
        {"7日换手率", &percent<&S::transpRate7, kYellow>},
        {"30日涨幅", &percent<&S::riseRate30, 0>},
        {"30日换手率", &percent<&S::transpRate30, kYellow>},
        {"删除", &button<kDeleteImage, kOne, kDelete>},
        {"位置", &button<kMoveImage, kOne, kMove>},
        {"成份", &button<kMembersImage, kOne, kMembers>},
        {"详情", &button<kDetailsImage, kZero, kDetails>},
    };
    return table;
}

}  // namespace

// Numbers stay as text here and are parsed on request by orderNumber, statuNumber and widthNumber.
// The size is not read from the configuration; the caller sets it.
ColumnRecord ColumnRecord::fromConfig(const ns::Dictionary& item) {
    ColumnRecord c;
    c.listType = item.stringForKey("listType");
    c.title = item.stringForKey("title");
    c.order = item.stringForKey("order");
    c.statu = item.stringForKey("statu");
    c.showLR = item.stringForKey("showLR");
    c.align = item.stringForKey("align");
    c.width = item.stringForKey("width");
    return c;
}

int ColumnRecord::orderNumber() const { return ns::intValue(order); }
int ColumnRecord::statuNumber() const { return ns::intValue(statu); }
int ColumnRecord::widthNumber() const { return ns::intValue(width); }

RowCell RowCell::Text(std::string text, uint32_t color, const std::string& title) {
    return RowCell{.text = std::move(text), .color = color, .size = {}, .flag = "1", .tag = title};
}

// The file name travels in the text field, which is what isImage relies on.
RowCell RowCell::Image(std::string file, std::string size, std::string flag, std::string tag) {
    return RowCell{.text = std::move(file), .size = std::move(size), .flag = std::move(flag), .tag = std::move(tag)};
}

// Cells have no separate kind: ".png" in the text marks an image, so button and icon files need
// that extension to be recognised.
bool RowCell::isImage() const { return text.find(".png") != std::string::npos; }

// Configured columns keep their order. A null config adds none, but the button columns below are
// still added, and entries that are not dictionaries are skipped.
Columns CreateColumns(const ns::Array* config, const std::string& headType, int market, bool editMode) {
    Columns columns;
    const bool local = headType == kLocalHeadType;
    if (config) {
        for (const auto& v : *config) {
            auto item = v.dictionary();
            if (!item) continue;
            const std::string listType = item->stringForKey("listType");
            const bool common = listType == "COMM";
            if (local) {
                // The local list takes the columns meant for member lists, not those naming its
                // own head type.
                if (!common && !contains(listType, kMemberHeadType)) continue;
            } else {
                // This filter belongs to the other lists; the local list keeps 委比 whatever the
                // market.
                if (item->stringForKey("title") == "委比" && (market == 101 || market == 102 || market == 17)) {
                    ns::DebugLog("委比跳过");
                    continue;
                }
                // A substring test, so one listType may name several head types and the column
                // appears in each of those lists.
                if (!common && !contains(listType, headType)) continue;
            }
            ColumnRecord c = ColumnRecord::fromConfig(*item);
            // Matches the added buttons, whose order is 0 as well.
            if (local && editMode) c.setOrder(0);
            c.size = 16;
            columns.push_back(std::move(c));
        }
    }
    if (local && editMode) {
        // The last column gives way to the delete and move buttons, which stand before the one that was
        // second to last. A set too short to have such places gets them at its end.
        if (columns.size() >= 2) {
            // Columns A B C D become A B C, then A B 删除 C, then A B 删除 位置 C: both inserts go
            // before the last column, so the second lands after the first.
            columns.pop_back();
            insertFromEnd(columns, 1, added("删除", "60"));
            insertFromEnd(columns, 1, added("位置", "60"));
        } else {
            columns.push_back(added("删除", "60"));
            columns.push_back(added("位置", "60"));
        }
    }
    // Done after the edit buttons, so it counts from the final end: A B C becomes A 成份 B C. With
    // fewer than two columns it goes last.
    if (market == ListNumber::Members) insertFromEnd(columns, 2, added("成份", "50"));
    return columns;
}

// Null for an unknown title; the constructor below relies on that to skip the column.
RowBuilder::Cell RowBuilder::cellOf(const std::string& title) {
    const auto& table = builders();
    auto it = table.find(title);
    return it == table.end() ? nullptr : it->second;
}

// Titles are resolved here once so that build needs no lookup per record. A title without a
// function gets no cell, so a row can be shorter than the column set.
RowBuilder::RowBuilder(const Columns& columns, int reqType, int market) : reqType_(reqType), market_(market) {
    cells_.reserve(columns.size());
    for (const auto& c : columns)
        if (Cell cell = cellOf(c.title)) cells_.push_back(Column{cell, c.title});
}

Row RowBuilder::build(const StockBasicInf& s) const {
    // Both bases start as the previous close, and the cases below replace them where another one
    // applies.
    References r{s.closeprice, s.closeprice};
    // Futures compare with the previous settlement; when that is below 1 the previous close stays
    // in use.
    if (reqType_ == ListKind::Futures && s.ysettlement >= 1) r.change = r.diff = s.ysettlement;
    // For open funds the percentage is measured against a value of one at the record's decimals: 4
    // decimals give 10000. The difference still uses the previous close.
    if (reqType_ == ListKind::Fund && market_ == ListNumber::OpenFunds) {
        int32_t one = 1;
        // Stops at nine steps because 10 to the 9th is the last power of ten that fits in int32_t.
        // A decimal of 0 or less leaves 1.
        for (int i = 0; i < s.decimal && i < 9; ++i) one *= 10;
        r.change = one;
    }
    Row row;
    row.reserve(cells_.size());
    for (const auto& c : cells_) row.push_back(c.cell(s, r, c.title));
    return row;
}
