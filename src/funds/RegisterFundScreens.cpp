/*
 * Makes the fund pages known by name, so that code needing one can ask for it without including
 * its class. Most are declared as trade pages under a short name, with the controller class as
 * template argument. Two others go straight into ScreenRegistry under their class names, each with
 * a function that builds the page. The registration has to run before any of these names is looked
 * up.
 */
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
#include "trade_kit/WTTradePages.h"
#include "ui/ScreenRegistry.h"

void RegisterFundScreens() {
    using enum WTPageData;
    WTDeclareTradePage<WTFundMessageTableViewController>("FundMessageTable");
    WTDeclareTradePage<WTFundEntrustRGViewController>("FundEntrustRG");
    WTDeclareTradePage<WTFundEntrustSGViewController>("FundEntrustSG");
    // The menu bar setting is written out because the page data is the argument after it. FundCode
    // comes from WTPageData through the using enum above; on this page a fund code enters through
    // setFundCode.
    WTDeclareTradePage<WTFundAtoneViewController>("FundAtone", WTMenuBar::Hidden, FundCode);
    WTDeclareTradePage<WTIFundEntrustRGViewController>("IFundEntrustRG");
    WTDeclareTradePage<WTIFundEntrustSGViewController>("IFundEntrustSG");
    WTDeclareTradePage<WTIFundAtoneViewController>("IFundAtone");
    WTDeclareTradePage<WTFundDividendViewController>("FundDividend");
    WTDeclareTradePage<WTFundTransferViewController>("FundTransfer");
    WTDeclareTradePage<WTFundCancelTableViewController>("FundCancelTable");
    WTDeclareTradePage<WTFundEntrustTableViewController>("FundEntrustTable");
    WTDeclareTradePage<WTFundBargainFormViewController>("FundBargainForm");
    WTDeclareTradePage<WTFundHoldingTableViewController>("FundHoldingTable");
    WTDeclareTradePage<WTFundTraderSelecterViewController>("FundSelectTrader");
    WTDeclareTradePage<WTFundOpenFormViewController>("FundOpenForm", WTMenuBar::Hidden,
                                                     CompanyName);
    WTDeclareTradePage<WTFundOpenTableViewController>("FundOpenTable");
    WTDeclareTradePage<WTFundRiskAssessmentViewController>("FundRiskAssessment");
    WTDeclareTradePage<WTFundRiskInfoViewController>("FundRiskInfo");
    // No page name of the trade window leads to these two; they are made by class name.
    ScreenRegistry::RegisterPageClass("WTFundMargerViewController", [] { return std::make_shared<WTFundMargerViewController>(); });
    // The function makes a new controller at every call, so no state is shared between two
    // openings of the page.
    ScreenRegistry::RegisterPageClass("WTFundSplitViewController", [] { return std::make_shared<WTFundSplitViewController>(); });
}
