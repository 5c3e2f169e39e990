// The two bars at the bottom of the page area: the decision menu (buttons from "Config.xml", commands to
// the main frame, closing on a touch beside it) and the trade quick menu (buttons from the trade
// configuration, one notification per tap, closing at once).
#include "foundation/notification_center.h"
#include "foundation/plist.h"
#include "popups/DecisionMakerPOPCtrl.h"
#include "popups/SimpleTradeMenuPopController.h"
#include "popups_fixture.h"
#include "ui/AidImgBtn.h"

namespace {

using popupstest::PopupsTest;

std::vector<AidImgBtn*> buttons(const ui::View& parent) {
    std::vector<AidImgBtn*> out;
    for (auto& v : parent.subviews())
        if (auto* b = dynamic_cast<AidImgBtn*>(v.get())) out.push_back(b);
    return out;
}

TEST_F(PopupsTest, DecisionMenuLaysItsButtonsOutAndSendsTheirCommands) {
    auto d = open<DecisionMakerPOPCtrl>(101);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->title().empty());
    // The bar sits centred just above the bottom of the page area.
    EXPECT_EQ(cg::Rect(59, 854 - 170 - 1, 650, 170), d->ContentView->frame());
    // Four buttons (the name of four characters is skipped), each 120 wide and 110 high (half its image),
    // 20 apart with 10 at either end: 10 + 4 x 120 + 3 x 20 + 10 = 560 wide, centred.
    auto row = buttons(*d->m_menuView);
    ASSERT_EQ(4u, row.size());
    EXPECT_EQ(cg::Rect(45, 30, 560, 110), d->m_menuView->frame());
    std::vector<double> xs;
    for (auto* b : row) {
        xs.push_back(b->frame().minX());
        EXPECT_EQ(DecisionMakerPOPCtrl::kButtonTag, b->tag());
        EXPECT_EQ(cg::Size(120, 110), b->frame().size);
    }
    EXPECT_EQ((std::vector<double>{10, 150, 290, 430}), xs);
    snapshot("decision_menu");

    struct Case {
        size_t button;
        std::string call;
    } cases[] = {{0, "CreateJCList|-|-|涨跌排行|CMDG-105"},
                 {1, "CreateHQList|-|-|-|105"},  // "MarkerBoard" opens board 105 whatever its argument
                 {2, "CreateHQList|-|-|-|106"},
                 {3, ""}};  // an unknown kind opens nothing
    for (const Case& c : cases) {
        frame->calls.clear();
        tapCentre(*row[c.button]);
        EXPECT_EQ(c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call}, frame->calls);
    }
    EXPECT_FALSE(DecisionMakerPOPCtrl::RunCommand("DecisionMaking", "无冒号"));

    // A touch on the panel's frame does not close it; one on the dimmed area beside it does.
    tapView(*d->ContentView, {5, 5});
    EXPECT_TRUE(frame->cancels.empty());
    tapView(*d->view(), {10, 10});
    EXPECT_EQ(std::vector<int>{1}, frame->cancels);
    advance(0.8);
    EXPECT_FALSE(frame->popup);
}

TEST_F(PopupsTest, DecisionMenuWithTwoImagesOfTheirOwnWidths) {
    // Images 100 and 120 wide make a row of 10 + 100 + 20 + 120 + 10 = 260 at x = 195.
    auto menu = pool->IO_DecisionMenu;
    menu->removeAllObjects();
    for (auto [name, w] : {std::pair{"w100.png", 100}, std::pair{"w120.png", 120}}) {
        auto ctx = cg::Context::createBitmap(w, 80, cg::Origin::TopLeft);
        ctx->makeImage()->writePNG(root + "/bundle/res_FuturesHalvora/" + name);
        menu->addObject(ns::Dictionary::create({{"title", name}, {"data", "BankrollFlow:1"}, {"value", name}}));
    }
    auto d = open<DecisionMakerPOPCtrl>(101);
    EXPECT_EQ(cg::Rect(195, 65, 260, 40), d->m_menuView->frame());
    menu->removeAllObjects();
    frame->OnCancel(0);
    auto empty = open<DecisionMakerPOPCtrl>(101);
    EXPECT_TRUE(buttons(*empty->m_menuView).empty());
}

class QuickMenu : public PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        ns::NotificationCenter::Default().addObserver(this, WTPopMenuDidFinishSelectNotification, nullptr,
                                                      [this](const ns::Notification& n) {
                                                          heard.push_back(n.userInfo->intForKey(kWTPopMenuPageIndex));
                                                          // The detail screen answers before the bar goes.
                                                          popupAlive.push_back(frame->popup != nullptr);
                                                      });
    }
    void TearDown() override {
        ns::NotificationCenter::Default().removeObserver(this);
        PopupsTest::TearDown();
    }
    void writeMenu(const std::vector<std::pair<ns::Value, std::string>>& items) {
        auto list = ns::Array::create();
        for (auto& [cmd, img] : items) list->addObject(ns::Dictionary::create({{"cmdid", cmd}, {"img", img}}));
        ns::writePropertyList(ns::Value(ns::Dictionary::create({{"WTPopupMenu", list}})),
                              root + "/bundle/res_FuturesHalvora/EntrustTrade/WTConfig.plist");
    }
    std::vector<int64_t> heard;
    std::vector<bool> popupAlive;
};

TEST_F(QuickMenu, FourButtonsCentredAtTheBottomAndATapAnnouncesItsPageOnce) {
    auto m = open<SimpleTradeMenuPopController>(109);
    ASSERT_TRUE(m);
    EXPECT_EQ(cg::Rect(9, 854 - 170 - 1, 750, 170), m->ContentView->frame());
    auto row = buttons(*m->ContentView);
    ASSERT_EQ(4u, row.size());
    std::vector<double> xs;
    for (auto* b : row) {
        xs.push_back(b->frame().minX());
        EXPECT_EQ(23, b->frame().minY());
        EXPECT_EQ(cg::Size(139, 120), b->frame().size);
        EXPECT_EQ(SimpleTradeMenuPopController::kButtonTag, b->tag());
    }
    EXPECT_EQ((std::vector<double>{67, 226, 385, 544}), xs);
    snapshot("trade_quick_menu");
    tapCentre(*row[2]);
    EXPECT_EQ(std::vector<int64_t>{2}, heard);
    EXPECT_EQ(std::vector<bool>{true}, popupAlive);
    EXPECT_EQ(std::vector<int>{0}, frame->cancels);  // at once, no animation
    EXPECT_FALSE(frame->popup);
    EXPECT_EQ(100, POPCtrlB::GetAppType());
}

TEST_F(QuickMenu, AShortImageNameLeavesAGapAndTextIndexesAreRead) {
    writeMenu({{ns::Value("1"), "Popup_Buy.png"}, {ns::Value(3), "x.pn"}, {ns::Value("abc"), "Popup_Trade.png"}});
    auto m = open<SimpleTradeMenuPopController>(109);
    auto row = buttons(*m->ContentView);
    ASSERT_EQ(2u, row.size());
    // Three slots: (750 - 3 x 159 + 20) / 2 = 146; the third button stands in the third slot.
    EXPECT_EQ(146, row[0]->frame().minX());
    EXPECT_EQ(146 + 2 * 159, row[1]->frame().minX());
    tapCentre(*row[1]);
    EXPECT_EQ(std::vector<int64_t>{0}, heard);  // a text that is no number gives 0
}

TEST_F(QuickMenu, ATouchBesideTheBarClosesItWithTheAnimation) {
    writeMenu({});
    auto m = open<SimpleTradeMenuPopController>(109);
    EXPECT_TRUE(buttons(*m->ContentView).empty());
    tapView(*m->view(), {5, 5});
    EXPECT_EQ(std::vector<int>{1}, frame->cancels);
    EXPECT_TRUE(heard.empty());
    advance(0.8);
    EXPECT_FALSE(frame->popup);
}

}  // namespace
