/*
 * Ties page names to the code that builds the pages. No page is built here: the registry receives
 * lambdas, and the three password and timeout pages go through a template instead. The names are
 * plain strings, so the compiler does not notice when a class is renamed and its string is not.
 */
#include "trade_window/RegisterTradeWindowScreens.h"

#include "trade_window/WTAccountPwdViewController.h"
#include "trade_window/WTContainerViewController.h"
#include "trade_window/WTFundPwdViewController.h"
#include "trade_window/WTMessageViewController.h"
#include "trade_window/WTQuickEntrustViewController.h"
#include "trade_window/WTTimeoutSettingViewController.h"
#include "trade_kit/WTTradePages.h"
#include "trade_window/WTWebViewController.h"
#include "ui/ScreenRegistry.h"

void RegisterTradeWindowScreens() {
    ScreenRegistry::RegisterPageClass("WTContainerViewController", [] { return WTContainerViewController::create(); });
    ScreenRegistry::RegisterPageClass("WTQuickEntrustViewController",
                                      [] { return std::make_shared<WTQuickEntrustViewController>(); });
    // These three are declared under a short name, the class name without its WT prefix and
    // ViewController ending.
    WTDeclareTradePage<WTTimeoutSettingViewController>("TimeoutSetting");
    WTDeclareTradePage<WTAccountPwdViewController>("AccountPwd");
    WTDeclareTradePage<WTFundPwdViewController>("FundPwd");
    ScreenRegistry::RegisterPageClass("WTWebViewController", [] { return std::make_shared<WTWebViewController>(); });
    ScreenRegistry::RegisterPageClass("WTMessageViewController", [] { return std::make_shared<WTMessageViewController>(); });
}
