// The application shell in the headless host: the whole start-up against the quote test server over
// loopback, the restart, the popup factory, the web-page command hook and the layout tables.
#include <gtest/gtest.h>

#include <cmath>

#include "app/FuturesHalvoraAppDelegate.h"
#include "app/FuturesHalvoraBottomCtrl.h"
#include "app/FuturesHalvoraMainCtrl.h"
#include "app/FuturesHalvoraStatuCtrl.h"
#include "app/FuturesHalvoraTopCtrl.h"
#include "common/running_app.h"
#include "foundation/plist.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "toolkit/base64_codec.h"
#include "toolkit/global.h"
#include "toolkit/md5.h"
#include "ui/POPCtrlB.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/ScreenRegistry.h"
#include "ui/TextPOPCtrl.h"
#include "uikit/alert_view.h"
#include "uikit/text_view.h"

namespace {

// A page that only counts how often it was built.
int g_pagesBuilt = 0;

// The tests wait for the main frame themselves: one of them does not.
class Shell : public testsupport::RunningAppTest {
public:
    Shell()
        : RunningAppTest({.folder = "app",
                          .config = APP_FIXTURES "/Config.xml",
                          .waitForMainFrame = false,
                          .snapshots = APP_SNAPSHOTS}) {}

    bool tickerAndNews() {
        auto m = main();
        auto pool = AppDataPool();
        return m && pool && pool->IO_NetDataCenter->IO_MarketIndex && pool->IO_NetDataCenter->IO_MarketIndex->count() > 0 &&
               !m->theStatuCtrl->NewsString.empty();
    }
};

TEST_F(Shell, StartUpReachesTheLiveMainFrameInBothOrientations) {
    ASSERT_TRUE(runUntil([&] { return mainFrameShown() && tickerAndNews(); }));
    auto m = main();
    // Registry, window and data pool agree on the one main frame.
    EXPECT_EQ(m.get(), app->window->rootViewController());
    EXPECT_EQ(m.get(), dynamic_cast<FuturesHalvoraMainCtrl*>(AppDataPool()->IO_Delegate.lock().get()));
    EXPECT_GE(AppDataPool()->IO_IntProgress, 2.0f);
    EXPECT_FALSE(m->m_adTopImg);
    EXPECT_TRUE(app->BackView->subviews().empty());
    // Ticker rows: one bar height per index.
    auto& st = *m->theStatuCtrl;
    EXPECT_EQ(28 * double(AppDataPool()->IO_NetDataCenter->IO_MarketIndex->count()),
              st.MarketIndexView->frame().height());
    // Portrait: the frame is 768 x 1004 under the status bar.
    EXPECT_EQ(cg::Rect(0, 50, 768, 854), m->theCenterCtrl()->view()->frame());
    EXPECT_EQ(cg::Rect(0, 1004 - 100, 768, 28), st.view()->frame());
    EXPECT_EQ(cg::Rect(0, 1004 - 72, 768, 72), m->theBottomCtrl->view()->frame());
    EXPECT_EQ(768, m->theTopCtrl->view()->frame().width());
    EXPECT_EQ(50, m->theTopCtrl->view()->frame().height());
    // Five buttons in 90-point slots from a = 159.
    std::vector<double> xs;
    for (auto& v : m->theBottomCtrl->view()->subviews()) xs.push_back(v->frame().minX());
    EXPECT_EQ((std::vector<double>{159, 249, 339, 429, 519}), xs);
    host->advance(1);
    EXPECT_TRUE(host->writePNG(std::string(APP_SNAPSHOTS) + "/main_frame_portrait.png"));
    // The bars are drawn: the status bar's ticker shows coloured text, not the plain background.
    int lit = 0;
    for (int x = 768 - 340; x < 768; x += 2)
        for (int y = 1024 - 100; y < 1024 - 72; y += 2)
            if (host->pixel(x, y) != host->pixel(768 - 345, 1024 - 86)) ++lit;
    EXPECT_GT(lit, 20);

    host->rotate(3);
    runUntil([] { return !ui::View::hasRunningAnimations(); }, 5);
    EXPECT_EQ(cg::Rect(0, 50, 1024, 598), m->theCenterCtrl()->view()->frame());
    EXPECT_EQ(cg::Rect(0, 748 - 100, 1024, 28), st.view()->frame());
    EXPECT_EQ(1024 - 340, st.MarketIndexScrollView->frame().minX());
    EXPECT_EQ(1024 - 340 - 10, st.NewsScrollView->frame().width());
    xs.clear();
    for (auto& v : m->theBottomCtrl->view()->subviews()) xs.push_back(v->frame().minX());
    EXPECT_EQ((std::vector<double>{287, 377, 467, 557, 647}), xs);
    EXPECT_TRUE(host->writePNG(std::string(APP_SNAPSHOTS) + "/main_frame_landscape.png"));
}

TEST_F(Shell, RestartRebuildsRegistryPoolAndFrameWithoutKeepingTheOldOnes) {
    ASSERT_TRUE(runUntil([&] { return mainFrameShown(); }));
    ns::Weak<Global> oldReg = Global::Instance();
    ns::Weak<DataPool> oldPool = AppDataPool();
    ns::Weak<FuturesHalvoraMainCtrl> oldMain = main();
    ns::Weak<FuturesHalvoraStatuCtrl> oldStatu = main()->theStatuCtrl;
    auto back = app->BackView;
    ASSERT_EQ(104, (main()->PopWinCreate(104, std::nullopt), POPCtrlB::GetAppType()));
    host->advance(0.5);
    app->RestartApp(0.3);
    app->RestartApp(0.3);  // twice: the second tears down the first one's frame
    runUntil([&] { return oldMain.expired() && oldPool.expired(); }, 10);
    EXPECT_TRUE(oldReg.expired());
    EXPECT_TRUE(oldPool.expired());
    EXPECT_TRUE(oldMain.expired());
    EXPECT_TRUE(oldStatu.expired());
    EXPECT_EQ(100, POPCtrlB::GetAppType());
    EXPECT_EQ(back, app->BackView);
    EXPECT_EQ(1, back->alpha());
    ASSERT_TRUE(runUntil([&] { return mainFrameShown() && tickerAndNews(); }));
    EXPECT_EQ(main().get(), app->window->rootViewController());
    size_t frames = 0;
    for (auto& v : app->window->subviews())
        if (v.get() == main()->view()) ++frames;
    EXPECT_EQ(1u, frames);
}

TEST_F(Shell, PopupFactoryOpensTogglesAndRefusesById) {
    ASSERT_TRUE(runUntil([&] { return mainFrameShown(); }));
    auto m = main();
    // 104: the text popup over the page area, built 400 x 240.
    auto p = m->PopWinCreate(104, std::nullopt);
    ASSERT_TRUE(p);
    EXPECT_EQ("实时解盘", p->title());
    EXPECT_EQ(104, POPCtrlB::GetAppType());
    EXPECT_EQ(m->theCenterCtrl()->view()->frame(), p->view()->frame());
    host->advance(0.5);  // the opening animation ends
    // Asked again: closes with its animation and answers the closing popup.
    EXPECT_EQ(p, m->PopWinCreate(104, std::nullopt));
    EXPECT_TRUE(p->Closing);
    EXPECT_EQ(104, POPCtrlB::GetAppType());
    // The end of the closing animation removes it.
    host->advance(POPCtrlB::kCloseDuration + 0.1);
    EXPECT_FALSE(m->thePopWinCtrl());
    EXPECT_EQ(100, POPCtrlB::GetAppType());
    // Popup classes no area provides and ids outside 101-109 remove an open popup at once and answer nil.
    for (int id : {100, 110}) {
        ASSERT_TRUE(m->PopWinCreate(104, std::string("t")));
        EXPECT_FALSE(m->PopWinCreate(id, std::nullopt)) << id;
        EXPECT_FALSE(m->thePopWinCtrl()) << id;
        EXPECT_EQ(100, POPCtrlB::GetAppType()) << id;
    }
    // The network-failure popup: whole screen, 400 x 240 window, two buttons; once per loss.
    m->OnNetState(0);
    ASSERT_TRUE(m->thePopWinCtrl());
    EXPECT_EQ("网络异常", m->thePopWinCtrl()->title());
    EXPECT_EQ(cg::Rect(0, 0, 768, 1004), m->thePopWinCtrl()->view()->frame());
    EXPECT_EQ(400, m->thePopWinCtrl()->ContentView->frame().width());
    EXPECT_EQ(240, m->thePopWinCtrl()->ContentView->frame().height());
    auto first = m->thePopWinCtrl();
    host->advance(0.5);
    m->OnNetState(0);
    EXPECT_EQ(first, m->thePopWinCtrl());
    m->OnNetState(1);  // network back closes it
    ASSERT_TRUE(m->thePopWinCtrl());
    EXPECT_TRUE(m->thePopWinCtrl()->Closing);
    host->advance(POPCtrlB::kCloseDuration + 0.1);
    EXPECT_FALSE(m->thePopWinCtrl());
    m->m_NetStateMes = 0;  // "不再提示"
    m->OnNetState(0);
    EXPECT_FALSE(m->thePopWinCtrl());
}

TEST_F(Shell, NewsArrivingWhileTheNewsPopupIsOpenUpdatesItsText) {
    ASSERT_TRUE(runUntil([&] { return mainFrameShown(); }));
    auto m = main();
    AppDataPool()->IO_UserConfig->setObject("RealNewOpenWay", "弹出显示");
    auto& st = *m->theStatuCtrl;
    st.TakeNews(std::string("第一条\n快讯\n结束"));
    auto pop = std::dynamic_pointer_cast<TextPOPCtrl>(m->thePopWinCtrl());
    ASSERT_TRUE(pop);
    EXPECT_EQ("第一条\n快讯\n结束", pop->theTextView->text());
    // Only the first line feed goes from the strip's text.
    EXPECT_EQ(0u, st.NewsString.find("第一条快讯\n结束 \xE2\x88\xB7 "));
    st.TakeNews(std::string("第二条"));
    EXPECT_EQ(pop, m->thePopWinCtrl());
    EXPECT_FALSE(pop->Closing);
    EXPECT_EQ("第二条", pop->theTextView->text());
    // The same text again changes nothing.
    std::string strip = st.NewsString;
    st.TakeNews(std::string("第二条"));
    EXPECT_EQ(strip, st.NewsString);
}

TEST_F(Shell, WebCommandHookDecidesByAddress) {
    ASSERT_TRUE(runUntil([&] { return mainFrameShown(); }));
    auto m = main();
    // The start page's quote-list screen would be shown again instead of built.
    m->theCenterCtrl()->RemoveApp(-1);
    ScreenRegistry::RegisterPageClass("IndexCtrl", [] {
        ++g_pagesBuilt;
        return ns::Ref<ui::ViewController>();
    });
    ScreenRegistry::RegisterPageClass("StockDetailCtrl", [] {
        ++g_pagesBuilt;
        return ns::Ref<ui::ViewController>();
    });
    const struct {
        const char* url;
        bool load;
        int pages;  // quote lists or detail pages asked for
        int popup;  // popup type after the call (100: none)
    } cases[] = {
        {"about:blank", true, 0, 100},
        {"http://localCall/HQLIST", false, 0, 100},
        {"http://localCall/HQLIST?SH000001", false, 1, 100},
        {"http://localCall/Get/Size?1&2", false, 0, 100},
        {"http://www.example.com/menu/05", true, 0, 100},
        {"http://www.example.com/menu/5", false, 1, 100},
        {"http://www.example.com/menu/7", true, 0, 100},
        {"http://www.example.com/menu/2", false, 1, 100},
        {"http://www.example.com/menu/30", false, 1, 100},
        {"http://www.example.com/a/@min=SH600000", false, 1, 100},
        {"http://www.example.com/a/@day=SH600000", true, 0, 100},
        {"http://www.example.com/page", true, 0, 100},
        {"http://www.example.com", true, 0, 100},
        {"http://advisor.qel.local/", false, 0, 106},  // no right 14: the service login, popup 106
    };
    for (auto& c : cases) {
        g_pagesBuilt = 0;
        EXPECT_EQ(c.load, m->parseWebCmd(c.url, nullptr)) << c.url;
        EXPECT_EQ(c.pages, g_pagesBuilt) << c.url;
        EXPECT_EQ(c.popup, POPCtrlB::GetAppType()) << c.url;
    }
    ScreenRegistry::RegisterPageClass("IndexCtrl", nullptr);
    ScreenRegistry::RegisterPageClass("StockDetailCtrl", nullptr);
}

// The favourites messages of the data pool reach the user as alerts, and "不再提示" turns them off for good.
TEST_F(Shell, FavouritesMessagesAreAlertsUntilNoMoreReminders) {
    auto pool = AppDataPool();
    ASSERT_TRUE(pool);
    auto press = [&](int button) {
        auto* alert = ui::AlertView::current();
        ASSERT_TRUE(alert);
        ui::Rect r = alert->buttonFrame(button);
        host->tap({r.minX() + r.width() / 2, r.minY() + r.height() / 2});
        host->advance(0.5);
        EXPECT_FALSE(ui::AlertView::current());
    };
    EXPECT_TRUE(pool->AddSelfStock("SH600000", "SelfSelectStock", true, false, 100, "自选股"));
    host->advance(0.5);
    auto* alert = ui::AlertView::current();
    ASSERT_TRUE(alert);
    EXPECT_EQ("自选股", alert->title());
    EXPECT_EQ(0u, alert->message().find("添加记录［SH600000］成功！\n系统支持最大数量:100 已加入:"));
    EXPECT_EQ(2, alert->numberOfButtons());
    EXPECT_EQ("确 定", alert->buttonTitleAtIndex(0));
    EXPECT_EQ("不再提示", alert->buttonTitleAtIndex(1));
    press(0);  // "确 定": the messages stay on
    EXPECT_EQ(1, pool->GetUserConfigByKey("sssAlertAble").intValue());

    EXPECT_FALSE(pool->AddSelfStock("SH600000", "SelfSelectStock", true, true, 100, "自选股"));  // removed again
    host->advance(0.5);
    ASSERT_TRUE(ui::AlertView::current());
    EXPECT_EQ(0u, ui::AlertView::current()->message().find("删除记录［SH600000］成功！"));
    press(1);  // "不再提示"
    EXPECT_EQ(0, pool->GetUserConfigByKey("sssAlertAble").intValue());
    EXPECT_EQ(0, ns::readPropertyList(DataPool::userConfigPath()).dictionary()->intForKey("sssAlertAble"));
    EXPECT_TRUE(pool->AddSelfStock("SH600000", "SelfSelectStock", true, false, 100, "自选股"));
    host->advance(0.5);
    EXPECT_FALSE(ui::AlertView::current());
}

TEST(ShellLayout, BarsAndBannersFollowTheirTables) {
    EXPECT_EQ(cg::Rect(0, 50, 768, 854), QELCenterCtrl::PageRect(cg::Rect(0, 0, 768, 1004)));
    EXPECT_EQ(cg::Rect(0, 50, 1024, 598), QELCenterCtrl::PageRect(cg::Rect(0, 0, 1024, 748)));
    EXPECT_EQ(159, FuturesHalvoraBottomCtrl::SlotLeft(768, 5));
    EXPECT_EQ(-21, FuturesHalvoraBottomCtrl::SlotLeft(768, 9));  // more than fit: partly left of the bar
    EXPECT_EQ(5.5, AidImgBtn_AD::PictureY(1, 60, 40));
    EXPECT_EQ(-3.5, AidImgBtn_AD::PictureY(0, 60, 40));
}

TEST(ShellAdvisor, TokenDecodesToTheLoginNameAndTime) {
    for (double r : {0.1234, 0.995, 0.0}) {
        std::string t = FuturesHalvoraMainCtrl::AdvisorToken("user01", r, 1765503000123.0);
        char d[8];
        std::snprintf(d, sizeof d, "%02.0lf", r * 100);
        ASSERT_EQ(d[0], t.front());
        ASSERT_EQ(d[1], t.back());
        std::string b = t.substr(1, t.size() - 2);
        for (auto& c : b) c = c == '!' ? '+' : c == '*' ? '/' : c;
        while (b.size() % 4) b += '=';
        auto bytes = Base64Codec::decodeData(ns::Data(b.begin(), b.end()));
        ASSERT_TRUE(bytes);
        std::string salted = std::string(FuturesHalvoraMainCtrl::kAdvisorSalt) + d;  // "100" for 0.995
        uint8_t dig[16];
        md5(reinterpret_cast<const uint8_t*>(salted.data()), int32_t(salted.size()), dig);
        char key[33];
        for (int i = 0; i < 16; ++i) std::snprintf(key + 2 * i, 3, "%02x", dig[i]);
        std::string plain;
        for (size_t i = 0; i < bytes->size(); ++i) plain += char((*bytes)[i] ^ key[i % 32]);
        EXPECT_EQ("user01[su],[eu]1765503000123", plain) << r;
    }
}

}  // namespace
