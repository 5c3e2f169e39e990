#include "funds/RegisterFundScreens.h"

#include "funds/WTFundAtoneViewController.h"
#include "funds/WTFundCancelTableViewController.h"
#include "funds/WTFundDividendViewController.h"
#include "funds/WTFundEntrustViewController.h"
#include "funds/WTFundMargerViewController.h"
#include "funds/WTFundOpenFormViewController.h"
#include "funds/WTFundQueryPages.h"
#include "funds/WTFundRiskAssessmentViewController.h"
#include "funds/WTFundTraderSelecterViewController.h"
#include "funds/WTFundTransferViewController.h"
#include "funds/WTIFundEntrustViewController.h"
#include "trade_window/WTTradePages.h"
#include "ui/ScreenRegistry.h"

void RegisterFundScreens() {
    using enum WTPageData;
    WTDeclareTradePage<WTFundMessageTableViewController>("FundMessageTable", "WTFundMessageTableViewController");
    WTDeclareTradePage<WTFundEntrustRGViewController>("FundEntrustRG", "WTFundEntrustRGViewController");
    WTDeclareTradePage<WTFundEntrustSGViewController>("FundEntrustSG", "WTFundEntrustSGViewController");
    WTDeclareTradePage<WTFundAtoneViewController>("FundAtone", "WTFundAtoneViewController", WTMenuBar::Hidden, FundCode);
    WTDeclareTradePage<WTIFundEntrustRGViewController>("IFundEntrustRG", "WTIFundEntrustRGViewController");
    WTDeclareTradePage<WTIFundEntrustSGViewController>("IFundEntrustSG", "WTIFundEntrustSGViewController");
    WTDeclareTradePage<WTIFundAtoneViewController>("IFundAtone", "WTIFundAtoneViewController");
    WTDeclareTradePage<WTFundDividendViewController>("FundDividend", "WTFundDividendViewController");
    WTDeclareTradePage<WTFundTransferViewController>("FundTransfer", "WTFundTransferViewController");
    WTDeclareTradePage<WTFundCancelTableViewController>("FundCancelTable", "WTFundCancelTableViewController");
    WTDeclareTradePage<WTFundEntrustTableViewController>("FundEntrustTable", "WTFundEntrustTableViewController");
    WTDeclareTradePage<WTFundBargainFormViewController>("FundBargainForm", "WTFundBargainFormViewController");
    WTDeclareTradePage<WTFundHoldingTableViewController>("FundHoldingTable", "WTFundHoldingTableViewController");
    WTDeclareTradePage<WTFundTraderSelecterViewController>("FundSelectTrader", "WTFundTraderSelecterViewController");
    WTDeclareTradePage<WTFundOpenFormViewController>("FundOpenForm", "WTFundOpenFormViewController", WTMenuBar::Hidden,
                                                     CompanyName);
    WTDeclareTradePage<WTFundOpenTableViewController>("FundOpenTable", "WTFundOpenTableViewController");
    WTDeclareTradePage<WTFundRiskAssessmentViewController>("FundRiskAssessment", "WTFundRiskAssessmentViewController");
    WTDeclareTradePage<WTFundRiskInfoViewController>("FundRiskInfo", "WTFundRiskInfoViewController");
    // No page name of the trade window leads to these two; they are made by class name.
    ScreenRegistry::RegisterPageClass("WTFundMargerViewController", [] { return std::make_shared<WTFundMargerViewController>(); });
    ScreenRegistry::RegisterPageClass("WTFundSplitViewController", [] { return std::make_shared<WTFundSplitViewController>(); });
}
