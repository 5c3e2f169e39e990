// The market menu screen on its own: the first list without a slide, items it cannot open, the side tab's
// place, and a view unloaded and built again with its list still on the page stack.
#include "lists_fixture.h"
#include "ui/SideBtn.h"

using namespace liststest;

namespace {

class MarketMenu : public ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        offline();
        screen = IndexCtrl::create();
        screen->setTheLoadingCtrl(frame->busy);
        screen->setTheCenterCtrl(frame->stack);
        screen->theMenuTreeCtrl()->MenuData = pool->IO_StockListMenu;
        screen->setTitle("涨跌排行");
    }
    void push() {
        frame->stack->AddViewCtrl(screen, "BMCreate", nullptr, "涨跌排行", true);
        advance(0.6);
    }
    ns::Ref<ns::Dictionary> item(const std::string& id, const std::string& title, const std::string& data) {
        return ns::Dictionary::create({{"id", id}, {"pid", "0"}, {"title", title}, {"data", data}});
    }
    ns::Ref<IndexCtrl> screen;
};

}  // namespace

TEST_F(MarketMenu, TheFirstListShowsAtOnceAndTheNextSlidesIn) {
    push();
    screen->OnMenuChange(nullptr);  // no item yet: nothing
    EXPECT_FALSE(screen->topSubPage());
    screen->setItemData(item("12", "上证A股", "0:102"));
    screen->OnMenuChange(nullptr);
    auto first = screen->topSubPage();
    ASSERT_TRUE(first);
    EXPECT_FALSE(screen->Isbusy());
    EXPECT_EQ(12, screen->DefaultMarketID());
    EXPECT_EQ(first->view()->superview(), screen->listAreaView.get());
    EXPECT_EQ(cg::AffineTransform::identity(), first->view()->transform());
    // Items it cannot open leave the shown list.
    screen->OnMenuChange(item("70", "无数据", "0:-3"));
    screen->OnMenuChange(item("71", "无冒号", "102"));
    EXPECT_EQ(first, screen->topSubPage());
    // The next one slides in from the right over it; the old view goes at the end.
    screen->OnMenuChange(item("13", "深证A股", "0:104"));
    auto second = screen->topSubPage();
    ASSERT_NE(first, second);
    EXPECT_TRUE(screen->Isbusy());
    EXPECT_EQ(2u, screen->listAreaView->subviews().size());
    advance(0.2);
    EXPECT_GT(second->view()->presentationFrame().origin.x, 0);
    advance(0.25);
    EXPECT_FALSE(screen->Isbusy());
    EXPECT_EQ(1u, screen->listAreaView->subviews().size());
    EXPECT_EQ(104, sentOfType(2955).back().u16(0));
}

TEST_F(MarketMenu, TheSideTabSitsBelowTheMiddleFirstThenInIt) {
    const double H = screen->view()->frame().height();  // built for the screen
    EXPECT_EQ((H - 100) / 2, screen->menuOffBtn->frame().origin.y);
    EXPECT_EQ(3, screen->menuOffBtn->SDrawClassID);
    screen->SetHorOrVer(cg::Rect(0, 0, 1024, 768));  // no superview: the rectangle given
    EXPECT_EQ(324, screen->menuOffBtn->frame().origin.y);  // (768 - 120) / 2
    EXPECT_EQ(cg::Rect(181, 0, 1024 - 181, 768), screen->listAreaView->frame());
    EXPECT_TRUE(screen->OpenMenu(true));
    EXPECT_FALSE(screen->OpenMenu(true));  // refused while the first runs
}

TEST_F(MarketMenu, AnUnloadedViewComesBackWithItsList) {
    push();
    screen->setItemData(item("12", "上证A股", "0:102"));
    screen->OnMenuChange(nullptr);
    auto list = std::dynamic_pointer_cast<HQListCtrl>(screen->topSubPage());
    ASSERT_TRUE(list);
    list->ContentHiddened();
    screen->view()->removeFromSuperview();
    screen->viewDidUnload();
    EXPECT_TRUE(screen->IsReload);
    sent.clear();
    screen->view();  // built again: the list on the stack goes back in and refreshes at once
    EXPECT_FALSE(screen->IsReload);
    EXPECT_EQ(list->view()->superview(), screen->listAreaView.get());
    EXPECT_FALSE(list->updateLock);
    EXPECT_EQ(1u, sent.size());
    // Without a list on the stack, the item opens again.
    frame->stack->RemoveApp(0);
    screen->viewDidUnload();
    screen->view();
    auto again = screen->topSubPage();
    ASSERT_TRUE(again);
    EXPECT_NE(list, again);
    EXPECT_EQ("上证A股", again->title());
}
