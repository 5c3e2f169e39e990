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
#include "trade_window/WTTradePages.h"

void RegisterOrderScreens() {
    using enum WTMenuBar;
    WTDeclareTradePage<WTEntrustBuyViewController>("EntrustBuy", "WTEntrustBuyViewController", Shown, WTPageData::StockCode);
    WTDeclareTradePage<WTEntrustSellViewController>("EntrustSell", "WTEntrustSellViewController", Shown, WTPageData::StockCode);
    WTDeclareTradePage<WTWithdrawalsController>("Withdrawals", "WTWithdrawalsController", Shown);
    WTDeclareTradePage<WTCapitalViewController>("Capital", "WTCapitalViewController", Shown);
    WTDeclareTradePage<WTEntrustViewController>("Entrust", "WTEntrustViewController");
    WTDeclareTradePage<WTBargainViewController>("Bargain", "WTBargainViewController");
    WTDeclareTradePage<WTEntrustHistoryViewController>("EntrustHistory", "WTEntrustHistoryViewController");
    WTDeclareTradePage<WTBargainHistoryViewController>("BargainHistory", "WTBargainHistoryViewController");
    WTDeclareTradePage<WTTurnoverViewController>("Turnover", "WTTurnoverViewController");
    WTDeclareTradePage<WTLuckyViewController>("Lucky", "WTLuckyViewController");
    WTDeclareTradePage<WTTransferB2TViewController>("TransferB2T", "WTTransferB2TViewController");
    WTDeclareTradePage<WTTransferT2BViewController>("TransferT2B", "WTTransferT2BViewController");
    WTDeclareTradePage<WTTransferInquireViewController>("TransferInquire", "WTTransferInquireViewController");
    WTDeclareTradePage<WTBankBalanceViewController>("BankBalance", "WTBankBalanceViewController");
    WTDeclareTradePage<WTFundsAccountInfoViewController>("FundsAccountInfo", "WTFundsAccountInfoViewController");
    WTDeclareTradePage<WTFundsCollectViewController>("FundsCollect", "WTFundsCollectViewController");
    WTDeclareTradePage<WTFundsFlitViewController>("FundsFlit", "WTFundsFlitViewController");
    WTDeclareTradePage<WTFundsInquiryViewController>("FundsInquiry", "WTFundsInquiryViewController");
    WTDeclareTradePage<WTHistoryFundsInquiryViewController>("HistoryFundsInquiry", "WTHistoryFundsInquiryViewController");
}
