// The popups in the running application (headless host, quote test server over loopback, the bundle's
// own configuration): each opens from where the application puts it, and each is drawn in both
// orientations.
#include <gtest/gtest.h>


#include "app/FuturesHalvoraAppDelegate.h"
#include "app/FuturesHalvoraBottomCtrl.h"
#include "app/FuturesHalvoraMainCtrl.h"
#include "app/FuturesHalvoraStatuCtrl.h"
#include "app/FuturesHalvoraTopCtrl.h"
#include "app/FuturesHalvoraWebCtrl.h"
#include "common/running_app.h"
#include "popups/DecisionMakerPOPCtrl.h"
#include "popups/SeachStockPOPCtrl.h"
#include "popups/ShareToFriendPOPCtrl.h"
#include "popups/SimpleTradeMenuPopController.h"
#include "popups/SysConfigPOPCtrl.h"
#include "popups/UserLoginPOPCtrl.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "toolkit/global.h"
#include "ui/AidImgBtn.h"
#include "ui/AidTxtBtn01.h"
#include "ui/HGroupTxtBtn.h"
#include "ui/POPCtrlB.h"

namespace {

class RunningApp : public testsupport::RunningAppTest {
public:
    RunningApp() : RunningAppTest({.folder = "popups-app", .snapshots = POPUPS_SNAPSHOTS "/app"}) {}
    template <class T> ns::Ref<T> open() { return std::dynamic_pointer_cast<T>(main()->thePopWinCtrl()); }
};

TEST_F(RunningApp, EachPopupOpensFromWhereTheApplicationPutsIt) {
    auto m = main();
    // The bottom bar's settings item (command id 4): the system settings on their basic page.
    auto* settingsItem = m->theBottomCtrl->view()->viewWithTag(64);
    ASSERT_TRUE(settingsItem);
    tapView(*settingsItem);
    auto settings = open<SysConfigPOPCtrl>();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->theBasicSettingCtrl);
    EXPECT_EQ(cg::Rect(0, 0, 768, 1004), settings->view()->frame());  // over the whole screen
    // Turned, it covers the whole landscape screen, not the portrait one it had before the turn.
    host->rotate(3);
    host->advance(1);
    EXPECT_EQ(cg::Rect(0, 0, 1024, 748), settings->view()->frame());
    host->rotate(1);
    host->advance(1);
    EXPECT_EQ(cg::Rect(0, 0, 768, 1004), settings->view()->frame());
    bothOrientations("settings");

    // The company logo: the system settings on their about page.
    m->OnCancel(0);
    tapView(*m->theTopCtrl->ComLogoBtn);
    settings = open<SysConfigPOPCtrl>();
    ASSERT_TRUE(settings);
    ASSERT_FALSE(settings->RightView->subviews().empty());
    auto* about = dynamic_cast<TextNoter*>(settings->RightView->subviews().back().get());
    ASSERT_TRUE(about);
    EXPECT_NE(std::string::npos, about->theTextView->text().find("版本：1.00\n"));
    bothOrientations("about");

    // The frame web page's "查 询": the stock search, over the page area.
    auto web = std::make_shared<FuturesHalvoraWebCtrl>();
    auto group = std::make_shared<HGroupTxtBtn>(cg::Point(0, 0), std::string("刷 新:查 询"), 30);
    group->SetStatus(1, true);
    web->OnTRBtnClick(group.get());
    host->advance(0.5);
    auto search = open<SeachStockPOPCtrl>();
    ASSERT_TRUE(search);
    EXPECT_EQ(m->theCenterCtrl()->view()->frame(), search->view()->frame());
    search->theUITextField->setText("600");
    search->textFieldDidChange(*search->theUITextField);
    host->advance(0.5);
    EXPECT_FALSE(search->ListData.empty());
    bothOrientations("search");

    // Web commands 18 and 26: recommend a friend and the service login.
    m->parseWebCmd("http://www.example.com/menu/18", nullptr);
    ASSERT_TRUE(open<ShareToFriendPOPCtrl>());
    bothOrientations("recommend");
    m->parseWebCmd("http://www.example.com/menu/26", nullptr);
    ASSERT_TRUE(open<UserLoginPOPCtrl>());
    bothOrientations("login");

    // The decision menu and the trade quick menu by id, as their openers ask for them.
    ASSERT_TRUE(m->PopWinCreate(101, std::nullopt));
    ASSERT_TRUE(open<DecisionMakerPOPCtrl>());
    bothOrientations("decision_menu");
    ASSERT_TRUE(m->PopWinCreate(109, std::nullopt));
    ASSERT_TRUE(open<SimpleTradeMenuPopController>());
    bothOrientations("trade_quick_menu");
}

TEST_F(RunningApp, TheAccountPageHandsOverToTheLoginPopupAndTheServiceLoginWorks) {
    auto m = main();
    auto settings = std::dynamic_pointer_cast<SysConfigPOPCtrl>(m->PopWinCreate(103, std::nullopt));
    ASSERT_TRUE(settings);
    host->advance(0.5);
    settings->OpenWin("账号设置");
    bothOrientations("account");
    settings->OnAccountSetting(1);
    settings.reset();
    host->advance(0.5);
    auto login = open<UserLoginPOPCtrl>();
    ASSERT_TRUE(login);
    login->theUserNameUITF->setText("demo");
    login->thePassWordUITF->setText("123456");
    login->OnBtnEvent(login->theConfirmBtn.get());
    ASSERT_TRUE(runUntil([&] { return !m->thePopWinCtrl(); }, 10));
    EXPECT_EQ("demo", AppDataPool()->CheckUserPower(-1).value_or(""));
}

}  // namespace
