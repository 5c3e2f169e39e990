// Renders each screen of the framework with the bundle's images to <build>/gallery/*.png, for a person to
// look at. The checks only make sure the bundle images were found and something was drawn.
#include <string>

#include "foundation/paths.h"
#include "graphics/font.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"
#include "ui/AidLoading.h"
#include "ui/AimgView.h"
#include "ui/BallBoxCtrl.h"
#include "ui/LoadingCtrl.h"
#include "ui/MenuTreeCtrl.h"
#include "ui/TextPOPCtrl.h"
#include "ui/UIImage.h"
#include "ui/WaitingCtrl.h"
#include "ui_fixture.h"

namespace {

// Path below the bundle folder. It resolves only after SetUp has set the bundle path, so load
// images inside tests, not in static initialisers.
const std::string kRes = "./res_FuturesHalvora/";

// Stands in for the application's pages and buttons: a dark page, grey buttons with titles.
class Painter : public ns::Object, public UIBDelegate {
public:
    // The title picks the look: a view without one gets the page gradient, a titled one the plate
    // and text. A button therefore needs its AppTitle before it is drawn.
    bool UIB_drawRect(UIB& v, cg::Context& c) override {
        cg::Rect b = v.bounds();
        if (v.AppTitle.empty()) {
            c.drawLinearGradient(cg::Gradient(0xFF1C2A3C, 0xFF05080C), {0, 0}, {0, b.height()}, 0);
            return true;
        }
        cg::Path p;
        DrawTool::CreateRectRoundedBtnPath(p, b, cg::Rect(6, 6, 6, 6));
        DrawTool::FPTCL(c, p, cg::Rect(0, 0, 0, b.height()), 0xFF9C9C9C, 0xFF5A5A5A, true, 0);
        c.setFillColor(cg::kWhite);
        // The text box drops its top by 8 and loses 8 in height, so its bottom stays on the
        // button's edge: a 40-point button gives a box from 8 to 40.
        cg::drawText(c, v.AppTitle, cg::Rect(0, 8, b.width(), b.height() - 8), *cg::Font::boldSystemFont(16),
                     cg::LineBreakMode::Clip, cg::TextAlignment::Center);
        return true;
    }
};

class Gallery : public uifwtest::UiTest {
protected:
    // The base set-up comes first because it supplies the window. The bundle path is set by a free
    // function and would outlast the fixture, so TearDown has to set it again.
    void SetUp() override {
        UiTest::SetUp();
        ns::setBundlePath(std::string(QEL_SOURCE_DIR) + "/resources");
        painter = std::make_shared<Painter>();
        page = std::make_shared<UIB>(cg::Rect(0, 20, 768, 1004));
        page->setTheDelegate(painter);
        window->addSubview(page);
    }
    void TearDown() override {
        ns::setBundlePath("");
        UiTest::TearDown();
    }
    ns::Ref<Painter> painter;
    ns::Ref<UIB> page;
};

// SetBackColor and SetSizeType are static and come before the popup is constructed. Another test
// that needs a different size must call them itself.
TEST_F(Gallery, TextPopupOverThePageArea) {
    POPCtrlB::SetBackColor(0xAA000000);
    POPCtrlB::SetSizeType(cg::Rect(0, 0, 420, 260));
    auto pop = std::make_shared<TextPOPCtrl>();
    pop->setTitle("网络异常");
    window->addSubview(pop->viewRef());
    pop->SetHorOrVer(cg::Rect(0, 70, 768, 854));
    pop->theTextView->setText("无可用网络，请检查您的网络是否正确！");
    for (const char* title : {"不再提示", "切换服务器"}) {
        // Only y and the size matter here: AddBtn works out x to centre the row. From 196, a
        // height of 40 ends at 236, inside the 260-point popup.
        auto b = std::make_shared<UIB>(cg::Rect(0, 196, 120, 40));
        b->AppTitle = title;
        pop->AddBtn(painter, b);
    }
    pop->ActPlayForOpen();
    advance(0.35);
    snapshot("popup_text");
}

TEST_F(Gallery, BusyIndicatorMidTurn) {
    auto busy = std::make_shared<LoadingCtrl>();
    busy->bgsrc = kRes + "loadBG.png";
    busy->frsrc = kRes + "loadICON.png";
    busy->CreateWait(page.get(), 1);
    // Stops before the snapshot if either bundle image was not found, rather than leaving a
    // picture without it.
    ASSERT_TRUE(busy->loadfrIMG->image());
    ASSERT_TRUE(busy->loadbgIMG->image());
    advance(0.2);
    snapshot("busy_indicator");
}

TEST_F(Gallery, StartUpProgressHalfWay) {
    auto progress = std::make_shared<WaitingCtrlC>();
    progress->imgFile = kRes + "waitIconC.png";
    page->addSubview(progress->viewRef());
    progress->SetHorOrVer(page->bounds());
    ASSERT_TRUE(progress->loadIMG);
    progress->UpdateProgress(0.55f);
    advance(0.85);
    snapshot("progress_start_up");
}

// Pid "0" marks a top-level entry. Entry 1 holds 2 and 3, and 3 holds 4 and 5, so opening "4"
// needs both 1 and 3 unfolded. Entries 6 to 16 add enough rows to scroll by 60.
TEST_F(Gallery, TreeMenuWithSelectionAndAPinnedParent) {
    auto menu = std::make_shared<MenuTreeCtrl>();
    menu->selfWidth = 300;
    menu->BackColor = 0xFF23324A;
    menu->IconFile = kRes + "statu_02.png";
    auto data = ns::Array::create();
    auto add = [&](const std::string& id, const std::string& pid, const std::string& title) {
        data->addObject(ns::Dictionary::create({{"id", id}, {"pid", pid}, {"title", title}}));
    };
    add("1", "0", "沪深市场");
    add("2", "1", "沪深A股");
    add("3", "1", "板块类");
    add("4", "3", "行业板块");
    add("5", "3", "概念板块");
    for (int i = 6; i < 16; ++i) add(std::to_string(i), "0", "市场 " + std::to_string(i));
    add("16", "0", "一个很长很长的菜单标题需要换行显示");
    menu->MenuData = data;
    page->addSubview(menu->viewRef());
    menu->SetHorOrVer(cg::Rect(0, 0, 300, 600));
    ASSERT_TRUE(menu->m_ItemIconBIT);
    menu->OpenItem("4");
    advance(0.2);
    menu->ContentScroll->setContentOffset({0, 60});
    advance(0.05);
    snapshot("tree_menu");
}

TEST_F(Gallery, SmallViews) {
    auto balls = std::make_shared<BallBoxCtrl>();
    page->addSubview(balls->viewRef());
    balls->SetHorOrVer(cg::Rect(0, 0, 768, 500));
    advance(0.2);
    auto pie = std::make_shared<AidLoading>(cg::Rect(100, 600, 120, 120));
    pie->setImage(UIImageNamed(kRes + "loadBG.png"));
    // The pie grows clockwise from three o'clock, so 0.6 is 216 degrees: past six and nine o'clock
    // and 36 degrees beyond.
    pie->UpdateProgress(0.6f);
    page->addSubview(pie);
    auto tiles = std::make_shared<AimgView>(cg::Rect(300, 600, 300, 160));
    // CreateImg is given a resolved file path, while UIImageNamed above takes the bundle-relative
    // name.
    tiles->CreateImg(ns::bundleResourcePath(kRes + "statu_02.png"));
    page->addSubview(tiles);
    snapshot("small_views");
    // The balls go on moving with the clock until killObject stops them, so this comes after the
    // snapshot.
    balls->killObject();
}

}  // namespace
