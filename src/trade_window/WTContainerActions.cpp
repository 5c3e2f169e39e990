// The trade window's page actions, one per page name: the pages the areas declared (WTTradePages.h), made
// with the header menu shown or hidden and given the page data they take, and the actions that make no
// page (confirmation alerts, refresh), with the answers of those alerts.
#include <vector>

#include "foundation/string_table.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTConfigLoader.h"
#include "trade_window/WTContainerViewController.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTPageProtocols.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTTradePages.h"
#include "ui/QELMainCtrlProtocol.h"

namespace {

std::string operation(const std::string& name) { return "invoke" + name + "Action:"; }

// A text of the string table with the broker's name in place of each "%@".
std::string brokerText(const std::string& text, const std::string& broker) {
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find("%@", from)) != std::string::npos; from = at + 2) out += text.substr(from, at - from) + broker;
    return out + text.substr(from);
}

}  // namespace

std::map<std::string, WTContainerViewController::PageAction> WTContainerViewController::pageActions() {
    std::map<std::string, PageAction> table;
    // The pages the areas declared.
    for (const WTTradePage* declared : WTTradePages()) {
        table[operation(declared->name)] = [name = declared->name](WTContainerViewController& w,
                                                                   const ns::Ref<ns::Dictionary>& data) {
            const WTTradePage* page = WTFindTradePage(name);
            if (!page) return;
            w.showTopMenu(page->headerMenu == WTMenuBar::Shown);
            auto made = page->make ? page->make() : nullptr;
            if (!made) return;
            w.setContentViewCtrl(made, page->className);
            WTHandPageData(*made, page->data, data);
        };
    }
    // The actions that only ask first.
    const std::pair<const char*, void (WTContainerViewController::*)()> alerts[] = {
        {"FundNewAccountMsg", &WTContainerViewController::showFundNewAccountAlert},
        {"FundAssessmentMsg", &WTContainerViewController::showFundAssessmentAlert},
        {"ChangeAccount", &WTContainerViewController::showChangeAccountAlert},
        {"Logout", &WTContainerViewController::showLogoutAlert},
    };
    for (auto [name, show] : alerts)
        table[operation(name)] = [show](WTContainerViewController& w, const ns::Ref<ns::Dictionary>&) { (w.*show)(); };
    table[operation("Refresh")] = [](WTContainerViewController& w, const ns::Ref<ns::Dictionary>&) {
        if (auto* page = dynamic_cast<WTRefreshablePage*>(w.currentViewCtrl())) page->refreshDataWithDelay(0);
    };
    table[operation("ExerciseOfWarrants")] = [](WTContainerViewController&, const ns::Ref<ns::Dictionary>&) {};
    return table;
}

// ---- confirmation alerts ---------------------------------------------------------------------------------

ns::Ref<ui::AlertView> WTContainerViewController::confirm(const std::string& title, const std::string& message,
                                                          const std::string& cancel, const std::string& other) {
    return WTShowAlert(title, message, cancel, other,
                       ns::Weak<ui::AlertViewDelegate>(std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this())));
}

void WTContainerViewController::showLogoutAlert() {
    _LogoutMsgView = confirm(WTLocalized("提示消息"), WTLocalized("退出委托交易？"), WTLocalized("取消"), WTLocalized("确定"));
}

void WTContainerViewController::showChangeAccountAlert() {
    _ChangeAccountMsgView =
        confirm(WTLocalized("提示消息"), WTLocalized("更换登录账号？"), WTLocalized("取消"), WTLocalized("确定"));
}

std::string WTContainerViewController::currentBrokerName() {
    const auto phone = WTEngine().verifiedPhone();
    return phone ? phone->qsname : std::string();
}

std::string WTContainerViewController::fundAgreementText(const std::string& B) {
    return brokerText(ns::localizedString("WTFundAgreement"), B);
}

std::string WTContainerViewController::fundRiskNotice(const std::string& B) {
    if (auto configured = WTConfigLoader().fundRiskMessage()) return *configured;
    return brokerText(ns::localizedString("WTFundRiskNotice"), B);
}

void WTContainerViewController::showFundNewAccountAlert() {
    if (WTEngine().Fun11101No1580 == "1")
        _FundOpenMsgView = confirm("风险提示协议", fundAgreementText(currentBrokerName()), "取消", "同意");
    else
        _NoAssessmentMsgView = confirm(WTLocalized("提示信息"), WTLocalized("您还未进行风险测评，是否现在开始风险测评"),
                                       WTLocalized("取消"), WTLocalized("确定"));
}

void WTContainerViewController::showFundAssessmentAlert() {
    _RiskAssessmentMsgView = confirm("提示信息", fundRiskNotice(currentBrokerName()), "取消", "同意");
}

void WTContainerViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    auto is = [&alert](const ns::Weak<ui::AlertView>& w) { return w.lock().get() == &alert; };
    // The window may leave the page stack while it answers (change of account): it stays alive here.
    auto keep = shared_from_this();
    const char* next = nullptr;
    if (is(_LogoutMsgView)) {
        if (index != 1) return selectCurrentItem();
        WTEngine().tradeLogout();
    } else if (is(_ChangeAccountMsgView)) {
        if (index != 1) return selectCurrentItem();
        // Its logout takes the window away as any logout does (entrustDidLogout): also while a transition runs,
        // once it ended, so that the next customer's login never finds this customer's window on the stack.
        WTEngine().changeAccount();
        if (auto root = RootCtrl()) root->CreateTraderView();
    } else if (is(_FundOpenMsgView)) {
        next = "FundSelectTrader";
    } else if (is(_NoAssessmentMsgView)) {
        next = "FundAssessmentMsg";
    } else if (is(_RiskAssessmentMsgView)) {
        next = "FundRiskAssessment";
    } else {
        return;
    }
    if (!next) return;
    if (index == 1) actionForCMD(next, nullptr);
    else selectCurrentItem();
}
