/*
 * Starts the app and can rebuild it in place while the process keeps running. Launch cleans up
 * leftovers, installs the alert and trade display hooks, builds the window and BackView once, then
 * hands over to RestartApp, which later restarts use too. RestartApp ends the old main frame and
 * data pool, renews the Global registry, and wires a new frame and pool together before data
 * starts.
 */
#include "app/FuturesHalvoraAppDelegate.h"

#include "app/FuturesHalvoraMainCtrl.h"
#include "app/RegisterScreens.h"
#include "popups/DelegateTradeSetting.h"
#include "trade_kit/WTTradeEngineDisplay.h"
#include "foundation/log.h"
#include "foundation/private_files.h"
#include "foundation/run_loop.h"
#include "foundation/user_defaults.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "toolkit/global.h"
#include "toolkit/util.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTConfigLoader.h"
#include "trade/WTTradeStore.h"
#include "uikit/alert_view.h"
#include "uikit/window.h"

namespace {

// A message of the data pool (the favourites list's): the pool that showed it hears which button closed
// it, which is how "不再提示" turns the messages off.
class DataPoolAlert : public ui::AlertView, public ui::AlertViewDelegate {
public:
    // Taking front() or begin() + 1 of an empty list is undefined, hence the two checks. {"A",
    // "B", "C"} passes "A" as the separate first button and {"B", "C"} as the others.
    DataPoolAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                  ns::Weak<DataPool> pool)
        : AlertView(title, message, {}, buttons.empty() ? std::string() : buttons.front(),
                    buttons.empty() ? std::vector<std::string>() : std::vector<std::string>(buttons.begin() + 1, buttons.end())),
          pool_(std::move(pool)) {}
    void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int index) override {
        // The pool is held weakly because RestartApp may replace it while the message is still up;
        // if the old one is gone, the press is dropped.
        if (auto pool = pool_.lock()) pool->alertViewWillDismiss(alert.tag, index);
    }

private:
    ns::Weak<DataPool> pool_;
};

void ShowDataPoolAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                       int32_t tag) {
    auto alert = std::make_shared<DataPoolAlert>(title, message, buttons, AppDataPool());
    alert->setDelegate(std::static_pointer_cast<ui::AlertViewDelegate>(alert));
    alert->tag = tag;
    alert->show();
}

}  // namespace

bool FuturesHalvoraAppDelegate::didFinishLaunching(ui::Application&) {
    // A wipe of the trade data that a stop cut short is finished before anything reads the stores.
    const WTWipeLeft cutWipe = wtFinishCutWipe();
    // A run killed while it wrote a store left copies of it (phone passwords and codes among them).
    ns::removeStoreLeftovers();
    RegisterScreens();
    DataPool::setAlertPresenter(ShowDataPoolAlert);
    WTInstallTradeEngineDisplay();
    window = std::make_shared<ui::Window>(ui::Screen::bounds());
    window->makeKeyAndVisible();
    // Covers the 768 x 1024 screen in either orientation.
    BackView = std::make_shared<UIB>(cg::Rect(0, 0, 1024, 1024));
    // The square is centred on the portrait screen, so it spans x -128 to 896 and y 0 to 1024; a
    // 1024 x 768 area turned about that centre still lies inside it.
    BackView->setCenter(cg::Point(384, 512));
    window->addSubview(BackView);
    RestartApp();
    WTConfigLoader loader;
    // From the bundle, at every start: nothing of the customer's, so it is written even while a wipe stands.
    ns::UserDefaults::standard().setObject(kWTCommonVersionKey, ns::Value(loader.isCommonVersion()));
    DelegateTradeSetting::TellWhatStayed(cutWipe);
    return true;
}

void FuturesHalvoraAppDelegate::SetBgImg(const ns::Ref<ui::View>& view) {
    if (!BackView) return;
    // A copy of the list, so removing the views does not disturb the loop.
    auto subs = BackView->subviews();
    for (auto& v : subs) v->removeFromSuperview();
    if (view) BackView->addSubview(view);
}

void FuturesHalvoraAppDelegate::SetBgColor(uint32_t argb) {
    if (window) window->setBackgroundColor(argb);
}

void FuturesHalvoraAppDelegate::SetBgAlpha(float alpha) {
    if (BackView) BackView->setAlpha(alpha);
}

void FuturesHalvoraAppDelegate::RestartApp() {
    if (BackView) BackView->setAlpha(1);
    if (auto old = m_MainCtrl.lock()) {
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        old->killObject();
    }
    if (auto pool = AppDataPool()) pool->EndMainData();
    Global::Instance(true);

    auto fresh = Global::Instance();
    fresh->InitDataPool(weak_from_this(), window, nullptr);
    auto main = FuturesHalvoraMainCtrl::create();
    // This member is weak: the local main holds the new frame until the registry's IO_RootCtrl
    // takes it over.
    m_MainCtrl = main;
    fresh->IO_RootCtrl = main;
    auto pool = DataPool::create();
    ConfigureWebHosts(*pool);
    fresh->IO_AppDPool = pool;
    if (window) window->setRootViewController(main);
    pool->setIO_Delegate(main);
    if (window) window->addSubview(ns::self(main->view()));
    // Comes last, so that whatever the pool reports finds its delegate set, the registry filled
    // and the frame's view added.
    pool->StartMainData();
}

void FuturesHalvoraAppDelegate::RestartApp(double seconds) {
    // Weak, so a pending restart neither keeps the delegate alive nor runs after it is gone.
    ns::Weak<ns::Object> weak = weak_from_this();
    ns::RunLoop::Main().performAfter(seconds, this, "RestartApp", [weak] {
        if (auto me = std::static_pointer_cast<FuturesHalvoraAppDelegate>(weak.lock())) me->RestartApp();
    });
}

void FuturesHalvoraAppDelegate::WRTIO(int orientation) { Util::RotateView(BackView.get(), orientation); }

void FuturesHalvoraAppDelegate::willResignActive(ui::Application&) {
    ns::DebugLog("将要退出前台");
    // Logs out already on losing active state, without waiting for the background; didBecomeActive
    // does not log in again.
    TradeDataEngine::Instance().tradeLogout();
}
void FuturesHalvoraAppDelegate::didEnterBackground(ui::Application&) { ns::DebugLog("已经进入后台"); }
void FuturesHalvoraAppDelegate::willEnterForeground(ui::Application&) { ns::DebugLog("将要进入前台"); }
void FuturesHalvoraAppDelegate::didBecomeActive(ui::Application&) { ns::DebugLog("已经进入前台"); }
void FuturesHalvoraAppDelegate::willTerminate(ui::Application&) { ns::DebugLog("程序将要结束"); }
