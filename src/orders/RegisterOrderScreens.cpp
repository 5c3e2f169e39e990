#include "orders/RegisterOrderScreens.h"

#include "orders/WTBankTransferViewController.h"
#include "orders/WTCapitalViewController.h"
#include "orders/WTEntrustTradingViewController.h"
#include "orders/WTFundsCollectViewController.h"
#include "orders/WTFundsFlitViewController.h"
#include "orders/WTFundsInquiryPages.h"
#include "orders/WTHistoryListPages.h"
#include "orders/WTTodayListPages.h"
#include "orders/WTTransferInquireViewController.h"
#include "orders/WTWithdrawalsController.h"
#include "ui/ScreenRegistry.h"

namespace {

template <class Page> void registerPage(const char* className) {
    ScreenRegistry::RegisterPageClass(className, [] { return std::make_shared<Page>(); });
}

}  // namespace

void RegisterOrderScreens() {
    registerPage<WTEntrustBuyViewController>("WTEntrustBuyViewController");
    registerPage<WTEntrustSellViewController>("WTEntrustSellViewController");
    registerPage<WTWithdrawalsController>("WTWithdrawalsController");
    registerPage<WTCapitalViewController>("WTCapitalViewController");
    registerPage<WTEntrustViewController>("WTEntrustViewController");
    registerPage<WTBargainViewController>("WTBargainViewController");
    registerPage<WTEntrustHistoryViewController>("WTEntrustHistoryViewController");
    registerPage<WTBargainHistoryViewController>("WTBargainHistoryViewController");
    registerPage<WTTurnoverViewController>("WTTurnoverViewController");
    registerPage<WTLuckyViewController>("WTLuckyViewController");
    registerPage<WTTransferB2TViewController>("WTTransferB2TViewController");
    registerPage<WTTransferT2BViewController>("WTTransferT2BViewController");
    registerPage<WTTransferInquireViewController>("WTTransferInquireViewController");
    registerPage<WTBankBalanceViewController>("WTBankBalanceViewController");
    registerPage<WTFundsAccountInfoViewController>("WTFundsAccountInfoViewController");
    registerPage<WTFundsCollectViewController>("WTFundsCollectViewController");
    registerPage<WTFundsFlitViewController>("WTFundsFlitViewController");
    registerPage<WTFundsInquiryViewController>("WTFundsInquiryViewController");
    registerPage<WTHistoryFundsInquiryViewController>("WTHistoryFundsInquiryViewController");
}
