// Page creation: every page of the page area is opened through these, keyed by its opening group
// (classid) and its id (appDNA) in the page stack.

#include "app/FuturesHalvoraMainCtrl.h"
#include "app/FuturesHalvoraWebCtrl.h"
#include "foundation/log.h"
#include "quote/DataPool.h"
#include "toolkit/util.h"
#include "trade/TradeDataEngine.h"
#include "ui/LoadingCtrl.h"
#include "ui/ScreenRegistry.h"

void FuturesHalvoraMainCtrl::CreateWebView(std::optional<std::string> classid, std::optional<std::string> appDNA,
                                           std::optional<std::string> atitle, std::optional<std::string> url) {
    std::string cid = classid.value_or("BMCreate");
    std::string dna = appDNA.value_or("Web浏览器");
    if (theCenterCtrl_->isbusy) {
        ns::Log("新建%s，动画转换中！", dna.c_str());
        return;
    }
    auto page = std::dynamic_pointer_cast<FuturesHalvoraWebCtrl>(theCenterCtrl_->ShowAppWIN(cid, dna, true));
    bool fresh = !page;
    if (fresh) page = std::make_shared<FuturesHalvoraWebCtrl>();
    page->GLoadCtrl = theLoadingCtrl_;
    page->setTitle(atitle.value_or(dna));
    page->weburl = url.value_or("");
    if (fresh)
        theCenterCtrl_->AddViewCtrl(page, cid, nullptr, dna, true);
    else
        page->LoadWebUrl();
}

void FuturesHalvoraMainCtrl::CreateHQList(std::optional<std::string> classid, std::optional<std::string> appDNA,
                                          std::optional<std::string>, std::optional<std::string>) {
    std::string cid = classid.value_or("BMCreate");
    std::string dna = appDNA.value_or("涨跌排行");
    if (theCenterCtrl_->isbusy) {
        ns::Log("新建%s，动画转换中A！", dna.c_str());
        return;
    }
    if (theCenterCtrl_->ShowAppWIN(cid, dna, false)) return;
    // The quote-list screen belongs to the lists; until it is built the request is only logged.
    ScreenRegistry::MakePage("IndexCtrl");
}

void FuturesHalvoraMainCtrl::CreateJCList(std::optional<std::string> classid, std::optional<std::string> appDNA,
                                          std::optional<std::string>, std::optional<std::string>) {
    std::string cid = classid.value_or("BMCreate");
    std::string dna = appDNA.value_or("决策系统");
    if (theCenterCtrl_->isbusy) {
        ns::Log("新建%s，动画转换中A！", dna.c_str());
        return;
    }
    if (theCenterCtrl_->ShowAppWIN(cid, dna, false)) return;
    ScreenRegistry::MakePage("IndexCtrl");
}

void FuturesHalvoraMainCtrl::CreateDetailView(std::optional<std::string> classid, std::optional<std::string> appDNA,
                                              std::optional<std::string>, std::optional<std::string>, int) {
    std::string cid = classid.value_or("BMCreate");
    std::string dna = appDNA.value_or("股票详情页面");
    if (theCenterCtrl_->isbusy) {
        ns::Log("新建%s，动画转换中！", dna.c_str());
        return;
    }
    if (theCenterCtrl_->ShowAppWIN(cid, dna, true)) return;
    ScreenRegistry::MakePage("StockDetailCtrl");
}

bool FuturesHalvoraMainCtrl::needShowTradePopupWin() {
    // The instrument detail screen, the only page that can be tradable, is not built yet.
    return false;
}

void FuturesHalvoraMainCtrl::CreateTraderView() {
    if (needShowTradePopupWin()) {
        PopWinCreate(109, std::nullopt);
        return;
    }
    CreateEntrustTraderView("TraderCreate", std::string("委托交易"), std::nullopt);
}

void FuturesHalvoraMainCtrl::CreateEntrustTraderView(const std::string& classid, std::optional<std::string> appDNA,
                                                     std::optional<std::string>) {
    if (!TradeDataEngine::Instance().isTradeLogin()) {
        PopWinCreate(108, std::nullopt);
        return;
    }
    std::string dna = appDNA.value_or("委托交易");
    if (theCenterCtrl_->isbusy) {
        ns::Log("新建%s，动画转换中！", dna.c_str());
        return;
    }
    if (theCenterCtrl_->ShowAppWIN(classid, dna, true)) return;
    ScreenRegistry::MakePage("WTContainerViewController");
}
