// The market menu screen and its lists against the quote test server: every kind of list of the bundle's menu
// shows rows, columns sort on the server, pulling pages both ways, a row opens the detail page, the screen in
// both orientations.
#include <map>

#include "lists_fixture.h"
#include "chart/KLineCtrl.h"
#include "detail/StockDetailCtrl.h"
#include "lists/ListSmallWindow.h"
#include "lists/RegisterListScreens.h"
#include "lists/RowView.h"
#include "ui/AidTxtBtn03.h"
#include "quote/SortContent.h"
#include "ui/MenuTreeCtrl.h"

using namespace liststest;

namespace {

class MarketMenuSim : public ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        connect();
    }
    // The screen as the main frame's quote-list creator builds it, on the menu item of that title.
    ns::Ref<IndexCtrl> openScreen(const std::string& itemTitle) {
        auto screen = IndexCtrl::create();
        screen->setTheLoadingCtrl(frame->busy);
        screen->setTheCenterCtrl(frame->stack);
        screen->theMenuTreeCtrl()->MenuData = pool->IO_StockListMenu;
        screen->setTitle("涨跌排行");
        screen->setItemData(item(itemTitle));
        frame->stack->AddViewCtrl(screen, "BMCreate", nullptr, "涨跌排行", true);
        screen->OnMenuChange(nullptr);
        screen->theMenuTreeCtrl()->OpenItem(std::to_string(screen->DefaultMarketID()));
        advance(0.6);
        EXPECT_TRUE(settle());
        return screen;
    }
    ns::Ref<ns::Dictionary> item(const std::string& title) const {
        for (const auto& v : *pool->IO_StockListMenu)
            if (auto d = v.dictionary(); d && d->stringForKey("title") == title) return d;
        ADD_FAILURE() << "no menu item " << title;
        return nullptr;
    }
    ns::Ref<HQListCtrl> list(const IndexCtrl& screen) const { return std::dynamic_pointer_cast<HQListCtrl>(screen.topSubPage()); }
    // Chooses a menu item as the user does, and lets the new list slide in.
    ns::Ref<HQListCtrl> choose(IndexCtrl& screen, const std::string& title) {
        screen.OnMenuChange(item(title));
        advance(0.5);
        EXPECT_TRUE(settle());
        return list(screen);
    }
    std::vector<std::string> markets(const HQListCtrl& l) const {
        std::vector<std::string> out;
        for (const auto& c : shown(l)) out.push_back(c.substr(0, 2));
        return out;
    }
    // Drags the body of the table from one point to another (screen coordinates), slowly, then lets go.
    void dragBody(const HQListCtrl& l, double fromY, double toY) {
        advance(0.7);  // the busy layer over the list leaves at the end of its half turn
        const ui::View& body = *l.theMarketList->BottomScroll;
        const double top = body.bounds().origin.y;
        const ui::Point a = onScreen(body, {300, top + fromY}), b = onScreen(body, {300, top + toY});
        touch(1, ui::TouchPhase::Began, a);
        for (int i = 1; i <= 20; ++i) {
            advance(0.02);
            touch(1, ui::TouchPhase::Moved, {a.x, a.y + (b.y - a.y) * i / 20});
        }
        advance(0.2);
        touch(1, ui::TouchPhase::Ended, b);
        advance(1.0);
        EXPECT_TRUE(settle());
    }
};

// The figure the test server sorts a column by (its column numbers: last price, change rate, change,
// volume, amount, open, high, low, previous close, amplitude); none for a column it does not sort.
std::function<double(const StockBasicInf&)> sortKey(const std::string& title) {
    using S = StockBasicInf;
    static const std::map<std::string, std::function<double(const S&)>> keys = {
        {"最新", [](const S& s) { return s.newprice; }},
        {"涨幅", [](const S& s) { return s.closeprice > 0 ? std::trunc((double(s.newprice) - s.closeprice) * 10000 / s.closeprice) : 0; }},
        {"涨跌", [](const S& s) { return double(s.newprice) - s.closeprice; }},
        {"成交量", [](const S& s) { return s.vol; }},
        {"成交额", [](const S& s) { return s.amount; }},
        {"今开", [](const S& s) { return s.openprice; }},
        {"最高", [](const S& s) { return s.highprice; }},
        {"最低", [](const S& s) { return s.lowprice; }},
        {"昨收", [](const S& s) { return s.closeprice; }},
        {"振幅", [](const S& s) { return s.closeprice > 0 ? std::trunc((double(s.highprice) - s.lowprice) * 10000 / s.closeprice) : 0; }},
    };
    auto it = keys.find(title);
    return it == keys.end() ? nullptr : it->second;
}

}  // namespace

TEST_F(MarketMenuSim, EveryKindOfListShowsItsRows) {
    auto screen = openScreen("上证A股");
    auto l = list(*screen);
    ASSERT_TRUE(l);
    ASSERT_EQ(26u, l->ListData->size());
    EXPECT_GT(l->AllRecord, 1000);
    for (const auto& m : markets(*l)) EXPECT_EQ("SH", m);
    EXPECT_EQ("涨跌排行-上证A股", frame->title);
    EXPECT_EQ(12, screen->DefaultMarketID());
    snapshot("market_menu_portrait");

    struct Case {
        const char* title;
        const char* head;
        const char* firstColumn;  // a column of that head type
    } cases[] = {{"大盘指数", "CMDA", "最新"},   {"板块类", "CMDH", "成份"},      {"深证A股", "CMDA", "涨幅"},
                 {"开放基金", "CMDD", "最新净值"}, {"货币基金", "CMDE", "七日年化收益率"}, {"港股", "CMDA", "最新"}};
    for (const auto& c : cases) {
        l = choose(*screen, c.title);
        ASSERT_TRUE(l) << c.title;
        EXPECT_EQ(c.head, l->TableHeadType) << c.title;
        EXPECT_FALSE(l->ListData->empty()) << c.title;
        bool has = false;
        for (const auto& col : *l->ListConfig) has = has || col.title == c.firstColumn;
        EXPECT_TRUE(has) << c.title;
        EXPECT_EQ(1u, screen->listAreaView->subviews().size()) << c.title;  // the old list went after the slide
        if (std::string(c.title) == "货币基金") snapshot("money_funds_portrait");
    }
    // The futures categories come from the server's merchandise menu under "期货市场".
    ns::Ref<ns::Dictionary> futures;
    for (const auto& v : *pool->IO_StockListMenu)
        if (auto d = v.dictionary(); d && d->stringForKey("title") == "铜") futures = d;
    ASSERT_TRUE(futures);
    screen->OnMenuChange(futures);
    advance(0.5);
    ASSERT_TRUE(settle());
    l = list(*screen);
    EXPECT_EQ("CMDB", l->TableHeadType);
    ASSERT_FALSE(l->ListData->empty());
    EXPECT_EQ("SC", markets(*l).front());
    EXPECT_NE(std::string::npos, shown(*l).front().find("cu"));
    snapshot("futures_portrait");
}

TEST_F(MarketMenuSim, ColumnsSortOnTheServerAndPagesFollowThePull) {
    auto screen = openScreen("上证A股");
    auto l = list(*screen);
    ASSERT_TRUE(l);
    // Each sortable column, down then up: the server orders the whole list by the column's figure.
    for (const auto& col : Columns(*l->ListConfig)) {
        const auto key = sortKey(col.title);
        if (col.orderNumber() <= 0 || !key) continue;
        for (int direction : {0, 1}) {
            l->OnOrderChange(col.orderNumber(), direction);
            ASSERT_TRUE(settle());
            EXPECT_EQ(col.title, l->OrderName);
            auto recs = l->records();
            ASSERT_EQ(26u, recs->count()) << col.title;
            for (size_t i = 1; i < recs->count(); ++i) {
                const double a = key(*recs->objectAtIndex(i - 1).objectAs<StockBasicInf>());
                const double b = key(*recs->objectAtIndex(i).objectAs<StockBasicInf>());
                EXPECT_TRUE(direction == 0 ? a >= b : a <= b) << col.title << " row " << i;
            }
        }
    }
    // Pulling up past the bottom moves to the next page; pulling down past the top of the first wraps to the
    // last.
    l->OnOrderChange(1, 0);
    ASSERT_TRUE(settle());
    const double range = l->theMarketList->BottomScroll->contentSize().height -
                         l->theMarketList->BottomScroll->bounds().height();
    l->theMarketList->BottomScroll->setContentOffset(cg::Point(0, range));
    dragBody(*l, 600, 200);
    EXPECT_EQ(26, l->RecordPos);
    EXPECT_EQ(26u, l->ListData->size());
    EXPECT_EQ(0, l->theMarketList->BottomScroll->contentOffset().y);  // the new page from its start
    dragBody(*l, 100, 500);  // down at the top: back to the first page
    EXPECT_EQ(0, l->RecordPos);
    l->theMarketList->BottomScroll->setContentOffset(cg::Point(0, 0));
    dragBody(*l, 100, 500);  // again at the first: the last page
    const int last = (l->AllRecord - 1) / 26 * 26;
    EXPECT_EQ(last, l->RecordPos);
    EXPECT_EQ(size_t(l->AllRecord - last), l->ListData->size());
    snapshot("last_page_portrait");
}

TEST_F(MarketMenuSim, ARowOpensTheDetailPageAndItsConstituents) {
    auto screen = openScreen("板块类");
    auto l = list(*screen);
    ASSERT_TRUE(l && l->ListData->size() > 3);
    // The details button of row 2 (right part).
    auto* row = dynamic_cast<RowView*>(l->theMarketList->mainRightPart->subviews()[3].get());
    ASSERT_TRUE(row);
    auto* details = row->GetObject(103);
    ASSERT_TRUE(details);
    advance(0.7);  // the busy layer over the list leaves at the end of its half turn
    tapReaching(*details, {29, 20});
    auto rec = l->recordAt(2);
    ASSERT_EQ(1u, frame->calls.size());
    EXPECT_EQ("CreateDetailView SelfCreate - " + rec->name + " " + rec->code + " 2", frame->calls[0]);
    // Its constituent button stacks the member list above it.
    auto* members = row->GetObject(102);
    ASSERT_TRUE(members);
    tap(onScreen(*members, {29, 20}));
    advance(0.5);
    ASSERT_TRUE(settle());
    auto sub = list(*screen);
    ASSERT_NE(l, sub);
    EXPECT_EQ(rec->name, sub->title());
    EXPECT_EQ(rec->chengfenID, sub->MarketTye);  // the test server may have no such list: rows are not checked
    EXPECT_TRUE(l->updateLock);  // the covered list stops refreshing
    EXPECT_EQ(3u, frame->stack->AppCtrLib->count());  // the screen, its list, the member list
    snapshot("members_portrait");
}

TEST_F(MarketMenuSim, TheMenuHidesAndTheListTakesItsRoom) {
    auto screen = openScreen("上证A股");
    const double full = screen->view()->frame().width();
    EXPECT_EQ(181, screen->listAreaView->frame().origin.x);
    EXPECT_TRUE(screen->OpenMenu(true));
    EXPECT_FALSE(screen->OpenMenu(true));  // refused while it runs
    advance(0.4);
    EXPECT_TRUE(screen->theMenuTreeCtrl()->view()->isHidden());
    EXPECT_EQ(full, screen->listAreaView->frame().width());
    EXPECT_EQ(full, list(*screen)->view()->frame().width());
    EXPECT_EQ(1, screen->menuOffBtn->SDrawClassID);
    EXPECT_TRUE(screen->OpenMenu(true));
    advance(0.4);
    EXPECT_EQ(181, screen->listAreaView->frame().origin.x);
    EXPECT_EQ(3, screen->menuOffBtn->SDrawClassID);
    // A choice while a list slides in opens nothing; the next call without an item opens it.
    screen->OnMenuChange(item("深证A股"));
    screen->OnMenuChange(item("大盘指数"));
    EXPECT_EQ("深证A股", list(*screen)->title());
    advance(0.5);
    screen->OnMenuChange(nullptr);
    advance(0.5);
    EXPECT_EQ("大盘指数", list(*screen)->title());
}


TEST_F(MarketMenuSim, ATappedRowOpensItsChartsAndADoubleTapTheDetailPage) {
    RegisterListScreens();  // the detail screen's small window
    auto screen = openScreen("上证A股");
    auto l = list(*screen);
    ASSERT_TRUE(l);
    auto window = std::dynamic_pointer_cast<ListSmallWindow>(l->theSmallStockDetailCtrl);
    ASSERT_TRUE(window);
    advance(0.7);  // the busy layer over the list leaves at the end of its half turn
    const ui::View& row = *l->theMarketList->mainLeftPart->subviews()[2];  // row 1
    tapReaching(row, {60, 21});
    advance(0.35);
    ASSERT_TRUE(settle());
    advance(0.5);
    ASSERT_TRUE(settle());
    auto rec = l->recordAt(1);
    ASSERT_TRUE(window->openStatus());
    EXPECT_EQ(rec->code, window->m_SBI->code);
    EXPECT_EQ(rec->name, window->m_SBI->name);  // its static quote came
    EXPECT_EQ(2 * 42, window->view()->frame().origin.y);
    EXPECT_EQ(SmallStockDetailCtrl::heightForWidth(l->view()->frame().width()), window->view()->frame().height());
    snapshot("small_window_sim");
    // A double tap on its K-line opens the detail page on the K-line tab.
    window->EvtDblClick(window->theKLineCtrl.get(), nullptr);
    EXPECT_EQ(3, *StockDetailCtrl::GTRMSID());
    ASSERT_FALSE(frame->calls.empty());
    EXPECT_EQ("CreateDetailView SelfCreate - " + rec->name + " " + rec->code + " 1", frame->calls.back());
    StockDetailCtrl::STRMSID(2);
    // The same row again closes it.
    tap(onScreen(row, {60, 21}));
    advance(0.35);
    EXPECT_FALSE(window->openStatus());
    EXPECT_TRUE(window->view()->isHidden());
}
