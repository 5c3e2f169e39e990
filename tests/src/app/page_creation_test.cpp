// Page creation of the main frame, with small test screens registered the way the feature areas register
// theirs: the quote and decision lists with their menu choice and command, the detail page, the trade
// entry (quick menu, login or trade window), the refusal during a transition; and the top bar's logo and
// login buttons, which open pages of the settings popup.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "app/FuturesHalvoraMainCtrl.h"
#include "app/FuturesHalvoraTopCtrl.h"
#include "foundation/paths.h"
#include "quote/DataPool.h"
#include "toolkit/global.h"
#include "trade/session.h"
#include "uikit/label.h"
#include "ui/AidImgBtn.h"
#include "ui/ArrowBtn.h"
#include "ui/HGroupTxtBtn.h"
#include "ui/MenuTreeCtrl.h"
#include "ui/POPCtrlB.h"
#include "ui/ScreenProtocols.h"
#include "ui/ScreenRegistry.h"

namespace {

using uifwtest::Journal;
using uifwtest::Log;

// Every test screen journals what the creators do to it.
class Screen : public VCtrlB {
public:
    Screen(std::string name, Journal& j) : name_(std::move(name)), j_(j) {}
    void setTitle(const std::string& t) override {
        // The base class runs first so that title(), which Pages() reads later, already has the
        // new text. The journal alone would not show that the title was stored.
        VCtrlB::setTitle(t);
        note("title " + t);
    }
    // Journals the call without laying anything out. The using line below keeps the base's other
    // overloads visible, which this override would otherwise hide.
    void SetHorOrVer(const cg::Rect&) override { note("layout"); }
    using VCtrlB::SetHorOrVer;
    void killObject() override {
        note("gone");
        VCtrlB::killObject();
    }
    void note(const std::string& s) { j_.add(name_ + ": " + s); }
    // Weak references, so a test screen does not keep the frame's page stack or busy indicator
    // alive. The tests lock them to check that the creators passed the frame's own objects.
    ns::Weak<CenterCtrl> center;
    ns::Weak<LoadingCtrl> loading;

protected:
    std::string name_;
    // A reference to the fixture's journal, so the fixture must outlive the screens. Its TearDown
    // kills the main frame while the journal still exists.
    Journal& j_;
};

// A screen with the interface P; every interface has the page stack setter, two the busy indicator's.
template <class P> class ScreenWith : public Screen, public P {
public:
    using Screen::Screen;
    void setTheCenterCtrl(ns::Weak<CenterCtrl> c) override {
        center = c;
        note("center");
    }
    // Carries no override, because not every P declares this setter and the template must compile
    // for all of them. Where P has it as a virtual method, this one still overrides it.
    void setTheLoadingCtrl(ns::Weak<LoadingCtrl> c) {
        loading = c;
        note("loading");
    }
};

class ListScreen : public ScreenWith<IndexCtrlProtocol> {
public:
    using ScreenWith::ScreenWith;
    // Keeps the item and journals its id. The item must not be null here, unlike in OnMenuChange,
    // which accepts null and goes on with the item set before.
    void setItemData(const ns::Ref<ns::Dictionary>& item) override {
        itemData = item;
        note("item " + item->stringForKey("id"));
    }
    void setTableHeadType(const std::string& t) override {
        headType = t;
        note("head " + t);
    }
    void setLuckHeadType(bool l) override {
        luck = l;
        note(l ? "luck YES" : "luck NO");
    }
    void setReqModel(int32_t m) override {
        reqModel = m;
        note("model " + std::to_string(m));
    }
    void setIsReload(bool r) override { note(r ? "reload YES" : "reload NO"); }
    // Returns a plain flag that a test sets by hand, so the state of a list sliding in can be had
    // without running a slide.
    bool Isbusy() const override { return busy; }
    int32_t DefaultMarketID() const override { return marketID; }
    ns::Ref<MenuTreeCtrl> theMenuTreeCtrl() const override { return tree; }
    // A null item keeps the current one. The market id follows the item's id, so item 12 gives
    // marketID 12; with no item at all the id stays as it was and the journal says "none".
    void OnMenuChange(const ns::Ref<ns::Dictionary>& item) override {
        if (item) itemData = item;
        if (itemData) marketID = itemData->intForKey("id");
        note("open " + (itemData ? itemData->stringForKey("id") : std::string("none")));
    }

    // A real menu tree, not a stub, so the tests can check the menu data it was given and the
    // openStatu marks set on its entries.
    ns::Ref<MenuTreeCtrl> tree = std::make_shared<MenuTreeCtrl>();
    ns::Ref<ns::Dictionary> itemData;
    std::string headType;
    bool luck = false;
    // Starts at a value other than 4095, so a test can tell that the decision list's creator
    // really set it.
    int32_t reqModel = 511;
    bool busy = false;
    int32_t marketID = 0;
};

class DetailScreen : public ScreenWith<StockDetailCtrlProtocol> {
public:
    using ScreenWith::ScreenWith;
    void openStock(const std::optional<std::string>& code, int32_t index) override {
        // A missing code is journaled as "nil", which keeps it apart from an empty one.
        note("stock " + code.value_or("nil") + " " + std::to_string(index));
    }
    bool isTradeAble() const override { return tradable; }
    bool tradable = false;
};

using TradeWindow = ScreenWith<WTContainerProtocol>;

class SettingsPopup : public POPCtrlB, public SysConfigProtocol {
public:
    explicit SettingsPopup(Journal& j) : j_(j) {}
    void OpenWin(const std::string& title) override { j_.add("settings: page " + title); }
    Journal& j_;
};

// The list menu: "data" is a market type and a number; two items hold ":105".
ns::Ref<ns::Array> ListMenu() {
    // The columns are id, parent id, title and data; a parent of "0" marks a top-level entry. The
    // order matters: ids 11 and 19 both hold ":105", and a search for 105 must stop at 11.
    const char* rows[][4] = {
        {"1", "0", "我的自选", "0:0"},    {"10", "0", "沪深市场", "1:100"}, {"11", "10", "沪深A股", "1:105"},
        {"12", "10", "上证A股", "1:102"}, {"18", "10", "大盘指数", "1:101"}, {"19", "10", "沪深回购", "5:105"},
        {"30", "0", "板块类", "2:30"},    {"40", "0", "期货市场", "7:400"},
    };
    auto menu = ns::Array::create();
    for (auto& r : rows)
        menu->addObject(ns::Dictionary::create({{"id", r[0]}, {"pid", r[1]}, {"title", r[2]}, {"data", r[3]}}));
    return menu;
}

std::vector<std::string> Ids(const ns::Ref<ns::Array>& menu, const char* key) {
    std::vector<std::string> out;
    // The test of menu in the loop condition turns a null menu into an empty list, so a comparison
    // fails with a readable message instead of crashing.
    for (size_t i = 0; menu && i < menu->count(); ++i) out.push_back(menu->dictionaryAtIndex(i)->stringForKey(key));
    return out;
}

void LogIn(bool in) {
    // The whole head is cleared first, so nothing from an earlier login remains. A session then
    // counts as logged in by the text in f21010 alone, with no server involved.
    std::memset(&g_head, 0, sizeof g_head);
    if (in) wtCopyField(g_head.f21010, sizeof g_head.f21010, "TICKET");
}

// Builds a running main frame over a small data pool and registers test screens in place of the
// real ones. The factories also keep what they build in lists, so a test can count the screens
// created and look inside them after the frame has taken them over.
class PageCreation : public uifwtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The trade engine, asked whether a session is logged in, keeps its stored accounts in Documents.
        docs = uifwtest::scratchPath("documents");
        std::filesystem::create_directories(docs);
        ns::setDocumentsPath(docs);
        ns::setBundlePath(std::string(QEL_SOURCE_DIR) + "/resources");  // the bars' pictures
        LogIn(false);
        Global::Instance(true);
        pool = std::make_shared<DataPool>();
        // The menu is in the pool, and the pool in Global, before the main frame is created, so
        // the frame finds both from its first step on.
        pool->IO_StockListMenu = ListMenu();
        Global::Instance()->IO_AppDPool = pool;
        main = FuturesHalvoraMainCtrl::create();
        Global::Instance()->IO_RootCtrl = main;
        window->addSubview(main->viewRef());
        main->StartCreateView();
        advance(1);

        ScreenRegistry::RegisterPageClass("IndexCtrl", [this] {
            // Numbered from the count before the push, so the first list is "list1". A "list2" in
            // the journal would show that a second screen was built where one should have been
            // reused.
            auto s = std::make_shared<ListScreen>("list" + std::to_string(lists.size() + 1), j);
            lists.push_back(s);
            return s;
        });
        ScreenRegistry::RegisterPageClass("StockDetailCtrl", [this] {
            auto s = std::make_shared<DetailScreen>("detail", j);
            // Read at the moment the screen is built: a test must set nextTradable before it calls
            // CreateDetailView, and a later change does not reach an existing screen.
            s->tradable = nextTradable;
            details.push_back(s);
            return s;
        });
        ScreenRegistry::RegisterPageClass("WTContainerViewController", [this] {
            auto s = std::make_shared<TradeWindow>("window", j);
            windows.push_back(s);
            return s;
        });
        for (int id : {106, 107, 108, 109})
            ScreenRegistry::RegisterPopupClass(id, [] { return std::make_shared<POPCtrlB>(); });
        ScreenRegistry::RegisterPopupClass(103, [this] { return std::make_shared<SettingsPopup>(j); });
    }
    void TearDown() override {
        // The factories capture this fixture. The registry outlasts the test, so they are taken
        // out before the fixture goes; otherwise a later test could call one with a dangling
        // pointer.
        for (const char* c : {"IndexCtrl", "StockDetailCtrl", "WTContainerViewController"})
            ScreenRegistry::RegisterPageClass(c, nullptr);
        for (int id : {103, 106, 107, 108, 109}) ScreenRegistry::RegisterPopupClass(id, nullptr);
        // The frame is killed while its view is still in the window and the pool still in place,
        // and only then released. Global is reset after that, so the frame never runs without it.
        main->killObject();
        main->view()->removeFromSuperview();
        main.reset();
        Global::Instance(true);
        LogIn(false);
        ns::setDocumentsPath("");
        ns::setBundlePath("");
        UiTest::TearDown();
    }
    CenterCtrl& stack() { return *main->theCenterCtrl(); }
    // (classid, appDNA, title) of every page on the stack, bottom first.
    std::vector<std::string> Pages() {
        std::vector<std::string> out;
        for (size_t i = 0; i < stack().AppCtrLib->count(); ++i) {
            auto e = stack().AppCtrLib->dictionaryAtIndex(i);
            // The name comes from the stack's dictionary but the title from the page itself, so a
            // page shown again under a new title keeps its old appDNA in the middle part.
            out.push_back(e->stringForKey("classid") + "/" + e->stringForKey("appDNA") + "/" +
                          stack().pageAt(int(i))->title() + (e->boolForKey("isTop") ? "" : " (sub)"));
        }
        return out;
    }
    // Lets the page transition end.
    void settle() { advance(CenterCtrl::kTransitionDuration + 0.1); }
    void closePopup() { main->OnCancel(0); }

    std::string docs;
    Journal j;
    ns::Ref<DataPool> pool;
    ns::Ref<FuturesHalvoraMainCtrl> main;
    std::vector<ns::Ref<ListScreen>> lists;
    std::vector<ns::Ref<DetailScreen>> details;
    std::vector<ns::Ref<TradeWindow>> windows;
    bool nextTradable = false;
};

TEST_F(PageCreation, QuoteListIsBuiltInTheOrderOfItsStepsOnTheChosenMenuItem) {
    main->CreateHQList(std::nullopt, std::nullopt, std::nullopt, std::string("105"));
    // Opening comes last, after the indicator, the page stack, the item and the layout are in
    // place, because the list loads for the item it holds at that point.
    EXPECT_EQ(j.take(), Log({"list1: loading", "list1: center", "list1: title 涨跌排行", "list1: item 11",
                             "list1: layout", "list1: open 11"}));
    settle();
    auto& l = *lists.at(0);
    EXPECT_EQ(l.center.lock(), main->theCenterCtrl());
    EXPECT_EQ(l.loading.lock(), main->theLoadingCtrl());
    EXPECT_EQ(l.tree->MenuData, pool->IO_StockListMenu);  // the whole list menu
    EXPECT_EQ(1, l.tree->itemWithId("11")->intForKey("openStatu"));  // its entry is marked, with its parent
    EXPECT_EQ(1, l.tree->itemWithId("10")->intForKey("openStatu"));
    EXPECT_EQ(Pages(), std::vector<std::string>({"BMCreate/涨跌排行/涨跌排行"}));

    // The first item titled as the code or, for a whole number, whose data holds ":" and the number. A code
    // that matches nothing leaves the screen's item as it was.
    const struct {
        const char* code;
        const char* item;
    } cases[] = {{"沪深A股", "11"}, {"102", "12"}, {"大盘指数", "18"}, {"101", "18"}, {"7:400", "none"}, {"期货", "none"}};
    // A code of digits matches by data: "102" finds "1:102", item 12. "7:400" is neither a title
    // nor a whole number, and "期货" is only part of a title, so both leave the item unset.
    for (auto& c : cases) {
        // A page name of its own for each case makes the frame build a new screen. With a shared
        // name the first would be shown again and still hold the item of the case before.
        std::string dna = std::string("list-") + c.code;
        main->CreateHQList(std::string("WebCreate"), dna, std::string("行情"), std::string(c.code));
        settle();
        auto& s = *lists.back();
        EXPECT_EQ(c.item, s.itemData ? s.itemData->stringForKey("id") : "none") << c.code;
        EXPECT_EQ("WebCreate/" + dna + "/行情", Pages().back()) << c.code;
    }
    EXPECT_EQ(1u + std::size(cases), lists.size());
}

TEST_F(PageCreation, AnOpenQuoteListIsShownAgainUnlessItIsOpeningAList) {
    main->CreateHQList(std::nullopt, std::nullopt, std::nullopt, std::string("105"));
    settle();
    // The detail page goes on top of the list, so that showing the list again has a page to
    // remove.
    main->CreateDetailView(std::string("SelfCreate"), std::nullopt, std::nullopt, std::string("SH600000"), 2);
    settle();
    j.take();
    // Shown again: the page above goes, the screen is not reloaded, and takes the new title and item.
    main->CreateHQList(std::nullopt, std::nullopt, std::string("涨幅"), std::string("102"));
    EXPECT_EQ(j.take(), Log({"list1: reload NO", "detail: gone", "list1: layout", "list1: title 涨幅", "list1: item 12",
                             "list1: open 12"}));
    settle();
    ASSERT_EQ(1u, lists.size());
    EXPECT_EQ(Pages(), std::vector<std::string>({"BMCreate/涨跌排行/涨幅"}));
    EXPECT_EQ(1, lists[0]->tree->itemWithId("12")->intForKey("openStatu"));

    // While the screen slides a list in, it is neither shown again nor replaced.
    lists[0]->busy = true;
    main->CreateHQList(std::nullopt, std::nullopt, std::nullopt, std::string("101"));
    EXPECT_TRUE(j.take().empty());
    ASSERT_EQ(1u, lists.size());
    EXPECT_EQ(12, lists[0]->marketID);
}

TEST_F(PageCreation, DecisionListsShowTheBoardsAndTakeTheHeadTypeAndListFromTheCommand) {
    main->CreateJCList(std::nullopt, std::nullopt, std::nullopt, std::string("CMDG-30"));
    EXPECT_EQ(j.take(), Log({"list1: loading", "list1: center", "list1: title 决策系统", "list1: luck YES",
                             "list1: head CMDG", "list1: model 4095", "list1: item 30", "list1: layout",
                             "list1: open 30"}));
    settle();
    auto& l = *lists.at(0);
    // Copies of the boards' items in menu order, each a top-level entry; the list menu itself is unchanged.
    EXPECT_EQ(Ids(l.tree->MenuData, "id"), std::vector<std::string>({"1", "11", "12", "30"}));
    EXPECT_EQ(Ids(l.tree->MenuData, "pid"), std::vector<std::string>({"0", "0", "0", "0"}));
    // Entry 2 of the list menu is item 11. Its parent is still "10" although the decision menu
    // shows it under "0", which proves that the entries were copied before they were changed.
    EXPECT_EQ("10", pool->IO_StockListMenu->dictionaryAtIndex(2)->stringForKey("pid"));
    EXPECT_EQ(Pages(), std::vector<std::string>({"BMCreate/决策系统/决策系统"}));

    // The list is chosen from the whole menu; no command keeps the head settings and means list 0.
    const struct {
        std::optional<std::string> cmd;
        const char* item;
        const char* head;
    } cases[] = {{std::string("CMDF-105"), "11", "CMDF"}, {std::string("CMDF-400"), "40", "CMDF"},
                 {std::nullopt, "1", "CMDF"},              {std::string("CMDX-"), "1", "CMDX"},
                 {std::string("A-101-7"), "18", "A"}};
    for (auto& c : cases) {
        main->CreateJCList(std::nullopt, std::nullopt, std::nullopt, c.cmd);
        settle();
        EXPECT_EQ(c.item, l.itemData->stringForKey("id")) << c.cmd.value_or("nil");
        EXPECT_EQ(c.head, l.headType) << c.cmd.value_or("nil");
        EXPECT_TRUE(l.luck);
        EXPECT_EQ(4095, l.reqModel);
    }
    EXPECT_EQ(1u, lists.size());
}

TEST_F(PageCreation, OneDetailPageIsReusedForEveryInstrument) {
    main->CreateDetailView(std::string("SelfCreate"), std::nullopt, std::string("股票详情"), std::string("SH600000"), 3);
    EXPECT_EQ(j.take(), Log({"detail: title 股票详情", "detail: center", "detail: loading", "detail: layout",
                             "detail: stock SH600000 3"}));
    settle();
    EXPECT_EQ(details.at(0)->center.lock(), main->theCenterCtrl());
    EXPECT_EQ(details.at(0)->loading.lock(), main->theLoadingCtrl());
    // Puts a list over the detail page. The next CreateDetailView must remove it and bring back
    // the page below, even though the two calls give different titles.
    main->CreateHQList(std::string("WebCreate"), std::nullopt, std::nullopt, std::string("105"));
    settle();
    j.take();
    main->CreateDetailView(std::string("SelfCreate"), std::nullopt, std::nullopt, std::string("SZ000001"), -1);
    EXPECT_EQ(j.take(), Log({"list1: gone", "detail: layout", "detail: title 股票详情页面", "detail: center",
                             "detail: loading", "detail: stock SZ000001 -1"}));
    settle();
    EXPECT_EQ(1u, details.size());
    EXPECT_EQ(Pages(), std::vector<std::string>({"SelfCreate/股票详情页面/股票详情页面"}));
}

TEST_F(PageCreation, TheTradeEntryOpensTheQuickMenuTheLoginOrTheTradeWindow) {
    // Logged out gives the login, 108, whatever page is in front. Logged in, only a tradable
    // detail page gives the quick menu, 109; the other two cases go to the trade window and leave
    // the popup type at 100.
    const struct {
        bool loggedIn;
        const char* top;  // the page in front
        int popup;        // 100: the trade window opens instead
    } cases[] = {
        {false, "list", 108}, {false, "tradable", 108}, {true, "list", 100},
        {true, "tradable", 109}, {true, "untradable", 100},
    };
    for (auto& c : cases) {
        std::string what = std::string(c.loggedIn ? "logged in, " : "logged out, ") + c.top;
        LogIn(false);
        if (std::string(c.top) == "list") {
            main->CreateHQList(std::nullopt, std::nullopt, std::nullopt, std::string("105"));
        } else {
            nextTradable = std::string(c.top) == "tradable";
            // The case's own text serves as the page name, so each case builds a fresh detail
            // screen that reads nextTradable. A reused one would keep the earlier setting.
            main->CreateDetailView(std::string("BMCreate"), what, std::nullopt, std::string("SH600000"), -1);
        }
        settle();
        LogIn(c.loggedIn);
        EXPECT_EQ(c.popup == 109, main->needShowTradePopupWin()) << what;
        // Counted anew in each case, because both cases that reach the trade window expect a newly
        // built one.
        const size_t before = windows.size();
        main->CreateTraderView();
        settle();
        EXPECT_EQ(c.popup, POPCtrlB::GetAppType()) << what;
        if (c.popup == 100) {
            EXPECT_EQ("TraderCreate/委托交易/委托交易", Pages().back()) << what;
            ASSERT_EQ(before + 1, windows.size()) << what;
            EXPECT_EQ(windows.back()->center.lock(), main->theCenterCtrl()) << what;
            // Asked again: the same window is shown, none is built.
            main->CreateTraderView();
            settle();
            EXPECT_EQ(before + 1, windows.size()) << what;
        } else {
            EXPECT_EQ(before, windows.size()) << what;
        }
        // Brings the popup type back to 100, so an open menu or login does not carry over into the
        // next case.
        closePopup();
    }
}

TEST_F(PageCreation, NothingIsCreatedWhileAPageSlidesInButTheLoginStillOpens) {
    main->CreateHQList(std::nullopt, std::nullopt, std::nullopt, std::string("105"));
    ASSERT_TRUE(stack().isbusy);  // the first page's transition runs
    auto pages = Pages();
    // Logged in, so that CreateTraderView below heads for the trade window, which is a page and
    // must be refused. No time passes in this test, so the first transition is still running at
    // every call.
    LogIn(true);
    main->CreateHQList(std::string("WebCreate"), std::nullopt, std::nullopt, std::string("102"));
    main->CreateJCList(std::nullopt, std::nullopt, std::nullopt, std::string("CMDG-0"));
    main->CreateDetailView(std::nullopt, std::nullopt, std::nullopt, std::string("SH600000"), -1);
    main->CreateWebView(std::string("WebCreate"), std::nullopt, std::nullopt, std::string("/no/page.html"));
    main->CreateTraderView();
    EXPECT_EQ(pages, Pages());
    EXPECT_EQ(1u, lists.size());
    EXPECT_TRUE(details.empty());
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(100, POPCtrlB::GetAppType());
    LogIn(false);
    // The login is a popup and not a page on the stack, so the running transition does not hold it
    // back and the list of pages stays the same.
    main->CreateTraderView();
    EXPECT_EQ(108, POPCtrlB::GetAppType());
    EXPECT_EQ(pages, Pages());
}

TEST_F(PageCreation, ScreensNoAreaProvidesAreNotCreated) {
    ScreenRegistry::RegisterPageClass("IndexCtrl", nullptr);
    // A class registered under the name but without the screen's interface is refused too.
    ScreenRegistry::RegisterPageClass("StockDetailCtrl", [this] { return std::make_shared<Screen>("plain", j); });
    main->CreateHQList(std::nullopt, std::nullopt, std::nullopt, std::string("105"));
    main->CreateJCList(std::nullopt, std::nullopt, std::nullopt, std::string("CMDG-0"));
    main->CreateDetailView(std::nullopt, std::nullopt, std::nullopt, std::string("SH600000"), -1);
    settle();
    EXPECT_TRUE(Pages().empty());
    EXPECT_TRUE(j.take().empty());
}

TEST_F(PageCreation, TheTopBarTitleNeverLiesUnderItsButtons) {
    auto& bar = *main->theTopCtrl;
    auto target = std::make_shared<ns::Object>();
    // A web page's bar in portrait: a long back button, four buttons at the right, the logo and a long title.
    bar.ResetLeftBtn(std::string("霖涧电气 - SH601310"));
    bar.ResetRightBtn(std::string("查 询:刷 新:后 退:前 进"), target);
    bar.SetTitle(std::string("霖涧电气(F10)"));
    auto check = [&](const char* what) {
        // The frames are read at each call, since every change to the bar may move all three.
        const cg::Rect title = bar.MainTitleView->frame(), right = bar.RightBtn->frame(), left = bar.LeftBtn->frame();
        EXPECT_LE(title.maxX(), right.minX()) << what;
        EXPECT_GT(title.width(), 0) << what;
        for (ui::View* v : {static_cast<ui::View*>(bar.ComLogoBtn.get()), static_cast<ui::View*>(bar.btnPriorStock.get()),
                            static_cast<ui::View*>(bar.btnNextStock.get())}) {
            // Hidden buttons are skipped: the logo and the previous and next buttons take turns in
            // the same room, and a hidden one's frame says nothing about overlap.
            if (v->isHidden()) continue;
            EXPECT_GE(v->frame().minX(), left.maxX()) << what;
            EXPECT_LE(v->frame().maxX(), right.minX()) << what;
        }
    };
    check("web page");
    // A detail page: the previous and next buttons in place of the logo, and a title longer than the room.
    bar.SetPrNeBtnTarget(target);
    bar.SetTitle(std::string("一个很长很长很长很长的名称 - SH601310"));
    check("detail page");
    // With room to spare the group stays in the middle.
    bar.SetPrNeBtnTarget(ns::Weak<ns::Object>());
    bar.ResetRightBtn(std::string("刷 新:查 询"), target);
    bar.SetTitle(std::string("上证A股"));
    const cg::Rect title = bar.MainTitleView->frame(), logo = bar.ComLogoBtn->frame();
    // The group runs from the logo's left edge to the title's right edge. Its middle must be at
    // 384, half of the 768-point portrait width, give or take one point for rounding.
    EXPECT_NEAR(logo.minX() + (title.maxX() - logo.minX()) / 2, 768 / 2, 1);
}

TEST_F(PageCreation, TheLogoOpensTheAboutPageOfTheSettings) {
    auto& logo = *main->theTopCtrl->ComLogoBtn;
    ASSERT_FALSE(logo.isHidden());
    // Gives the middle of the logo in window coordinates, which tap() needs to reach it the way a
    // finger would, through the views above it.
    auto centre = [&] { return logo.convertPointTo({logo.bounds().width() / 2, logo.bounds().height() / 2}, nullptr); };
    tap(centre());
    EXPECT_EQ(103, POPCtrlB::GetAppType());
    EXPECT_EQ(j.take(), Log({"settings: page 关于我们"}));
    settle();
    // A second tap closes the settings (the popup's own toggle) and asks the closing popup for nothing.
    main->theTopCtrl->OnComLogoBtnClick(&logo);
    EXPECT_TRUE(main->thePopWinCtrl()->Closing);
    EXPECT_TRUE(j.take().empty());
    advance(POPCtrlB::kCloseDuration + 0.1);
    EXPECT_EQ(100, POPCtrlB::GetAppType());

    // The login button group: by the tapped button's title.
    const struct {
        const char* titles;
        int select;
        int popup;
        Log pages;
    } cases[] = {
        {"登 陆:注 册:账 号", 0, 106, {}},
        {"登 陆:注 册:账 号", 1, 107, {}},
        {"登 陆:注 册:账 号", 2, 103, {"settings: page 账号设置"}},
        {"登 陆:注 册:账 号", -1, 100, {}},
    };
    for (auto& c : cases) {
        // The group is never added to a view. The handler works from the titles, split at the
        // colons, and SelectID: 2 picks the third title and opens the account page, while -1 picks
        // none and opens nothing.
        auto group = std::make_shared<HGroupTxtBtn>(cg::Point(0, 0), std::string(c.titles), 36);
        group->SelectID = c.select;
        main->theTopCtrl->OnLoginBtnClick(group.get());
        EXPECT_EQ(c.popup, POPCtrlB::GetAppType()) << c.select;
        EXPECT_EQ(c.pages, j.take()) << c.select;
        closePopup();
    }
}

}  // namespace
