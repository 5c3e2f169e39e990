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
#include "ui/ScreenRegistry.h"

namespace {

template <class Page> void registerPage(const char* className) {
    ScreenRegistry::RegisterPageClass(className, [] { return std::make_shared<Page>(); });
}

}  // namespace

void RegisterFundScreens() {
    registerPage<WTFundMessageTableViewController>("WTFundMessageTableViewController");
    registerPage<WTFundEntrustRGViewController>("WTFundEntrustRGViewController");
    registerPage<WTFundEntrustSGViewController>("WTFundEntrustSGViewController");
    registerPage<WTFundHoldingTableViewController>("WTFundHoldingTableViewController");
    registerPage<WTFundEntrustTableViewController>("WTFundEntrustTableViewController");
    registerPage<WTFundBargainFormViewController>("WTFundBargainFormViewController");
    registerPage<WTFundAtoneViewController>("WTFundAtoneViewController");
    registerPage<WTFundDividendViewController>("WTFundDividendViewController");
    registerPage<WTFundTransferViewController>("WTFundTransferViewController");
    registerPage<WTIFundEntrustSGViewController>("WTIFundEntrustSGViewController");
    registerPage<WTIFundEntrustRGViewController>("WTIFundEntrustRGViewController");
    registerPage<WTIFundAtoneViewController>("WTIFundAtoneViewController");
    registerPage<WTFundCancelTableViewController>("WTFundCancelTableViewController");
    registerPage<WTFundTraderSelecterViewController>("WTFundTraderSelecterViewController");
    registerPage<WTFundOpenFormViewController>("WTFundOpenFormViewController");
    registerPage<WTFundOpenTableViewController>("WTFundOpenTableViewController");
    registerPage<WTFundRiskAssessmentViewController>("WTFundRiskAssessmentViewController");
    registerPage<WTFundRiskInfoViewController>("WTFundRiskInfoViewController");
    // No page name of the trade window leads to these two; they are made by class name.
    registerPage<WTFundMargerViewController>("WTFundMargerViewController");
    registerPage<WTFundSplitViewController>("WTFundSplitViewController");
}
