// The trade login in the running application (headless host, the bundle's own configuration, the quote and
// trade test servers over loopback): from the bottom bar's trade item a customer chooses the local broker,
// verifies a phone, logs in and reaches the trade window, as a user of `make run` does. Each screen is
// drawn in both orientations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/FuturesHalvoraAppDelegate.h"
#include "app/FuturesHalvoraBottomCtrl.h"
#include "app/FuturesHalvoraMainCtrl.h"
#include "app/FuturesHalvoraStatuCtrl.h"
#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "foundation/user_defaults.h"
#include "host/headless_host.h"
#include "net/proxy.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "quote/WTTrader.h"
#include "sim/quote/quote_sim.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "toolkit/global.h"
#include "trade/TradeDataEngine.h"
#include "trade/socket_thread.h"
#include "trade/WTAccountManager.h"
#include "trade_login/TradeLoginPOPCtrl.h"
#include "trade_login/WTDepartmentSelecterController.h"
#include "trade_login/WTDeleteAccountViewController.h"
#include "trade_login/WTNewAccountLoginController.h"
#include "trade_login/WTTraderDirectory.h"
#include "trade_login/WTTraderSelecterController.h"
#include "trade_login/WTVerifyType1ViewController.h"
#include "trade_login/WTVerifyType3ViewController.h"
#include "ui/CenterCtrl.h"
#include "uikit/alert_view.h"
#include "uikit/button.h"
#include "uikit/segmented_control.h"

namespace fs = std::filesystem;
namespace st = sim::trade;

namespace {

class RunningApp : public ::testing::Test {
public:
    sim::QuoteSim quote;
    sim::TradeSim trade;
    std::shared_ptr<FuturesHalvoraAppDelegate> app;
    std::unique_ptr<host::HeadlessHost> host;

    void SetUp() override {
        cf::setProxyProvider(std::make_shared<cf::FixedProxyProvider>(std::nullopt));
        WT_setProxySource([] { return std::optional<WT_ProxyInfo>(); });
        const uint16_t tradePort = trade.start({});
        sim::QuoteSimOptions o;
        o.clock = [] { return int64_t(1765503000); };
        o.tradeServers = {"127.0.0.1:" + std::to_string(tradePort)};
        auto ports = quote.start(o);
        const char* t = std::getenv("QEL_TEST_TMP");
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string root = std::string(t ? t : "/tmp") + "/trade-login-app/" + info->name();
        fs::remove_all(root);
        fs::create_directories(root + "/Documents");
        fs::create_directories(root + "/bundle");
        const std::string src = std::string(QEL_SOURCE_DIR) + "/resources/res_FuturesHalvora";
        fs::copy(src, root + "/bundle/res_FuturesHalvora", fs::copy_options::recursive);
        // The bundle's own configuration, on the test server's port (as the run script does it).
        std::ifstream in(src + "/Config.xml");
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        for (size_t p = text.find("127.0.0.1:9000"); p != std::string::npos; p = text.find("127.0.0.1:9000", p))
            text.replace(p, 14, "127.0.0.1:" + std::to_string(ports.nav));
        fs::remove(root + "/bundle/res_FuturesHalvora/Config.xml");
        std::ofstream(root + "/bundle/res_FuturesHalvora/Config.xml") << text;
        ns::setDocumentsPath(root + "/Documents");
        ns::setBundlePath(root + "/bundle");
        ns::UserDefaults::resetStandard();
        host = std::make_unique<host::HeadlessHost>();
        app = std::make_shared<FuturesHalvoraAppDelegate>();
        ui::Application::shared().setDelegate(app);
        app->didFinishLaunching(ui::Application::shared());
        ASSERT_TRUE(runUntil([&] {
            auto m = main();
            return m && !m->theWaitingCtrl && m->theStatuCtrl->isViewLoaded() && m->theStatuCtrl->view()->alpha() == 1;
        }));
    }
    void TearDown() override {
        for (int i = 0; i < 20 && ui::AlertView::current(); ++i)
            ui::AlertView::current()->dismissWithClickedButtonIndex(-1, false);
        TradeDataEngine::Instance().tradeLogout();
        if (auto m = main()) m->killObject();
        if (auto pool = AppDataPool()) pool->EndMainData();
        Global::Instance(true);
        if (app && app->window) app->window->removeFromSuperview();
        ui::Application::shared().setDelegate(nullptr);
        app.reset();
        host.reset();
        WT_EndInstance();
        for (int i = 0; i < 500 && WT_getServerPort() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        quote.stop();
        trade.stop();
        WT_setProxySource(nullptr);
        WT_ClearServerInfo();
        ns::setDocumentsPath("");
        ns::setBundlePath("");
        ns::UserDefaults::resetStandard();
        cf::setProxyProvider(nullptr);
    }
    ns::Ref<FuturesHalvoraMainCtrl> main() {
        return std::dynamic_pointer_cast<FuturesHalvoraMainCtrl>(Global::Instance()->IO_RootCtrl);
    }
    ns::Ref<TradeLoginPOPCtrl> popup() { return std::dynamic_pointer_cast<TradeLoginPOPCtrl>(main()->thePopWinCtrl()); }
    template <class T> ns::Ref<T> shown() {
        auto p = popup();
        return p ? std::dynamic_pointer_cast<T>(p->_ContentViewCtrl) : nullptr;
    }
    template <class T> ns::Ref<T> waitFor(double seconds = 15) {
        ns::Ref<T> s;
        runUntil([&] { return (s = shown<T>()) != nullptr; }, seconds);
        host->advance(0.5);
        return s;
    }
    bool runUntil(const std::function<bool()>& done, double seconds = 30) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            ns::RunLoop::Current().runOnce(0.005);
            host->advance(0.05, 0.05);
        }
        return true;
    }
    void tapView(const ui::View& v) {
        host->tap(v.convertPointTo({v.bounds().width() / 2, v.bounds().height() / 2}, nullptr));
        host->advance(0.5);
    }
    void typeInto(const ui::View& field, const std::string& text) {
        tapView(field);
        host->type(text);
    }
    void pressAlert(const std::string& title) {
        auto* a = ui::AlertView::current();
        ASSERT_TRUE(a);
        for (int i = 0; i < a->numberOfButtons(); ++i)
            if (a->buttonTitleAtIndex(i) == title) {
                ui::Rect r = a->buttonFrame(i);
                host->tap({r.midX(), r.midY()});
                host->advance(0.5);
                return;
            }
        FAIL() << "no button " << title;
    }
    // Writes the screen in portrait, then in landscape, and turns back.
    void bothOrientations(const std::string& name) {
        const std::string folder = std::string(LOGIN_SNAPSHOTS) + "/app";
        fs::create_directories(folder);
        host->advance(0.5);
        EXPECT_TRUE(host->writePNG(folder + "/" + name + "_portrait.png"));
        host->rotate(3);
        host->advance(1);
        EXPECT_TRUE(host->writePNG(folder + "/" + name + "_landscape.png"));
        host->rotate(1);
        host->advance(1);
    }
    // A tap on a segment of the popup's title button.
    void titleSegment(int index) {
        auto& seg = *popup()->_LeftTitleBtn;
        ui::Rect r = seg.rectForSegmentAtIndex(index);
        host->tap(seg.convertPointTo({r.midX(), r.midY()}, nullptr));
        host->advance(0.5);
    }
    void tapBroker(WTTraderSelecterController& list, const std::string& name) {
        for (size_t s = 0; s < list._TraderLists.size(); ++s)
            for (size_t r = 0; r < list._TraderLists[s]->traders.size(); ++r)
                if (list._TraderLists[s]->traders[r]->name == name) {
                    ui::IndexPath path{int(s), int(r)};
                    list._TraderTable->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
                    host->advance(0.1);
                    auto* cell = list._TraderTable->cellForRowAtIndexPath(path);
                    ASSERT_TRUE(cell);
                    tapView(*cell);
                    return;
                }
        FAIL() << "no broker " << name;
    }
};

TEST_F(RunningApp, TheLocalBrokerVerifiedAndLoggedInOpensTheTradeWindow) {
    auto m = main();
    // The bottom bar's trade item: no session, so the trade login.
    auto* tradeItem = m->theBottomCtrl->view()->viewWithTag(63);
    ASSERT_TRUE(tradeItem);
    tapView(*tradeItem);
    ASSERT_TRUE(popup());
    EXPECT_EQ(popup()->title(), "委托交易");
    ASSERT_TRUE(runUntil([] { return wtlogin::StoredDirectoryCRC() != 0; }));
    bothOrientations("login_saved_account_empty");

    titleSegment(0);
    auto list = waitFor<WTTraderSelecterController>();
    ASSERT_TRUE(list);
    bothOrientations("login_broker_list");
    tapBroker(*list, "演示证券");

    auto v = waitFor<WTVerifyType1ViewController>();
    ASSERT_TRUE(v);
    typeInto(*v->_PhoneNumTextField, st::kDemoCell);
    tapView(*v->_GetCodeBtn);
    ASSERT_TRUE(runUntil([] { return ui::AlertView::current() && ui::AlertView::current()->message() != "正在申请手机验证码……"; }));
    bothOrientations("login_sms_code_sent");
    pressAlert("确定");
    typeInto(*v->_VerifyDataTextField, st::kDemoPhonePassword);
    bothOrientations("login_sms_verification");
    tapView(*v->_VerifyBtn);

    auto login = waitFor<WTNewAccountLoginController>();
    ASSERT_TRUE(login);
    bothOrientations("login_new_account");
    typeInto(*login->_AccountTextField, st::kDemoAccount);
    typeInto(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    ASSERT_TRUE(runUntil([&] { return TradeDataEngine::Instance().isTradeLogin() && !m->thePopWinCtrl(); }));
    // The trade window is the page in front.
    auto stack = m->theCenterCtrl();
    ASSERT_TRUE(runUntil([&] {
        auto top = stack->pageAt(int(stack->AppCtrLib->count()) - 1);
        return top && std::string(typeid(*top).name()).find("WTContainerViewController") != std::string::npos;
    }));
    bothOrientations("login_trade_window");
}

TEST_F(RunningApp, TheOtherScreensOfTheLogin) {
    for (const char* broker : {"演示证券", "国泰君安"}) {
        WTAccount a;
        a.accountID = st::kDemoAccount;
        a.accountType = "资金账户";
        a.traderName = broker;
        a.departmentName = "总部营业部";
        a.phoneNumber = st::kDemoCell;
        a.verifyCode = st::kDemoPhonePassword;
        WTAccountManager().addNewAccount(a);
    }
    main()->CreateTraderView();
    host->advance(0.5);
    ASSERT_TRUE(runUntil([] { return wtlogin::StoredDirectoryCRC() != 0; }));
    titleSegment(0);
    auto list = waitFor<WTTraderSelecterController>();
    ASSERT_TRUE(list);
    tapBroker(*list, "广发证券");
    auto sms = waitFor<WTVerifyType3ViewController>();
    ASSERT_TRUE(sms);
    ASSERT_TRUE(runUntil([&] { return !sms->_MessageText->text().empty(); }));
    bothOrientations("login_send_an_sms");
    popup()->backViewAction();
    host->advance(0.5);
    tapBroker(*list, "国泰君安");
    ASSERT_TRUE(waitFor<WTVerifyViewController>());
    bothOrientations("login_quote_server_verification");
    popup()->popToRootViewController();
    host->advance(0.5);
    titleSegment(1);
    ASSERT_TRUE(waitFor<WTDeleteAccountViewController>());
    bothOrientations("login_delete_account");
    // The branches of an area.
    popup()->backViewAction();
    host->advance(0.5);
    wtlogin::UseTradeServersOf(*wtlogin::StoredTrader("演示证券"));
    wtlogin::SelectPhoneEntry("演示证券")->mobile = "13912345678";
    popup()->loadDepartmentListView();
    auto branches = waitFor<WTDepartmentSelecterController>();
    ASSERT_TRUE(branches);
    ASSERT_TRUE(runUntil([&] { return branches->_Areas.size() == 3 && !ui::AlertView::current(); }));
    branches->didSelectRowAtIndexPath(*branches->_AreaTable, {0, 0});
    branches->_AreaTable->selectRowAtIndexPath({0, 0}, false, ui::TableViewScrollPosition::None);
    ASSERT_TRUE(runUntil([&] { return !branches->_Departments.empty() && !ui::AlertView::current(); }));
    bothOrientations("login_branches");
    popup()->popToRootViewController();
    host->advance(0.5);
    // The new-account login of login type 4, with its check-code rows.
    TradeDataEngine::Instance().NSMA12011 = {"0", "3", "5"};
    popup()->_CurrentTrader = wtlogin::StoredTrader("平安证券");
    wtlogin::SelectPhoneEntry("平安证券");
    popup()->loadNewAccountLoginView();
    ASSERT_TRUE(waitFor<WTNewAccountLoginController>());
    bothOrientations("login_new_account_check_code");
}

}  // namespace
