// The column set of a list by head type and list number, and the cells of a row: texts, colours and the price
// a change is measured against.
#include <gtest/gtest.h>

#include "lists/ListColumns.h"
#include "quote/StockBasicInf.h"

namespace {

ns::Ref<ns::Dictionary> column(const std::string& listType, const std::string& title, const std::string& order = "1") {
    return ns::Dictionary::create({{"listType", listType}, {"title", title}, {"order", order}, {"statu", "0"},
                                   {"showLR", "C"}, {"align", "R"}, {"width", "70"}});
}

std::string titles(const Columns& cols) {
    std::string out;
    for (const auto& c : cols) out += (out.empty() ? "" : ",") + c.title;
    return out;
}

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
        Columns cols = CreateColumns(config().get(), c.head, c.market, c.edit);
        EXPECT_EQ(c.want, titles(cols)) << c.head << " " << c.market << (c.edit ? " edit" : "");
        for (const auto& col : cols) {
            if (col.title == "删除" || col.title == "位置" || col.title == "成份") {
                EXPECT_EQ(0, col.size);
                EXPECT_EQ("R", col.showLR);
            } else {
                EXPECT_EQ(16, col.size) << col.title;
                if (c.edit) {
                    EXPECT_EQ(0, col.orderNumber()) << col.title;  // nothing sorts in edit mode
                }
            }
        }
    }
    EXPECT_TRUE(CreateColumns(nullptr, "CMDA", 1, false).empty());
}

TEST(ListColumns, TooFewColumnsGetTheAddedOnesAtTheEnd) {
    auto one = ns::Array::create({column("COMM", "名称")});
    EXPECT_EQ("名称,删除,位置", titles(CreateColumns(one.get(), "CMDC", 107, true)));
    EXPECT_EQ("删除,位置", titles(CreateColumns(nullptr, "CMDC", 107, true)));
    EXPECT_EQ("名称,成份", titles(CreateColumns(one.get(), "CMDH", 105, false)));
    EXPECT_EQ("成份", titles(CreateColumns(nullptr, "CMDH", 105, false)));
}

namespace {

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

TEST(ListColumns, CellsShowTheRecordInItsColumnsFormats) {
    StockBasicInf s;
    s.code = "SH600000";
    s.name = "浦发银行";
    s.decimal = 2;
    s.closeprice = 1000;
    s.newprice = 1050;
    s.openprice = 990;
    s.vol = 123456;
    s.amount = 0;
    s.yesDate = 0;
    Row row = RowBuilder(named({"代码", "名称", "最新", "涨幅", "涨跌", "今开", "成交量", "成交额", "截止日期", "没有这列", "详情"}),
                         ListKind::Market, 1)
                  .build(s);
    ASSERT_EQ(10u, row.size());  // the title without a builder adds no cell
    EXPECT_EQ("600000", cell(row, 0).text);
    EXPECT_EQ(0xFF52FFFFu, cell(row, 0).color);
    EXPECT_EQ("浦发银行", cell(row, 1).text);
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
    EXPECT_EQ("涨跌", cell(row, 4).tag);
    const RowCell& details = cell(row, 9);
    EXPECT_TRUE(details.isImage());
    EXPECT_EQ("button_01.png", details.text);
    EXPECT_EQ("58*40", details.size);
    EXPECT_EQ("0", details.flag);
    EXPECT_EQ("103", details.tag);
}

TEST(ListColumns, ChangesAreMeasuredAgainstTheListsReference) {
    StockBasicInf s;
    s.decimal = 2;
    s.closeprice = 1000;
    s.newprice = 1100;
    const Columns cols = named({"涨幅", "涨跌"});
    struct Case {
        int kind, market;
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
        s.ysettlement = c.ysettlement;
        s.decimal = c.decimal;
        Row row = RowBuilder(cols, c.kind, c.market).build(s);
        EXPECT_EQ(c.change, row[0].text) << c.kind << ":" << c.market;
        EXPECT_EQ(c.diff, row[1].text) << c.kind << ":" << c.market;
    }
}
