// The trade window's page actions, one per page name: the pages the areas declared (WTTradePages.h), made
// with the header menu shown or hidden and given the page data they take, and the actions that make no
// page (confirmation alerts, refresh), with the answers of those alerts.
#include <vector>

#include "trade/TradeDataEngine.h"
#include "trade/WTConfigLoader.h"
#include "trade_window/WTContainerViewController.h"
#include "trade_window/WTEngineText.h"
#include "trade_window/WTPageProtocols.h"
#include "trade_window/WTTexts.h"
#include "trade_window/WTTradePages.h"
#include "ui/QELMainCtrlProtocol.h"

namespace {

std::string operation(const std::string& name) { return "invoke" + name + "Action:"; }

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
    TradeDataEngine& e = WTEngine();
    if (e.entrustIndex < 0 || size_t(e.entrustIndex) >= e.MobileAccountArray.size()) return {};
    const auto& entry = e.MobileAccountArray[size_t(e.entrustIndex)];
    return entry ? entry->qsname : std::string();
}

std::string WTContainerViewController::fundAgreementText(const std::string& B) {
    std::string t;
    t += "　　选“同意”，视同您同意签署本协议，选“取消”，放弃签署。\n";
    t += "　  凡使用您账号和密码办理的开放式基金账户业务均视为您本人办理有效行为，由此产生的后果由您本人承担。\n";
    t += "　  您必须如实填写相关资料。\n";
    t += "    " + B + "是您申请代理开放式基金交易的机构，负责将您的数据传送至相关基金公司，但最终开户状态由基金公司及其登记机构负责。\n";
    t += "　  对如下原因造成的后果，" + B +
         "不承担任何责任：1、您未完整、真实、准确地填妥各项申请内容，或未付上所需要的全部资料；2、因不符合证券投资基金契约和招募说明书规定的条件，而使各类申请无效；3、由于基金公司的过失，造成损害结果的发生；其他非" +
         B + "过失造成的后果，如突发性通讯、设备、自然灾害等不可抗力因素。\n";
    t += "    " + B +
         "慎重提示您：1、基金以往业绩不代表基金未来业绩，基金管理人不负责基金盈亏，也不保证最低收益，请您详细了解基金契约、招募说明书等法律文件，了解并自愿承担证券投资风险。2、" +
         B + "对您投资基金的业绩不承担任何担保和其他连带责任。\n";
    t += "　  本协议为" + B + "与您签署的证券交易开户文件的一部分，本协议未尽事宜受您签署的系列证券开户文件共同约束。";
    return t;
}

std::string WTContainerViewController::fundRiskNotice(const std::string& B) {
    if (auto configured = WTConfigLoader().fundRiskMessage()) return *configured;
    return "    尊敬的客户: 依据中国证监会《证券投资基金销售适用性指导意见》等法规的规定，中国" + B +
           "提示您务必接受基金投资风险承受能力测评，以便履行基金销售适用性的义务。";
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
        auto& nc = ns::NotificationCenter::Default();
        nc.removeObserver(this, WTEntrustDidLogoutNotification, nullptr);
        WTEngine().tradeLogout();
        if (auto center = theCenterCtrl()) center->CtrlGoBack();
        observeLogout();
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
