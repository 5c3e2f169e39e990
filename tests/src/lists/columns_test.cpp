// The column set of a list by head type and list number, and the cells of a row: texts, colours and the price
// a change is measured against.
#include <gtest/gtest.h>

#include <iterator>

#include "lists/ListColumns.h"
#include "quote/StockBasicInf.h"

namespace {

// Makes one column record as the configuration stores it, with numbers held as strings. Only the
// head type, title and sort order vary; listType may name several head types separated by commas.
ns::Ref<ns::Dictionary> column(const std::string& listType, const std::string& title, const std::string& order = "1") {
    return ns::Dictionary::create({{"listType", listType}, {"title", title}, {"order", order}, {"statu", "0"},
                                   {"showLR", "C"}, {"align", "R"}, {"width", "70"}});
}

// Joins the titles with commas, so a single string comparison checks both which columns are
// present and their order.
std::string titles(const Columns& cols) {
    std::string out;
    for (const auto& c : cols) out += (out.empty() ? "" : ",") + c.title;
    return out;
}

// The order of the entries matters, since the expected lists keep it. The COMM entries at both
// ends belong to any head type, and 委比 belongs to two. For CMDA on list 1 the picks are 代码, 最新, 委比
// and 详情; 涨幅 and 持仓 are passed over.
ns::Ref<ns::Array> config() {
    return ns::Array::create({column("COMM", "代码", "0"), column("CMDA", "最新"), column("CMDA,CMDH", "委比"),
                              column("CMDH", "涨幅"), column("CMDB", "持仓"), column("COMM", "详情", "0")});
}

}  // namespace

TEST(ListColumns, EachListTakesTheColumnsOfItsHeadType) {
    struct Case {
        const char* head;
        int market;
        bool edit;
        const char* want;
    } cases[] = {
        {"CMDA", 1, false, "代码,最新,委比,详情"},
        {"CMDA", 102, false, "代码,最新,详情"},  // 委比 is left out of the lists 101, 102 and 17
        {"CMDA", 17, false, "代码,最新,详情"},
        {"CMDB", 40, false, "代码,持仓,详情"},
        // Local lists show the columns of CMDH; edit mode drops the last for the delete and move buttons.
        {"CMDC", 107, false, "代码,委比,涨幅,详情"},
        {"CMDC", 107, true, "代码,委比,删除,位置,涨幅"},
        // List 105 gets its constituent button before its last two columns.
        {"CMDH", 105, false, "代码,委比,成份,涨幅,详情"},
        {"", 1, false, "代码,详情"},  // no head type: only the common columns
    };
    for (const auto& c : cases) {
        // The array from config() is a temporary whose reference lasts only for this statement, so
        // the columns read below must hold their own values. A fresh array per case also keeps one
        // case from affecting the next.
        Columns cols = CreateColumns(config().get(), c.head, c.market, c.edit);
        EXPECT_EQ(c.want, titles(cols)) << c.head << " " << c.market << (c.edit ? " edit" : "");
        for (const auto& col : cols) {
            // config() has none of these three titles, so finding one means CreateColumns added
            // it. That is why they are held to a different size and alignment from the configured
            // columns.
            if (col.title == "删除" || col.title == "位置" || col.title == "成份") {
                EXPECT_EQ(0, col.size);
                EXPECT_EQ("R", col.showLR);
            } else {
                // The configuration gives a width of 70 but no size, so the 16 does not come from
                // the records.
                EXPECT_EQ(16, col.size) << col.title;
                // 涨幅 is configured with order 1 and still has to come out as 0 here, so edit mode
                // must override the configured order.
                if (c.edit) {
                    EXPECT_EQ(0, col.orderNumber()) << col.title;  // nothing sorts in edit mode
                }
            }
        }
    }
    // A null configuration is accepted and gives no columns, as long as neither edit mode nor list
    // 105 adds its buttons.
    EXPECT_TRUE(CreateColumns(nullptr, "CMDA", 1, false).empty());
}

// With enough columns, edit mode drops the last and puts its buttons before the new last one, and
// list 105 inserts before the last two. With one column or none there is no such place: nothing is
// dropped and the buttons are appended.
TEST(ListColumns, TooFewColumnsGetTheAddedOnesAtTheEnd) {
    // The same array serves the edit call and the list 105 call, so the second result also shows
    // that the first added no buttons to it.
    auto one = ns::Array::create({column("COMM", "名称")});
    EXPECT_EQ("名称,删除,位置", titles(CreateColumns(one.get(), "CMDC", 107, true)));
    EXPECT_EQ("删除,位置", titles(CreateColumns(nullptr, "CMDC", 107, true)));
    EXPECT_EQ("名称,成份", titles(CreateColumns(one.get(), "CMDH", 105, false)));
    EXPECT_EQ("成份", titles(CreateColumns(nullptr, "CMDH", 105, false)));
}

namespace {

// Sets only the titles and leaves the other fields at their defaults, which is enough for
// RowBuilder to choose the cells.
Columns named(std::initializer_list<const char*> names) {
    Columns cols;
    for (const char* n : names) {
        ColumnRecord c;
        c.title = n;
        cols.push_back(c);
    }
    return cols;
}

const RowCell& cell(const Row& row, size_t i) { return row.at(i); }

}  // namespace

// Eleven titles give ten cells because 没有这列 is skipped. 详情 therefore sits at index 9, not 10: a
// cell's index matches its column's only while no earlier title was skipped.
TEST(ListColumns, CellsShowTheRecordInItsColumnsFormats) {
    StockBasicInf s;
    s.code = "SH600000";
    s.name = "示范银行";
    // Prices are integers scaled by ten to this power, so 1050 reads as 10.50. The change is (1050
    // - 1000) / 1000, or 5.00%.
    s.decimal = 2;
    s.closeprice = 1000;
    s.newprice = 1050;
    s.openprice = 990;
    // Volumes from ten thousand up are shown in 万: 123456 / 10000 is 12.3456, rounded to 12.35万.
    s.vol = 123456;
    // A zero amount counts as missing and shows "--" instead of 0.
    s.amount = 0;
    s.yesDate = 0;
    Row row = RowBuilder(named({"代码", "名称", "最新", "涨幅", "涨跌", "今开", "成交量", "成交额", "截止日期", "没有这列", "详情"}),
                         ListKind::Market, 1)
                  .build(s);
    ASSERT_EQ(10u, row.size());  // the title without a builder adds no cell
    // The two-letter market prefix of the code is not shown.
    EXPECT_EQ("600000", cell(row, 0).text);
    EXPECT_EQ(0xFF52FFFFu, cell(row, 0).color);
    EXPECT_EQ("示范银行", cell(row, 1).text);
    EXPECT_EQ(0xFFFFFF52u, cell(row, 1).color);
    EXPECT_EQ("10.50", cell(row, 2).text);
    EXPECT_EQ(0xFFFF5252u, cell(row, 2).color);  // above the previous close
    EXPECT_EQ("5.00%", cell(row, 3).text);
    EXPECT_EQ("0.50", cell(row, 4).text);
    EXPECT_EQ("9.90", cell(row, 5).text);
    EXPECT_EQ(0xFF52FF52u, cell(row, 5).color);  // opened below it
    EXPECT_EQ("12.35万", cell(row, 6).text);
    EXPECT_EQ("--", cell(row, 7).text);
    EXPECT_EQ("--", cell(row, 8).text);  // no closing date
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ("1", cell(row, i).flag);
        EXPECT_FALSE(cell(row, i).isImage());
    }
    // A text cell carries its column title as the tag, while an image cell carries a number in
    // string form.
    EXPECT_EQ("涨跌", cell(row, 4).tag);
    // In an image cell, text holds the file name instead of words to display.
    const RowCell& details = cell(row, 9);
    EXPECT_TRUE(details.isImage());
    EXPECT_EQ("button_01.png", details.text);
    EXPECT_EQ("58*40", details.size);
    EXPECT_EQ("0", details.flag);
    EXPECT_EQ("103", details.tag);
}

// For the futures case with a settlement, (1100 - 1050) / 1050 gives 4.76%. For fund list 2300 the
// reference is 10000, so (1100 - 10000) / 10000 gives -89.00%, while the difference stays 1100 -
// 1000, shown with four decimals as 0.0100.
TEST(ListColumns, ChangesAreMeasuredAgainstTheListsReference) {
    StockBasicInf s;
    s.decimal = 2;
    s.closeprice = 1000;
    s.newprice = 1100;
    const Columns cols = named({"涨幅", "涨跌"});
    struct Case {
        int kind, market;
        // The market case also sets 1050 here, to prove that a market list ignores it; 0 means
        // there is no settlement.
        int32_t ysettlement;
        int8_t decimal;
        const char* change;
        const char* diff;
    } cases[] = {
        {ListKind::Market, 1, 1050, 2, "10.00%", "1.00"},        // the previous close
        {ListKind::Futures, 40, 1050, 2, "4.76%", "0.50"},       // the previous settlement
        {ListKind::Futures, 40, 0, 2, "10.00%", "1.00"},         // none: the previous close
        {ListKind::Fund, 2300, 0, 4, "-89.00%", "0.0100"},       // a net value of 1 (10^4); the change keeps the close
        {ListKind::Fund, 2301, 0, 4, "10.00%", "0.0100"},
    };
    for (const auto& c : cases) {
        // The record is shared by all cases, so both varying fields are set again before each
        // build.
        s.ysettlement = c.ysettlement;
        s.decimal = c.decimal;
        Row row = RowBuilder(cols, c.kind, c.market).build(s);
        EXPECT_EQ(c.change, row[0].text) << c.kind << ":" << c.market;
        EXPECT_EQ(c.diff, row[1].text) << c.kind << ":" << c.market;
    }
}

namespace {

// A stock that rose: every field its own value, prices with two decimals.
ns::Ref<StockBasicInf> risen() {
    auto r = std::make_shared<StockBasicInf>();
    StockBasicInf& s = *r;
    s.code = "SH600036", s.name = "岚湾银行", s.decimal = 2;
    s.closeprice = 1000, s.openprice = 1010, s.newprice = 1100, s.highprice = 1120, s.lowprice = 990;
    // The amount is already counted in 万, so 123456 becomes 12.35亿, whereas the volume is a plain
    // count and 234567 becomes 23.46万.
    s.amount = 123456, s.vol = 234567;
    // These figures are in hundredths: -2345 shows as -23.45. shiyingRate is also rounded to a
    // whole number, so 2567 shows as 26.
    s.IncreaseSPD = 123, s.huanshou = 456, s.liangbi = 178, s.weibi = -2345, s.shiyingRate = 2567, s.shijingRate = 345;
    // 日增 is derived from the two positions: 56789 - 50000 = 6789.
    s.settlement = 1090, s.ysettlement = 1050, s.position = 56789, s.yposition = 50000;
    s.sevenDYRate = 3456, s.yesDate = 20240105;
    // The ddx, ddy and ddz figures are in thousandths whatever the price decimals are, so 1234
    // shows as 1.234.
    s.ddx1 = 1234, s.ddy1 = -567, s.ddz1 = 8910, s.ddx60 = -1112, s.ddy60 = 1314, s.redCount = 6, s.redEvenCount = 3;
    s.riseRate7 = 1516, s.transpRate7 = 1718, s.riseRate30 = -1920, s.transpRate30 = 2122;
    return r;
}

// A stock that fell, with three decimals, and many figures missing (0); its settlement rose.
ns::Ref<StockBasicInf> fallen() {
    auto r = std::make_shared<StockBasicInf>();
    StockBasicInf& s = *r;
    s.code = "SZ000001", s.name = "南方银行", s.decimal = 3;
    // The high equals the previous close on purpose of the colour check: a price neither above nor
    // below its reference is grey.
    s.closeprice = 12000, s.openprice = 11950, s.newprice = 11400, s.highprice = 12000, s.lowprice = 11380;
    // 9999 lies just under the step to 亿, so the amount stays 9999万.
    s.amount = 9999, s.vol = 0;
    s.IncreaseSPD = -45, s.huanshou = 0, s.liangbi = 95, s.weibi = 3000, s.shiyingRate = -1234, s.shijingRate = 0;
    // The settlement is above the previous settlement but below the previous close of 12000, so
    // its red colour shows which of the two it is compared with.
    s.settlement = 11900, s.ysettlement = 11800, s.position = 40000, s.yposition = 45000;
    s.sevenDYRate = 0, s.yesDate = 0;
    s.ddx1 = 0, s.ddy1 = 5, s.ddz1 = -1, s.ddx60 = 100000, s.ddy60 = -123456, s.redCount = 0, s.redEvenCount = 10;
    s.riseRate7 = 0, s.transpRate7 = 5, s.riseRate30 = 777, s.transpRate30 = 0;
    return r;
}

// The bytes run alpha, red, green, blue. Red marks a rise and green a fall.
constexpr uint32_t kRed = 0xFFFF5252, kGreen = 0xFF52FF52, kGrey = 0xFFC0C0C0, kCyan = 0xFF52FFFF, kYellow = 0xFFFFFF52;

}  // namespace

// Every column title with a cell, on a market list (changes against the previous close): the text and colour
// of the risen and of the fallen stock, worked out by hand from the column table and the number formats.
TEST(ListColumns, EveryColumnShowsItsFieldInItsFormatAndColour) {
    struct Text {
        const char* title;
        const char* up;
        uint32_t upColour;
        const char* down;
        uint32_t downColour;
    };
    // Several titles read one field in different formats. The amount 123456 is 12.35亿 under 成交额
    // but 1234.56 under 累计净值, which applies the price decimals; the fallen stock's 9999 with three
    // decimals becomes 9.999 there.
    const Text texts[] = {
        {"代码", "600036", kCyan, "000001", kCyan},
        {"名称", "岚湾银行", kYellow, "南方银行", kYellow},
        {"最新", "11.00", kRed, "11.400", kGreen},
        {"涨幅", "10.00%", kRed, "-5.00%", kGreen},
        {"昨收", "10.00", kGrey, "12.000", kGrey},
        {"成交额", "12.35亿", kCyan, "9999万", kCyan},
        {"成交量", "23.46万", kYellow, "--", kYellow},
        {"总手", "23.46万", kYellow, "--", kYellow},
        {"开盘", "10.10", kRed, "11.950", kGreen},
        {"今开", "10.10", kRed, "11.950", kGreen},
        {"最高", "11.20", kRed, "12.000", kGrey},
        {"最低", "9.90", kGreen, "11.380", kGreen},
        {"涨跌", "1.00", kRed, "-0.600", kGreen},
        {"振幅", "13.13", kGrey, "5.45", kGrey},  // (high - low) / low, without "%"
        {"涨速", "1.23", kRed, "-0.45", kGreen},
        {"换手", "4.56", kYellow, "--", kYellow},
        {"量比", "1.78", kGrey, "0.95", kGrey},
        {"委比", "-23.45", kGreen, "30.00", kRed},
        {"市盈", "26", kYellow, "-12", kYellow},
        {"市净", "3.45", kGrey, "--", kGrey},
        {"结算", "10.90", kRed, "11.900", kRed},  // against the previous settlement
        {"昨结算", "10.50", kGrey, "11.800", kGrey},
        {"持仓", "56789", kGrey, "40000", kGrey},
        {"昨持仓", "50000", kGrey, "45000", kGrey},
        {"日增", "6789", kGrey, "-5000", kGrey},
        {"最新净值", "11.00", kRed, "11.400", kRed},  // coloured by the settlements
        {"上期净值", "10.00", kGrey, "12.000", kGrey},
        {"累计净值", "1234.56", kGrey, "9.999", kGrey},
        {"万份收益", "11.00", kRed, "11.400", kRed},
        {"七日年化收益率", "34.56", kGrey, "--", kGrey},
        {"上期万份收益", "10.00", kGrey, "12.000", kGrey},
        {"上期年化收益率", "1234.56", kGrey, "9.999", kGrey},
        {"截止日期", "20240105", kYellow, "--", kYellow},
        {"当日DDX", "1.234", kGrey, "--", kGrey},
        {"当日DDY", "-0.567", kGrey, "0.005", kGrey},
        {"当日DDZ", "8.910", kGrey, "-0.001", kGrey},
        {"60日DDX", "-1.112", kGrey, "100.000", kGrey},
        {"60日DDY", "1.314", kGrey, "-123.456", kGrey},
        {"10日飘红天数", "6天", kGrey, "--", kGrey},
        {"10日连续飘红", "3天", kGrey, "10天", kGrey},
        {"7日涨幅", "15.16%", kRed, "--", kGrey},
        {"7日换手率", "17.18%", kYellow, "0.05%", kYellow},
        {"30日涨幅", "-19.20%", kGreen, "7.77%", kRed},
        {"30日换手率", "21.22%", kYellow, "--", kYellow},
    };
    struct Image {
        const char *title, *file, *size, *flag, *tag;
    };
    const Image images[] = {
        {"$1", "statu_01.png", "10*10", "2", "100"},
        {"删除", "button_09.png", "58*40", "1", "104"},
        {"位置", "button_08.png", "58*40", "1", "101"},
        {"成份", "button_04.png", "58*40", "1", "102"},
        {"详情", "button_01.png", "58*40", "0", "103"},
    };
    Columns cols;
    auto add = [&](const char* title) {
        ColumnRecord c;
        c.title = title;
        cols.push_back(c);
    };
    // Text titles go in before image titles, and the loops below rely on that: image i is found at
    // std::size(texts) + i.
    for (const auto& t : texts) add(t.title);
    for (const auto& i : images) add(i.title);
    // Both stocks have a previous settlement, yet a market list must not use it: measured against
    // 1050, the risen stock would show 4.76% instead of 10.00%.
    const RowBuilder builder(cols, ListKind::Market, 1);
    const Row up = builder.build(*risen()), down = builder.build(*fallen());
    // A title that produced no cell would shift the later ones, so the test stops here before
    // cells are matched to titles by index.
    ASSERT_EQ(cols.size(), up.size());
    ASSERT_EQ(cols.size(), down.size());
    for (size_t i = 0; i < std::size(texts); ++i) {
        const Text& t = texts[i];
        EXPECT_EQ(t.up, up[i].text) << t.title;
        EXPECT_EQ(t.upColour, up[i].color) << t.title;
        EXPECT_EQ(t.down, down[i].text) << t.title;
        EXPECT_EQ(t.downColour, down[i].color) << t.title;
        for (const RowCell* c : {&up[i], &down[i]}) {
            EXPECT_FALSE(c->isImage()) << t.title;
            EXPECT_EQ("1", c->flag) << t.title;
            EXPECT_EQ(t.title, c->tag);
        }
    }
    for (size_t i = 0; i < std::size(images); ++i) {
        const Image& m = images[i];
        const RowCell& c = up[std::size(texts) + i];
        EXPECT_TRUE(c.isImage()) << m.title;
        EXPECT_EQ(m.file, c.text) << m.title;
        EXPECT_EQ(m.size, c.size) << m.title;
        EXPECT_EQ(m.flag, c.flag) << m.title;
        EXPECT_EQ(m.tag, c.tag) << m.title;
    }
}
