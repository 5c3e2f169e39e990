// The quote lists in the running application (headless host, quote test server over loopback, the bundle's
// own configuration): the default list right after start-up, the lists reached from the bottom menu, the
// index ticker and the market menu, refreshed on their timer; a row's small charts and its detail page; in
// both orientations.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "app/FuturesHalvoraAppDelegate.h"
#include "app/FuturesHalvoraBottomCtrl.h"
#include "app/FuturesHalvoraMainCtrl.h"
#include "app/FuturesHalvoraStatuCtrl.h"
#include "app/FuturesHalvoraTopCtrl.h"
#include "common/cut_writes.h"
#include "common/running_app.h"
#include "common/scratch.h"
#include "detail/KlineBtnB.h"
#include "detail/StockDetailCtrl.h"
#include "foundation/paths.h"
#include "foundation/plist.h"
#include "lists/HQListCtrl.h"
#include "lists/IndexCtrl.h"
#include "lists/MarketList.h"
#include "lists/RowView.h"
#include "lists/SmallDetailWindow.h"
#include "popups/BasicSettingCtrl.h"
#include "popups/SysConfigPOPCtrl.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "quote/StockBasicInf.h"
#include "toolkit/global.h"
#include "ui/AidSelectBtn.h"
#include "ui/CenterCtrl.h"
#include "ui/HGroupTxtBtn.h"
#include "uikit/label.h"
#include "uikit/window.h"
#include "ui/MenuItem.h"
#include "ui/MenuTreeCtrl.h"

namespace {

class ListsInTheApp : public testsupport::RunningAppTest {
public:
    ListsInTheApp() : RunningAppTest({.folder = "lists-app", .snapshots = LISTS_SNAPSHOTS "/app", .settle = 1}) {}

    // The market menu screen and its list on top of the page stack, once it shows rows.
    ns::Ref<IndexCtrl> screen() {
        auto stack = main()->theCenterCtrl();
        for (size_t i = stack->AppCtrLib->count(); i-- > 0;)
            if (auto s = std::dynamic_pointer_cast<IndexCtrl>(stack->pageAt(int(i)))) return s;
        return nullptr;
    }
    ns::Ref<HQListCtrl> shownList() {
        auto s = screen();
        auto l = s ? std::dynamic_pointer_cast<HQListCtrl>(s->topSubPage()) : nullptr;
        return l && !l->ListData->empty() ? l : nullptr;
    }
    // Two screen colours that differ by little in every channel.
    static bool alike(uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) return false;
        return true;
    }
    int listRequests() const {
        int n = 0;
        for (const auto& r : server.requests()) n += r.type == 2955 ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(ListsInTheApp, TheDefaultListShowsRightAfterStartUp) {
    ASSERT_TRUE(runUntil([&] { return shownList() != nullptr; }));
    auto l = shownList();
    EXPECT_EQ("上证A股", l->title());
    EXPECT_EQ("涨跌排行", screen()->title());
    for (const auto& v : *l->records()) EXPECT_EQ("SH", v.objectAs<StockBasicInf>()->code.substr(0, 2));
    EXPECT_EQ(l->view()->superview(), screen()->listAreaView.get());
    EXPECT_EQ("涨跌排行-上证A股", main()->theTopCtrl->MainTitleView->text());
    bothOrientations("default_list");
    // Turned, the table fills the wider list area.
    host->rotate(3);
    host->advance(1);
    EXPECT_EQ(screen()->listAreaView->frame().width(), l->theMarketList->frame().width());
    EXPECT_EQ(1024 - 181, int(l->theMarketList->frame().width()));
    host->rotate(1);
    host->advance(1);
    // Live: the list asks again every "StockListRefurbishTime" seconds.
    const int before = listRequests();
    host->advance(5.2);
    ASSERT_TRUE(runUntil([&] { return listRequests() > before; }, 10));
}

TEST_F(ListsInTheApp, TheListsAreReachedFromTheBottomMenuTheTickerAndTheMarketMenu) {
    ASSERT_TRUE(runUntil([&] { return shownList() != nullptr; }));
    auto m = main();
    // The index ticker (the part of it in view) opens the index list.
    tapView(*m->theStatuCtrl->MarketIndexScrollView);
    ASSERT_TRUE(runUntil([&] { auto l = shownList(); return l && l->title() == "大盘指数"; }));
    bothOrientations("ticker_indices");
    // The market menu: a leaf chosen as the user taps it.
    auto s = screen();
    auto item = s->theMenuTreeCtrl()->itemWithId("13");  // 深证A股
    ASSERT_TRUE(item);
    auto row = item->objectForKey("viewObj").objectAs<MenuItem>();
    ASSERT_TRUE(row);
    tapView(*row);
    ASSERT_TRUE(runUntil([&] { auto l = shownList(); return l && l->title() == "深证A股"; }));
    for (const auto& v : *shownList()->records()) EXPECT_EQ("SZ", v.objectAs<StockBasicInf>()->code.substr(0, 2));
    // The bottom menu's market item comes back to the default list.
    auto* market = m->theBottomCtrl->view()->viewWithTag(FuturesHalvoraBottomCtrl::kTagBase);
    ASSERT_TRUE(market);
    tapView(*market);
    ASSERT_TRUE(runUntil([&] { auto l = shownList(); return l && l->title() == "上证A股"; }));
    // The favourites, with the default codes.
    s = screen();
    row = s->theMenuTreeCtrl()->itemWithId("1")->objectForKey("viewObj").objectAs<MenuItem>();
    tapView(*row);
    ASSERT_TRUE(runUntil([&] { auto l = shownList(); return l && l->title() == "我的自选"; }));
    EXPECT_EQ(std::vector<std::string>({"SH000001", "SZ399001"}), [&] {
        std::vector<std::string> codes;
        for (const auto& v : *shownList()->records()) codes.push_back(v.objectAs<StockBasicInf>()->code);
        return codes;
    }());
    bothOrientations("favourites");
}

TEST_F(ListsInTheApp, ARowOpensItsSmallChartsAndTheDetailPage) {
    ASSERT_TRUE(runUntil([&] { return shownList() != nullptr; }));
    auto l = shownList();
    host->advance(1);
    // A tap on row 3: the small charts open under it.
    tapView(*l->theMarketList->mainLeftPart->subviews()[4]);
    auto* window = dynamic_cast<SmallDetailWindow*>(l->theSmallStockDetailCtrl.get());
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->openStatus());
    host->advance(2);
    bothOrientations("small_window");
    // Its row's details button opens the detail page of that instrument.
    auto* row = dynamic_cast<RowView*>(l->theMarketList->mainRightPart->subviews()[4].get());
    ASSERT_TRUE(row && row->GetObject(103));
    tapView(*row->GetObject(103));
    ASSERT_TRUE(runUntil([&] {
        auto stack = main()->theCenterCtrl();
        auto top = stack->pageAt(int(stack->AppCtrLib->count()) - 1);
        return top && std::string(typeid(*top).name()).find("StockDetailCtrl") != std::string::npos;
    }));
    EXPECT_FALSE(window->openStatus());  // closed on the way
    EXPECT_EQ("SelfCreate", main()->theCenterCtrl()->AppCtrLib->dictionaryAtIndex(main()->theCenterCtrl()->AppCtrLib->count() - 1)->stringForKey("classid"));
    host->advance(2);
    bothOrientations("detail_from_list");
}

// With the market menu hidden the list takes the whole width: in landscape the middle columns end in the
// middle of one, in portrait in another. Its head title shows whole in what shows of it, or not at all, like
// the cells below: no title cut through at the edge, in either orientation, until the menu comes back.
TEST_F(ListsInTheApp, WithTheMenuHiddenNoHeadTitleIsCutAtTheEdge) {
    ASSERT_TRUE(runUntil([&] { return shownList() != nullptr; }));
    host->rotate(3);
    host->advance(1);
    tapView(*screen()->menuOffBtn);
    host->advance(1);
    ASSERT_FALSE(screen()->theMenuTreeCtrl()->menuShowStatu);
    auto l = shownList();
    ASSERT_EQ(1024, int(l->theMarketList->frame().width()));
    // Screen columns at the right end of the middle head that show text (unlike the bare head right of the
    // first fixed title, on the same line), and that end on screen.
    auto textAtTheEdge = [&](int& edge) {
        const MarketList& t = *l->theMarketList;
        const auto toScreen = [&](double x, double y) {
            return cg::apply(host->window()->windowToScreen(), t.convertPointTo(cg::Point(x, y), nullptr));
        };
        const double end = t.headMidScroll->frame().maxX();
        edge = int(toScreen(end, 0).x);
        std::vector<int> xs;
        for (int x = edge - 45; x < edge; ++x)
            for (int y = 8; y < 36; ++y) {
                const cg::Point at = toScreen(x - edge + end, y), bare = toScreen(95, y);
                if (!alike(host->pixel(int(at.x), int(at.y)), host->pixel(int(bare.x), int(bare.y)))) {
                    xs.push_back(x);
                    break;
                }
            }
        return xs;
    };
    for (int orientation : {3, 1}) {
        host->rotate(orientation);
        host->advance(1);
        int edge = 0;
        const auto xs = textAtTheEdge(edge);
        if (!xs.empty()) {
            EXPECT_LE(xs.back(), edge - 4) << "orientation " << orientation;
        }
    }
    bothOrientations("menu_hidden");
    tapView(*screen()->menuOffBtn);
    host->advance(1);
    EXPECT_TRUE(screen()->theMenuTreeCtrl()->menuShowStatu);
    EXPECT_EQ(768 - 181, int(l->theMarketList->frame().width()));
}

// In landscape with the menu hidden the last middle column is cut at the edge and its title does not fit
// there: its values are left out with it, in every row, as they come back on each refresh (both or neither).
TEST_F(ListsInTheApp, WithTheMenuHiddenACutColumnShowsItsTitleAndValuesOrNeither) {
    ASSERT_TRUE(runUntil([&] { return shownList() != nullptr; }));
    host->rotate(3);
    host->advance(1);
    tapView(*screen()->menuOffBtn);
    host->advance(1);
    auto l = shownList();
    ASSERT_EQ(1024, int(l->theMarketList->frame().width()));
    const int refreshes = listRequests();
    ASSERT_TRUE(runUntil([&] { return listRequests() > refreshes + 1; }, 20));  // a refresh or two drawn again
    host->advance(1);
    const MarketList& t = *l->theMarketList;
    const auto toScreen = [&](const ui::View& v, double x, double y) {
        return cg::apply(host->window()->windowToScreen(), v.convertPointTo(cg::Point(x, y), nullptr));
    };
    const double from = t.mainMidScroll->contentOffset().x, to = from + t.mainMidScroll->frame().width();
    int cut = 0;
    double x = 0;
    int n = 0;
    for (const ColumnRecord& c : *l->ListConfig) {
        if (c.showLR != "C") continue;
        const double w = c.widthNumber();
        x += w;
        auto* head = t.headMidPart->viewWithTag(++n);
        ASSERT_TRUE(head);
        const double left = std::max(x - w, from), right = std::min(x, to);
        if (right <= left || !head->isHidden()) continue;
        ++cut;
        // Every row of the page is bare over what shows of the column, like the cell's own inset at its left.
        for (size_t r = 0; r < l->ListData->size() && r < 10; ++r) {
            const double y = (double(r) + 0.5) * MarketList::kRowHeight;
            int ink = 0;
            for (double px = left + 1; px < right - 1; ++px)
                for (double dy : {-6.0, 0.0, 6.0}) {
                    const cg::Point at = toScreen(*t.mainMidPart, px, y + dy), bare = toScreen(*t.mainMidPart, x - w - 2, y + dy);
                    if (!alike(host->pixel(int(at.x), int(at.y)), host->pixel(int(bare.x), int(bare.y)))) ++ink;
                }
            EXPECT_EQ(ink, 0) << c.title << " row " << r;
        }
    }
    EXPECT_EQ(cut, 1);  // the case is there: one column cut and left out
    bothOrientations("menu_hidden_cut_column");
}

// While the quote link is down the screens say their figures are not current: the status bar's note over the
// news and its ticker greyed, the list's rows greyed. Both clear once the link is back and fresh figures came.
TEST_F(ListsInTheApp, WhileTheQuoteLinkIsDownTheFiguresAreMarkedNotCurrent) {
    ASSERT_TRUE(runUntil([&] { return shownList() != nullptr; }));
    auto l = shownList();
    auto bar = main()->theStatuCtrl;
    ASSERT_TRUE(bar->StaleNote);
    const MarketList& t = *l->theMarketList;
    auto greyed = [&] {
        int n = 0;
        for (const ui::View* v : std::initializer_list<const ui::View*>{t.mainLeftPart.get(), t.mainMidPart.get(), t.mainRightPart.get(),
                                  bar->MarketIndexScrollView.get()})
            n += v->alpha() < 0.5 ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(bar->StaleNote->isHidden());
    EXPECT_EQ(greyed(), 0);

    server.stop();
    ASSERT_TRUE(runUntil([&] { return !bar->StaleNote->isHidden(); }, 10));
    EXPECT_EQ(bar->StaleNote->text(), "行情连接中断，数据非实时");
    EXPECT_EQ(greyed(), 4);
    host->advance(0.5);
    bothOrientations("quote_link_down");

    // The server comes back on its ports; the keep-alive reconnects and the next refreshes bring new figures.
    restartQuoteServer();
    ASSERT_TRUE(runUntil([&] { return bar->StaleNote->isHidden() && greyed() == 0; }, 30)) << greyed();
    EXPECT_TRUE(t.figuresCurrent());
    bothOrientations("quote_link_back");
}

namespace {

// The favourites hold a code the quote service does not know (a delisted one) beside two it knows.
class FavouritesInTheApp : public ListsInTheApp {
protected:
    void beforeLaunch() override {
        auto config = ns::Dictionary::create(
            {{"SelfSelectStock", ns::Array::create({"SH000001", "SZ399001", "SH123459"})}});
        ASSERT_TRUE(ns::writePropertyList(config, ns::documentPath("UserConfig1.stk")));
    }
    static std::vector<std::string> storedFavourites() {
        std::vector<std::string> out;
        auto file = ns::readPropertyList(DataPool::userConfigPath()).dictionary();
        if (auto list = file ? file->arrayForKey("SelfSelectStock") : nullptr)
            for (const auto& v : *list) out.push_back(v.stringValue());
        return out;
    }
    static std::vector<std::string> codes(const HQListCtrl& l) {
        std::vector<std::string> out;
        for (const auto& v : *l.records()) out.push_back(v.objectAs<StockBasicInf>()->code);
        return out;
    }
    // Taps a button of the top bar's right group by its title.
    void tapTopButton(const std::string& title) {
        auto& group = *main()->theTopCtrl->RightBtn;
        const auto& titles = group.ButtonsTitle();
        for (size_t i = 0; i < titles.size(); ++i)
            if (titles[i] == title) {
                const cg::Rect b = group.ButtonsRect()[i];
                if (tapReaching(group, {b.midX(), b.midY()})) host->advance(0.5);
                return;
            }
        FAIL() << "no top button " << title;
    }
    // The button of that command on a row of the page, or null: a row places its buttons when it is drawn with
    // the columns that have them (edit mode's rows, once its own page came).
    static UIB* rowButton(const HQListCtrl& l, int row, int command) {
        const auto& rows = l.theMarketList->mainRightPart->subviews();
        auto* r = size_t(row) + 1 < rows.size() ? dynamic_cast<RowView*>(rows[size_t(row) + 1].get()) : nullptr;
        return r ? r->GetObject(command) : nullptr;
    }
    // Taps the row's button once it shows and a tap reaches it.
    void tapRowButton(const HQListCtrl& l, int row, int command) {
        ASSERT_TRUE(runUntil([&] { return rowButton(l, row, command) != nullptr; })) << "row " << row << ", button " << command;
        tapView(*rowButton(l, row, command));
    }
};

}  // namespace

// In edit mode the service's page leaves out the code it does not know: deleting the row of 上证指数 deletes
// 上证指数 (the settings file before and after shows it), and a delete that cannot be saved is told.
TEST_F(FavouritesInTheApp, EditModeDeletesTheChosenRowsEntryAndTellsWhenItCannotSave) {
    ASSERT_TRUE(runUntil([&] { return shownList() != nullptr; }));
    auto row = screen()->theMenuTreeCtrl()->itemWithId("1")->objectForKey("viewObj").objectAs<MenuItem>();
    tapView(*row);
    ASSERT_TRUE(runUntil([&] { auto l = shownList(); return l && l->title() == "我的自选"; }));
    EXPECT_EQ((std::vector<std::string>{"SH000001", "SZ399001", "SH123459"}), storedFavourites());
    tapTopButton("编辑模式");
    // The normal page's records stay until edit mode's own page comes: its rows carry the delete buttons.
    ASSERT_TRUE(runUntil([&] { auto l = shownList(); return l && l->IsEditModel && rowButton(*l, 1, 104); }));
    auto l = shownList();
    ASSERT_EQ((std::vector<std::string>{"SZ399001", "SH000001"}), codes(*l));
    tapRowButton(*l, 1, 104);
    ASSERT_TRUE(ui::AlertView::current());
    EXPECT_EQ("\n您确定删除“" + l->recordAt(1)->name + "”吗？", ui::AlertView::current()->message());
    pressAlert("确 定");
    EXPECT_EQ((std::vector<std::string>{"SZ399001", "SH123459"}), storedFavourites());
    EXPECT_EQ((std::vector<std::string>{"SZ399001"}), codes(*l));

    // The next delete cannot be written (cut half-way): the file keeps what it held and the user is told.
    const std::string before = testsupport::readText(DataPool::userConfigPath());
    {
        testsupport::CutWrites cut;
        tapRowButton(*l, 0, 104);
        pressAlert("确 定");
    }
    EXPECT_EQ(before, testsupport::readText(DataPool::userConfigPath()));
    ASSERT_TRUE(ui::AlertView::current());
    EXPECT_EQ("\n我的自选的修改未能保存，程序重新启动后将不再保留！", ui::AlertView::current()->message());
    bothOrientations("favourites_not_saved");
}

// A favourite added while the disk refuses its write is told as not kept, and stays in the list for this run. The
// basic setting he saves next (a colour) writes the favourites the file holds, without it, and the restart the
// colour offers, which reads the file as the next start does, shows the favourites he was told of.
TEST_F(FavouritesInTheApp, AFavouriteToldAsNotKeptStaysOutOfTheNextSettingsSaveAndOfTheNextStart) {
    const std::vector<std::string> kept{"SH000001", "SZ399001", "SH123459"};
    auto detail = openDetailWithOrderBook("SH600000");
    ASSERT_TRUE(detail);
    ASSERT_EQ(StockDetailCtrl::kFavouriteOff, detail->m_SelfSelectBtn->ShowTitle.value_or(""));
    {
        testsupport::CutWrites cut;
        tapView(*detail->m_SelfSelectBtn);
    }
    EXPECT_EQ("\n我的自选的修改未能保存，程序重新启动后将不再保留！", alertMessage());
    pressAlert("确 定");
    EXPECT_EQ(StockDetailCtrl::kFavouriteOn, detail->m_SelfSelectBtn->ShowTitle.value_or(""));  // for this run
    EXPECT_EQ(kept, storedFavourites());

    // The bottom bar's settings item opens the basic settings; a tap on the colour row takes the next colour.
    auto* settingsItem = main()->theBottomCtrl->view()->viewWithTag(64);
    ASSERT_TRUE(settingsItem);
    tapView(*settingsItem);
    auto settings = std::dynamic_pointer_cast<SysConfigPOPCtrl>(main()->thePopWinCtrl());
    ASSERT_TRUE(settings && settings->theBasicSettingCtrl);
    auto* colour =
        dynamic_cast<AidSelectBtn*>(settings->theBasicSettingCtrl->view()->viewWithTag(BasicSettingCtrl::kTagColour));
    ASSERT_TRUE(colour);
    const int64_t before = AppDataPool()->GetUserConfigByKey("UImainBackColor").longLongValue();
    tapView(*colour);
    ASSERT_EQ("修改成功", ui::AlertView::current() ? ui::AlertView::current()->title() : "");
    auto file = ns::readPropertyList(DataPool::userConfigPath()).dictionary();
    ASSERT_TRUE(file);
    EXPECT_NE(before, file->longLongForKey("UImainBackColor"));
    EXPECT_EQ(kept, storedFavourites());

    const auto first = main();
    pressAlert("重启生效");
    ASSERT_TRUE(runUntil([&] { return main() != first && mainFrameShown(); }));
    ASSERT_TRUE(runUntil([&] { return shownList() != nullptr; }));
    auto row = screen()->theMenuTreeCtrl()->itemWithId("1")->objectForKey("viewObj").objectAs<MenuItem>();
    tapView(*row);
    ASSERT_TRUE(runUntil([&] { auto l = shownList(); return l && l->title() == "我的自选"; }));
    EXPECT_EQ((std::vector<std::string>{"SZ399001", "SH000001"}), codes(*shownList()));
    EXPECT_EQ(kept, storedFavourites());
}
