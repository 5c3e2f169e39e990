// What the operator's log of a release build holds after a customer's road through the screens of the
// running application (headless host, both test servers over loopback): the recommend-a-friend popup with a
// friend's phone typed key by key, the stock search typed, the trade login through its screens (phone, code,
// account, password), and the fund redemption page with a fund code typed and its redeemable shares shown.
// The log is read at the release level whatever this build is (the developer's trace off): it holds none
// of the typed texts, none of the customer's numbers and none of the values the servers answered, nor the data
// folder's path (a copy of the phone file that a killed write left is swept at the start, and named by name).
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "app/FuturesHalvoraMainCtrl.h"
#include "common/running_app.h"
#include "foundation/log.h"
#include "foundation/paths.h"
#include "funds/WTFundAtoneViewController.h"
#include "popups/SeachStockPOPCtrl.h"
#include "popups/ShareToFriendPOPCtrl.h"
#include "sim/trade/account_book.h"
#include "sim/trade/trade_sim.h"
#include "trade_window/WTContainerViewController.h"
#include "ui/QELMainCtrlProtocol.h"
#include "uikit/text_field.h"

namespace st = sim::trade;

namespace {

class PrivacyInTheApp : public testsupport::RunningAppTest {
public:
    PrivacyInTheApp() : RunningAppTest({.folder = "privacy-app", .trade = true, .snapshots = APP_SNAPSHOTS "/privacy"}) {}

    void SetUp() override {
        debugWas_ = ns::debugLogEnabled();
        ns::setDebugLogEnabled(false);  // what a release build prints
        ns::setLogObserver([this](const std::string& line) {
            std::lock_guard lock(m_);
            log_ += line + "\n";
        });
        RunningAppTest::SetUp();
    }
    void TearDown() override {
        RunningAppTest::TearDown();
        ns::setLogObserver(nullptr);
        ns::setDebugLogEnabled(debugWas_);
    }
    // A run killed while it wrote the phone file left a copy beside it: the start sweeps it, and says so.
    void beforeLaunch() override {
        ns::ensureDocumentsFolder();
        std::ofstream(ns::documentPath("mobileaccount.qel.tmp-Ab3dE9")) << "cut short";
    }
    std::string log() {
        std::lock_guard lock(m_);
        return log_;
    }
    template <class T> ns::Ref<T> popup() { return std::dynamic_pointer_cast<T>(main()->thePopWinCtrl()); }

private:
    std::mutex m_;
    std::string log_;
    bool debugWas_ = true;
};

TEST_F(PrivacyInTheApp, ARoadThroughTheScreensLeavesNoTypedTextNumberOrReplyValueInTheReleaseLog) {
    std::vector<std::string> secrets;

    // A friend's phone, typed key by key into the recommend popup.
    const std::string friendPhone = "13912345678";
    main()->PopWinCreate(kRecommendFriendPopup, std::nullopt);
    auto recommend = popup<ShareToFriendPOPCtrl>();
    ASSERT_TRUE(recommend && recommend->theUITextField);
    typeInto(*recommend->theUITextField, friendPhone);
    EXPECT_EQ(recommend->theUITextField->text(), friendPhone);
    secrets.push_back(friendPhone);
    main()->OnCancel(0);
    host->advance(0.5);

    // A search typed by its initials.
    const std::string search = "zgpa";
    main()->PopWinCreate(kStockSearchPopup, std::nullopt);
    auto finder = popup<SeachStockPOPCtrl>();
    ASSERT_TRUE(finder && finder->theUITextField);
    typeInto(*finder->theUITextField, search);
    EXPECT_EQ(finder->theUITextField->text(), search);
    host->advance(1);  // the search runs once typing pauses
    secrets.push_back(search);
    secrets.push_back("ZGPA");  // as it is searched
    main()->OnCancel(0);
    host->advance(0.5);

    // The trade login through its screens: phone, code, account and password typed.
    ASSERT_EQ(logInThroughTheScreens(), "");
    const st::Customer& demo = trade->book().customers.at(0);
    for (const char* typed : {st::kDemoCell, st::kDemoPhonePassword, st::kDemoAccount, st::kDemoTradePassword})
        secrets.push_back(typed);
    secrets.push_back(demo.capitalAccount);
    secrets.push_back(demo.name);
    for (const auto& sh : demo.shareholders) secrets.push_back(sh.account);

    // The fund redemption page (开放式基金 › 基金赎回): the code of a fund the customer holds, typed; the page
    // shows its name and the shares that can be redeemed.
    ASSERT_FALSE(trade->ledger(0).funds.empty());
    const std::string fund = trade->ledger(0).funds.front().code;
    ASSERT_TRUE(tapTradeMenuItem("54"));
    ns::Ref<WTFundAtoneViewController> page;
    ASSERT_TRUE(runUntil([&] {
        auto w = tradeWindow();
        auto* shown = w ? dynamic_cast<WTFundAtoneViewController*>(w->currentViewCtrl()) : nullptr;
        return shown && (page = ns::self(shown)) != nullptr;
    }, 10));
    typeInto(*page->fundCodeField(), fund);
    ASSERT_TRUE(runUntil([&] { return !page->redeemableField()->text().empty() && !page->fundNameField()->text().empty(); }));
    secrets.push_back(fund);
    secrets.push_back(page->redeemableField()->text());
    secrets.push_back(page->fundNameField()->text());
    bothOrientations("fund_redemption");

    // The data folder's path holds the login name of the machine's user.
    secrets.push_back(ns::documentsPath());

    const std::string whole = log();
    ASSERT_FALSE(whole.empty());
    EXPECT_NE(whole.find("temporary files left by interrupted writes removed"), std::string::npos) << whole;
    for (const auto& s : secrets) {
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(whole.find(s), std::string::npos) << "\"" << s << "\" in\n" << whole;
    }
    EXPECT_EQ(whole.find(".cpp"), std::string::npos) << whole;  // no source paths either
}

}  // namespace
