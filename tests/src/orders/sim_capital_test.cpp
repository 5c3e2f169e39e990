// The capital page after a login at the trade test server: assets per currency, the holdings grid, the
// sell page for a tapped holding, "Refresh", and the rules that choose the record of a currency.
#include <string>
#include <vector>

#include "orders/WTCapitalViewController.h"
#include "orders_fixture.h"

namespace {

using ordtest::tagValue;

class Capital : public ordtest::OrdersTest {
protected:
    ns::Ref<WTCapitalViewController> page;

    void open() {
        page = show<WTCapitalViewController>("WTCapitalViewController");
        waitForReply(11104);
        waitForReply(11146);
    }
    void chooseCurrency(int segment) {
        ui::SegmentedControl* s = page->assetsTableView()->currencySegmentCtrl();
        s->setSelectedSegmentIndex(segment);
        page->currencySelecterAction(s);
    }
    // "title=value" of every item of the assets table.
    std::string assets() {
        std::string s;
        for (const auto& item : page->assetsTableView()->items())
            s += item->titleLab()->text() + "=" + item->valueLab()->text() + " ";
        return s;
    }
    static ns::Ref<CapitalTableList> record(std::vector<std::pair<std::string, std::string>> fields) {
        auto r = std::make_shared<CapitalTableList>();
        for (auto& [tag, value] : fields) r->appendField(tag, value);
        return r;
    }
};

TEST_F(Capital, AssetsOfEachCurrencyAboveTheHoldings) {
    open();
    EXPECT_EQ(page->title(), "资金股份");
    const std::string assetsQuery = requestsOf(11104).at(0);
    EXPECT_EQ(tagValue(assetsQuery, "1028") + "|" + tagValue(assetsQuery, "1234"), "|1");
    const std::string holdings = lastRequest(11146);
    EXPECT_EQ(tagValue(holdings, "1206") + "|" + tagValue(holdings, "1277"), "0|25");
    EXPECT_EQ(engine.TYPE11146, WTCapitalViewController::kCallerTag);

    // The login's layout without its currency column, three items to a row; "¥" first.
    EXPECT_EQ(page->assetsTableView()->currencySegmentCtrl()->selectedSegmentIndex(), 0);
    const int64_t held = 1000 * (testsupport::quotedPrice(server, "600000").cents + testsupport::quotedPrice(server, "601318").cents +
                                 testsupport::quotedPrice(server, "000858").cents);
    EXPECT_EQ(assets(), "资金余额=100000.00 可用资金=100000.00 可取资金=100000.00 总资产=" +
                            testsupport::QuotedPrice{10000000 + held}.text() + " ");
    chooseCurrency(1);
    EXPECT_EQ(assets(), "资金余额=5000.00 可用资金=5000.00 可取资金=5000.00 总资产=5000.00 ");
    chooseCurrency(2);
    EXPECT_EQ(assets(), "资金余额=3000.00 可用资金=3000.00 可取资金=3000.00 总资产=3000.00 ");

    ASSERT_EQ(page->listData.size(), 3u);
    EXPECT_EQ(cell(*page->listView, "1036", 0).text, "600000");
    EXPECT_EQ(cell(*page->listView, "1036", 0).colour, kWTYellow);
    // Rows are coloured by their gain (1064): bought below the price red, above it green.
    EXPECT_EQ(cell(*page->listView, "1037", 0).colour, kWTRed);
    EXPECT_EQ(cell(*page->listView, "1320", 1).colour, kWTGreen);
    EXPECT_EQ(cell(*page->listView, "1064", 1).text, "-500.00");

    // A tapped holding asks the trade window for the sell page of its code.
    std::vector<std::string> asked;
    ns::NotificationCenter::Default().addObserver(this, WTLoadSpecifiedPageNotification, page.get(),
                                                  [&asked](const ns::Notification& n) {
                                                      asked.push_back(n.userInfo->stringForKey(kWTPageName) + ":" +
                                                                      n.userInfo->stringForKey(kWTStockCode));
                                                  });
    page->listView_didClickAtDataRow(*page->listView, 1);
    ns::NotificationCenter::Default().removeObserver(this);
    EXPECT_EQ(asked, std::vector<std::string>{"EntrustSell:601318"});

    // "Refresh": the assets of the other kind, then the holdings page shown.
    page->refreshDataWithDelay(0);
    waitForReply(11104);
    waitForReply(11146);
    EXPECT_EQ(tagValue(lastRequest(11104), "1234"), "14");
    EXPECT_EQ(requestsOf(11146).size(), 2u);
}

// The holding he tapped stays marked on its own row when "Refresh" brings the holdings again with only its price
// moved: the row is his by its code and account, not by every value.
TEST_F(Capital, TheTappedHoldingStaysMarkedWhenOnlyItsPriceMoved) {
    open();
    ASSERT_EQ(page->listData.size(), 3u);
    const std::string held = page->listData[1]->stringForKey("1036"), price = page->listData[1]->stringForKey("1181");
    ASSERT_FALSE(price.empty());
    page->listView_didClickAtDataRow(*page->listView, 1);
    pumpAll();
    server.setFaults({{.kind = sim::TradeFaultKind::Restate, .functions = {11146}, .times = 1, .holding = "1036=" + held,
                       .restated = "1181=" + price + "1"}});
    page->refreshDataWithDelay(0);
    waitForReply(11104);
    waitForReply(11146);
    const int now = page->listView->selectRow();
    ASSERT_GE(now, 0);
    EXPECT_EQ(page->listData[size_t(now)]->stringForKey("1036"), held);
    EXPECT_EQ(page->listData[size_t(now)]->stringForKey("1181"), price + "1");
}

TEST_F(Capital, EachCurrencyShowsItsFirstRecordAndAMissingOneShowsDashes) {
    open();
    engine.ZCCX11104 = {record({{"1028", "0"}, {"1078", "10.00"}, {"1065", "20.00"}}),
                        record({{"1028", "0"}, {"1078", "99.00"}}),
                        record({{"1028", "1"}, {"1415", "0"}, {"1078", "7.00"}}),
                        record({{"1078", "5.00"}})};
    page->setupAssetsData();
    EXPECT_EQ(page->capitalByCurrency().size(), 1u);  // the hidden dollar and the record without currency
    page->assetsViewShowData("0");
    EXPECT_EQ(assets(), "资金余额=20.00 可用资金=10.00 可取资金= 总资产= ");
    page->assetsViewShowData("1");
    EXPECT_EQ(assets(), "资金余额=-- 可用资金=-- 可取资金= 总资产= ");
    page->assetsViewShowData("0");
    EXPECT_EQ(assets(), "资金余额=20.00 可用资金=10.00 可取资金= 总资产= ");

    // Without the layout of the assets no currency has a record.
    engine.Headers11105.clear();
    page->setupAssetsData();
    EXPECT_TRUE(page->capitalByCurrency().empty());
}

TEST_F(Capital, HoldingsAreColouredByTheirGain) {
    open();
    struct Case {
        const char* gain;
        cg::Color colour;
    } cases[] = {{"-0.5", kWTGreen}, {"12", kWTRed}, {"abc", cg::kWhite}, {"0", cg::kWhite}};
    for (const Case& c : cases) {
        page->listData = {ns::Dictionary::create({{"1036", "600000"}, {"1037", "示范银行"}, {"1064", c.gain}})};
        EXPECT_EQ(cell(*page->listView, "1037", 0).colour, c.colour) << c.gain;
        EXPECT_EQ(cell(*page->listView, "1036", 0).colour, kWTYellow) << c.gain;
    }
    page->listData = {ns::Dictionary::create({{"1037", "示范银行"}})};
    EXPECT_EQ(cell(*page->listView, "1037", 0).colour, cg::kWhite);  // no gain at all
    page->listData.clear();
    EXPECT_EQ(cell(*page->listView, "1037", 0).text, "——");
}

}  // namespace
