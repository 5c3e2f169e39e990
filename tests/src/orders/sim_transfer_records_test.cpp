// The transfer records page after a login at the trade test server: the bank list first, then the
// records of the chosen bank and currency, their cells, and the date bar the login can hide.
#include <ctime>
#include <string>

#include "common/send_request.h"
#include "orders/WTTransferInquireViewController.h"
#include "orders_fixture.h"

namespace {

using ordtest::tagValue;

class TransferRecords : public ordtest::OrdersTest {
protected:
    ns::Ref<WTTransferInquireViewController> page;

    void open() {
        page = show<WTTransferInquireViewController>("WTTransferInquireViewController");
        waitForReply(11130);
        waitForReply(11124);
    }
};

TEST_F(TransferRecords, BankListThenTheRecordsOfTheChosenBankAndCurrency) {
    testsupport::sendConfirmed(engine, 11122, [&] { return engine.request11122("0", "1", "", "333333", "1000", "0", 0); });
    waitForReply(11122);
    open();
    EXPECT_EQ(page->title(), "转账查询");
    EXPECT_EQ(engine.TYPE11130, WTTransferInquireViewController::kCallerTag);
    const std::string first = lastRequest(11124);
    EXPECT_EQ(tagValue(first, "1186") + "|" + tagValue(first, "1206") + "|" + tagValue(first, "1277") + "|" +
                  tagValue(first, "1028"),
              "1|0|25|0");
    EXPECT_EQ(tagValue(first, "1022"), WTDateSearchViewController::queryDateText(ns::Date::now().adding(-2592000)));
    EXPECT_EQ(page->bankNameField()->text(), "示范银行");
    EXPECT_EQ(page->currencyTypeField()->text(), "人民币");
    EXPECT_FALSE(page->searchRangeToolbar->isHidden());
    // At the page's full width the bar keeps its places; a narrower page keeps the search button in sight.
    EXPECT_EQ(page->searchButton()->frame().origin.x, 650);
    page->view()->setFrame(cg::Rect(0, 44, 587, 816));
    const cg::Rect button = page->searchButton()->frame();
    EXPECT_LE(button.origin.x + button.width(), 587);
    EXPECT_LT(page->currencyTypeField()->frame().origin.x + page->currencyTypeField()->frame().width(), button.origin.x);

    // The server dates its records by its market's clock: a range around its day, as a page turn sends it.
    const ns::Date market = *ns::parseDate(ordtest::kMarketDay, "yyyyMMdd");
    page->searchRangeToolbar->setFromDate(market.adding(-86400));
    page->searchRangeToolbar->setToDate(market.adding(86400));
    page->getSearchResult();
    waitForReply(11124);
    ASSERT_EQ(page->listData.size(), 1u);
    WTListView& grid = *page->listView;
    EXPECT_EQ(cell(grid, "1193", 0).text, "资金转入");
    EXPECT_EQ(cell(grid, "1028", 0).text, "人民币");
    EXPECT_EQ(cell(grid, "1192", 0).text, "1000.00");
    EXPECT_EQ(cell(grid, "1083", 0).colour, cg::kWhite);  // the frozen column too
    page->listData[0]->setObject("1195", "");
    EXPECT_EQ(cell(grid, "1195", 0).text, "——");
    page->listView_didClickAtDataRow(grid, 0);
    EXPECT_EQ(alertText(), "");  // a tapped record shows nothing

    // The selectors wrap; the second bank and the second currency are what the search sends.
    page->textField(*page->bankNameField(), 1);
    EXPECT_EQ(page->bankNameField()->text(), "澄峦银行");
    page->textField(*page->currencyTypeField(), 2);
    EXPECT_EQ(page->currencyTypeField()->text(), "美元");
    page->firstIndex = 25;
    page->getSearchResult();
    waitForReply(11124);
    EXPECT_EQ(tagValue(lastRequest(11124), "1186") + "|" + tagValue(lastRequest(11124), "1028"), "2|1");
    page->searchRangeToolbar->setToDate(ns::Date{double(std::time(nullptr))}.adding(86400));
    page->searchAction(nullptr);  // the machine's "tomorrow" lies after the screens' clock
    EXPECT_EQ(answer(0), "提示信息|查询日期有误，请重试。|确定");
}

TEST_F(TransferRecords, TheLoginCanHideTheDateBar) {
    engine.str1403 = "0";
    open();
    EXPECT_TRUE(page->searchRangeToolbar->isHidden());
    EXPECT_EQ(page->searchView()->frame().origin.y, 0);
    EXPECT_EQ(page->listView->frame().origin.y, WTTransferInquireViewController::kBarHeight);
    EXPECT_FALSE(tagValue(lastRequest(11124), "1022").empty());  // the dates still go
    snapshot("orders_transfer_records_without_dates");
}

}  // namespace
