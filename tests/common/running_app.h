#pragma once
// The whole application in the headless host against the quote test server on loopback (and, when a test
// asks, the trade test server its broker directory points at): a scratch Documents folder and bundle, the
// bundle's Config.xml on the server's port, the application delegate launched as at start-up, and the
// tear-down that leaves nothing for the next test. The network runs in real time, the interface on the
// host's clock. Alerts and runUntil come from the shared screen test bed (screen_bed.h).
//
//     class ListsInTheApp : public testsupport::RunningAppTest {
//     public:
//         ListsInTheApp() : RunningAppTest({.folder = "lists-app", .snapshots = LISTS_SNAPSHOTS "/app"}) {}
//     };
//     TEST_F(ListsInTheApp, ...) { tapView(*main()->theTopCtrl->ComLogoBtn); bothOrientations("about"); }
#include <chrono>
#include <optional>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/screen_bed.h"
#include "foundation/object.h"
#include "host/headless_host.h"
#include "sim/quote/quote_sim.h"

class FuturesHalvoraAppDelegate;
class FuturesHalvoraMainCtrl;
class StockDetailCtrl;
class WTContainerViewController;
namespace sim {
class TradeSim;
}

namespace testsupport {

struct RunningAppOptions {
    // The scratch folder's name under the test folder.
    std::string folder{};
    // The quote server's time: a trading day's morning by default (prices move, news exists).
    int64_t serverTime = 1765503000;
    // The servers' clock when the test moves it; empty: serverTime, standing. The trade server follows the same
    // clock, so that both quote one price.
    std::function<int64_t()> clock{};
    // A Config.xml naming the navigation server's port "@NAVPORT@"; empty: the bundle's own, its local
    // navigation server moved to the test server's port (as the run script does it).
    std::string config{};
    // A trade test server too, the quote server's broker directory pointing at it; the trade engine on
    // short waits and retries.
    bool trade = false;
    // SetUp returns once the main frame shows.
    bool waitForMainFrame = true;
    // Where bothOrientations writes its pictures, and how long the screen settles before the first.
    std::string snapshots{};
    double settle = 0.5;
};

class RunningAppTest : public ::testing::Test, public ScreenBed {
public:
    explicit RunningAppTest(RunningAppOptions options);
    ~RunningAppTest() override;

    void SetUp() override;
    void TearDown() override;

    // The main frame of the current run, or null.
    ns::Ref<FuturesHalvoraMainCtrl> main();
    // The main frame is built, its waiting screen gone and its bars shown.
    bool mainFrameShown();
    // Taps the middle of the view once a tap there reaches it (no veil of an awaited request, no alert over it;
    // bounded by waitLimit, failing the test with what covers it; a notice the test expects is closed:
    // tapThroughNotices) and lets half a second pass. A test of what a cover does with a tap says so with tapCovered.
    void tapView(const ui::View& v);
    // Writes the screen in portrait, then (unless not wanted) in landscape, and turns back.
    void bothOrientations(const std::string& name, bool landscape = true);
    // Types the text one key (one character) at a time into the first responder.
    void typeKeys(const std::string& text);
    // Taps the field (as tapView: once the tap reaches it), then types the text key by key.
    void typeInto(const ui::View& field, const std::string& text);
    // Opens the detail page of the code ("SH600000") as a web page's link does and waits for it to show its
    // order book, five levels a side (bounded); null when it does not.
    ns::Ref<StockDetailCtrl> openDetailWithOrderBook(const std::string& code);

    // With `.trade`: logs the trade test server's demo customer in through the login screens as a user does
    // (the bottom bar's trade item, the broker list's broker, the phone's SMS verification, the new-account
    // login with account and trading password) and waits for the trade window. An empty text when it shows,
    // else the step that failed. (trade_login_screens.cpp)
    std::string logInThroughTheScreens(const std::string& broker = "演示证券");
    // The saved account's login (after a logout, or a session the server ended): the login popup (opened from
    // the bottom bar unless it shows), the trading password typed, the login tapped; an empty text once the trade
    // window shows, else the step that failed.
    std::string logInAgainThroughTheScreens();
    // The trade window in front, or null.
    ns::Ref<WTContainerViewController> tradeWindow();
    // Taps the trade window's menu row of that item id (opening its branch first) and lets the page show.
    bool tapTradeMenuItem(const std::string& itemId);
    // The page the trade window shows, or null.
    ui::ViewController* shownTradePage();
    // The trade window's page of that class once it shows (bounded by waitLimit), or null.
    template <class Page> ns::Ref<Page> tradePage() {
        Page* p = nullptr;
        runUntil([&] { return (p = dynamic_cast<Page*>(shownTradePage())) != nullptr; });
        return p ? ns::self(p) : nullptr;
    }
    // Taps the trade window's menu item and answers the page of that class it puts in front (null if none).
    template <class Page> ns::Ref<Page> openTradePage(const std::string& itemId) {
        return tapTradeMenuItem(itemId) ? tradePage<Page>() : nullptr;
    }
    // Starts the quote test server again, after a server.stop(), on the ports and with the options it had.
    void restartQuoteServer();
    // The window minimised, as the desktop host reports it: the application leaves the front (its delegate logs
    // the trade session out); and restored, back in front.
    void minimise();
    void restore();
    // The application no longer active but not in the background (another window over it): it resigns, as it does
    // before it leaves the front. restore() brings it back, by the background as the host's life cycle allows.
    void deactivate();

    sim::QuoteSim server;
    std::unique_ptr<sim::TradeSim> trade;
    std::shared_ptr<FuturesHalvoraAppDelegate> app;
    std::unique_ptr<host::HeadlessHost> host;
    std::string root;  // the scratch folder: Documents and bundle

protected:
    // Taps the login screen's button and waits for the login and the trade window: an empty text once it
    // shows, else the step that failed.
    std::string logInByTapping(ui::View& loginButton);
    // Runs after the bundle is written, before the application launches.
    virtual void beforeLaunch() {}
    // The interface's clock moves on while runUntil waits for the network.
    void tapScreen(ui::Point p) override;
    void letTimePass(double seconds) override;
    void afterPoll() override;
    std::optional<std::chrono::steady_clock::time_point> lastPoll_;  // the previous wait's end
    sim::QuoteSimOptions quoteOptions_;  // as the server was started, with its ports

    const RunningAppOptions options;
};

}  // namespace testsupport
