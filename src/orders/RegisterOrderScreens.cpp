/*
 * Ties short page names to page classes, one WTDeclareTradePage call per page, so that a page can
 * be asked for by string where its class is not known. Callers have to spell the strings exactly:
 * the bank form posts "BankBalance" to open the balance page, so renaming an entry means changing
 * its users too.
 */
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
#include "trade_kit/WTTradePages.h"

void RegisterOrderScreens() {
    using enum WTMenuBar;
    // Buying and selling also declare StockCode as their page data; no other page here passes a
    // third argument.
    WTDeclareTradePage<WTEntrustBuyViewController>("EntrustBuy", Shown, WTPageData::StockCode);
    WTDeclareTradePage<WTEntrustSellViewController>("EntrustSell", Shown, WTPageData::StockCode);
    WTDeclareTradePage<WTWithdrawalsController>("Withdrawals", Shown);
    WTDeclareTradePage<WTCapitalViewController>("Capital", Shown);
    // From here on the menu bar argument is left to its default; only the four pages above ask for
    // Shown.
    WTDeclareTradePage<WTEntrustViewController>("Entrust");
    WTDeclareTradePage<WTBargainViewController>("Bargain");
    WTDeclareTradePage<WTEntrustHistoryViewController>("EntrustHistory");
    WTDeclareTradePage<WTBargainHistoryViewController>("BargainHistory");
    WTDeclareTradePage<WTTurnoverViewController>("Turnover");
    WTDeclareTradePage<WTLuckyViewController>("Lucky");
    WTDeclareTradePage<WTTransferB2TViewController>("TransferB2T");
    WTDeclareTradePage<WTTransferT2BViewController>("TransferT2B");
    WTDeclareTradePage<WTTransferInquireViewController>("TransferInquire");
    WTDeclareTradePage<WTBankBalanceViewController>("BankBalance");
    WTDeclareTradePage<WTFundsAccountInfoViewController>("FundsAccountInfo");
    WTDeclareTradePage<WTFundsCollectViewController>("FundsCollect");
    WTDeclareTradePage<WTFundsFlitViewController>("FundsFlit");
    WTDeclareTradePage<WTFundsInquiryViewController>("FundsInquiry");
    WTDeclareTradePage<WTHistoryFundsInquiryViewController>("HistoryFundsInquiry");
}
