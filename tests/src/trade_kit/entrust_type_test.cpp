// The order types of the stock order forms: the lists the trade configuration offers per market, the value
// a title stands for, the chooser field and its list, and what an order of a type without a price checks
// and confirms.
#include <string>
#include <vector>

#include "trade_kit/WTEntrustTypeChooser.h"
#include "trade_kit/WTStockOrder.h"
#include "tw_fixture.h"

namespace {

using Titles = std::vector<std::string>;

ns::Ref<ns::Dictionary> entry(const char* title, int value, int market) {
    auto d = ns::Dictionary::create();
    if (title) d->setObject("Title", std::string(title));
    d->setObject("Value", value);
    d->setObject("Market", market);
    return d;
}

class EntrustTypes : public twtest::TwTest {};

// The application's own configuration: seven types, the limit order first on both lists.
TEST_F(EntrustTypes, ConfiguredListsFollowTheMarketBits) {
    const WTEntrustTypes types = WTEntrustTypes::configured();
    const Titles shanghai{"限价委托", "最优五档即时成交剩余撤销", "最优五档即时成交剩余转限价"};
    const Titles shenzhen{"限价委托",         "对方最优价格", "本方最优价格", "即时成交剩余撤销",
                          "最优五档即时成交剩余撤销", "全额成交或撤销"};
    struct Case {
        const char* market;
        const Titles& titles;
    } cases[] = {{"3", shanghai}, {"5", shanghai}, {"7", shanghai}, {"2", shenzhen},
                 {"1", shenzhen}, {"4", shenzhen}, {"", shenzhen},  {"03", shanghai}};
    for (const Case& c : cases) EXPECT_EQ(types.titlesOf(c.market), c.titles) << c.market;

    struct Value {
        const char* title;
        int value;
    } values[] = {{"限价委托", 0},        {"对方最优价格", 1},   {"本方最优价格", 2},
                  {"即时成交剩余撤销", 3}, {"最优五档即时成交剩余撤销", 4}, {"全额成交或撤销", 5},
                  {"最优五档即时成交剩余转限价", 6}, {"", 0}, {"市价", 0}};
    for (const Value& v : values) EXPECT_EQ(types.valueOf(v.title), v.value) << v.title;
}

TEST_F(EntrustTypes, EntriesWithoutATitleAreNotOfferedAndBothBitsOfferOnBoth) {
    auto a = ns::Array::create();
    for (auto e : {entry("甲", 0, 3), entry(nullptr, 9, 3), entry("乙", 7, 2), entry("丙", 8, 1), entry("", 5, 3),
                   entry("丁", 4, 0)})
        a->addObject(e);
    const WTEntrustTypes types(a);
    EXPECT_EQ(types.titlesOf("3"), (Titles{"甲", "乙"}));
    EXPECT_EQ(types.titlesOf("2"), (Titles{"甲", "丙"}));
    EXPECT_EQ(types.valueOf("丁"), 4);  // known, though no market offers it
    EXPECT_EQ(types.valueOf(""), 0);
    EXPECT_TRUE(WTEntrustTypes(nullptr).titlesOf("3").empty());
}

TEST_F(EntrustTypes, ChooserShowsTheLimitOrderUntilALookUpAndReportsChanges) {
    auto chooser = WTEntrustTypeChooser::create(cg::Rect(100, 100, 300, 28));
    rootView()->addSubview(chooser->fieldRef());
    window->layoutAndDisplay();
    int changes = 0;
    chooser->setOnChange([&] { ++changes; });
    EXPECT_EQ(chooser->title(), "限价委托");
    EXPECT_TRUE(chooser->isLimit());
    cg::Rect f = chooser->field()->convertRectTo(chooser->field()->bounds(), nullptr);
    tap(cg::Point(f.origin.x + 40, f.midY()));
    EXPECT_FALSE(chooser->field()->isFirstResponder());  // not typed into

    // No list yet: the button opens nothing.
    chooser->textField(*chooser->field(), 2);
    EXPECT_FALSE(chooser->popover()->isPopoverVisible());

    chooser->setStockType("3");
    EXPECT_EQ(chooser->list()->contentData().size(), 3u);
    EXPECT_EQ(changes, 0);  // the first of the list is the limit order again
    cg::Rect b = chooser->field()->rightButton()->convertRectTo(chooser->field()->rightButton()->bounds(), nullptr);
    tap(cg::Point(b.midX(), b.midY()));
    advance(0.5);
    ASSERT_TRUE(chooser->popover()->isPopoverVisible());
    EXPECT_EQ(chooser->popover()->popoverContentSize(), cg::Size(280, 180));
    EXPECT_EQ(chooser->popover()->popoverArrowDirection(), unsigned(ui::PopoverArrowDirectionUp));
    ui::TableView* rows = chooser->list()->tableView();
    cg::Rect r = rows->convertRectTo(rows->rectForRowAtIndexPath(ui::IndexPath{0, 1}), nullptr);
    tap(cg::Point(r.midX(), r.midY()));
    advance(0.5);
    EXPECT_FALSE(chooser->popover()->isPopoverVisible());
    EXPECT_EQ(chooser->title(), "最优五档即时成交剩余撤销");
    EXPECT_EQ(chooser->entrustType(), 4);
    EXPECT_EQ(changes, 1);

    chooser->clear();
    EXPECT_EQ(chooser->title(), "限价委托");
    EXPECT_TRUE(chooser->list()->contentData().empty());
    EXPECT_EQ(changes, 2);
}

// An order of a type without a price: no price is checked or confirmed, the type is named.
TEST_F(EntrustTypes, AnOrderWithoutAPriceChecksAndConfirmsTheType) {
    auto field = [&](const char* text, WTFieldKind kind) {
        auto f = WTTextField::create(cg::Rect(0, 0, 100, 28));
        if (kind != WTFieldKind::Text) f->setWireField({kind, kind == WTFieldKind::Price ? "委托价格" : "委托数量"});
        f->setText(text);
        return f;
    };
    auto account = field("A100000001", WTFieldKind::Text), code = field("600000", WTFieldKind::Text),
         quantity = field("100", WTFieldKind::Quantity);
    const WTStockLookUp lookedUp{"600000", "3", "1"};
    for (const char* price : {"", "10.5.0", "10.50"}) {
        auto p = field(price, WTFieldKind::Price);
        const WTStockOrderForm form{account.get(), code.get(), p.get(), quantity.get(), "示范银行", 4,
                                    "最优五档即时成交剩余撤销"};
        EXPECT_EQ(WTStockOrder::check(form, lookedUp), std::nullopt) << price;
        const WTStockOrder order = WTStockOrder::of(form, lookedUp, 1);
        EXPECT_EQ(order.price, "") << price;
        EXPECT_EQ(order.confirmationText(),
                  "买卖方向：卖出\n股东帐号：A100000001\n股票名称：示范银行\n股票代码：600000\n委托数量：100\n"
                  "委托方式：最优五档即时成交剩余撤销\n   是否交易？\n");
    }
    // The limit order still wants its price.
    auto empty = field("", WTFieldKind::Price);
    const WTStockOrderForm limit{account.get(), code.get(), empty.get(), quantity.get(), "示范银行", 0, "限价委托"};
    EXPECT_EQ(WTStockOrder::check(limit, lookedUp), std::string("  委托价格必须填写。"));
}

}  // namespace
