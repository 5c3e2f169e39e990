// The detail screen in the running application (headless host, quote test server over loopback, the
// bundle's own configuration): opened from the stock search, from a web-page command and from a list row,
// with its charts, tables and tick list live for each kind of instrument, every tab, and the small window;
// each drawn in both orientations (PNG files in the build folder).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/FuturesHalvoraAppDelegate.h"
#include "app/FuturesHalvoraMainCtrl.h"
#include "app/FuturesHalvoraStatuCtrl.h"
#include "chart/KLineCtrl.h"
#include "chart/MinLineCtrl.h"
#include "common/running_app.h"
#include "common/scratch.h"
#include "table_cells.h"
#include "detail/CJMXCtrl.h"
#include "detail/NewsCtrl.h"
#include "detail/SmallStockDetailCtrl.h"
#include "detail/StockDetailCtrl.h"
#include "popups/SeachStockPOPCtrl.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "sim/quote/market_model.h"
#include "toolkit/global.h"
#include "toolkit/hq_util.h"
#include "ui/CenterCtrl.h"
#include "ui/HGroupTxtBtn.h"
#include "ui/WebViewCtrl.h"
#include "uikit/web_view.h"
#include "uikit/text_field.h"

namespace fs = std::filesystem;

namespace {

using detailtest::valueBeside;

class DetailInApp : public testsupport::RunningAppTest {
public:
    // 14:30 of a trading day: a long day of ticks.
    DetailInApp()
        : RunningAppTest({.folder = "detail-app", .serverTime = 1767249000, .snapshots = DETAIL_SNAPSHOTS "/app",
                          .settle = 0.6}) {}

    void beforeLaunch() override {
        // The news and profile pages of this run are local pages, named by the configuration's web hosts.
        const std::string config = root + "/bundle/res_FuturesHalvora/Config.xml";
        std::string text = testsupport::readText(config);
        for (const auto& [title, folder] : {std::pair{"news", "/news"}, std::pair{"profile", "/f10"}}) {
            const std::string item = std::string("<item title=\"") + title + "\">http://127.0.0.1:9002</item>";
            ASSERT_NE(text.find(item), std::string::npos) << title;
            text.replace(text.find(item), item.size(), std::string("<item title=\"") + title + "\">" + root + folder + "</item>");
        }
        std::ofstream(config) << text;
    }
    void TearDown() override {
        RunningAppTest::TearDown();
        NewsCtrl::setNewsHost("http://news.qel.local");
        StockDetailCtrl::setProfileHost("http://f10.qel.local");
        StockDetailCtrl::STRMSID(2);
    }
    // The page in front, when it is a detail page.
    ns::Ref<StockDetailCtrl> front() {
        auto stack = main()->theCenterCtrl();
        return std::dynamic_pointer_cast<StockDetailCtrl>(stack->pageAt(int(stack->AppCtrLib->count()) - 1));
    }
    std::string codeOf(const char* market, sim::InstrumentType type) {
        for (const auto& m : server.markets())
            if (m.title == market)
                for (const auto& i : m.instruments)
                    if (i.type == type) return m.title + i.code;
        return "";
    }
    // The page's instrument is known and its dynamic quote has come.
    bool live(StockDetailCtrl& page) { return !page.m_SBI->name.empty() && page.m_SBI->newprice > 0; }
    // The server's prices and capital at its clock, to work the figures out from.
    sim::MarketModel& model() {
        if (!model_)
            model_ = std::make_unique<sim::MarketModel>(server.markets(), sim::QuoteSimOptions{}.seed,
                                                        [t = options.serverTime] { return t; });
        return *model_;
    }
    const sim::Listed& listed(const std::string& code) {
        const sim::Listed* l = model().find(code);
        EXPECT_TRUE(l) << code;
        return *l;
    }
    // A scaled price as text with the instrument's decimals.
    static std::string priceText(int64_t price, int decimals) {
        double scale = 1;
        for (int i = 0; i < decimals; ++i) scale *= 10;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, double(price) / scale);
        return buf;
    }
    // The number of a text made of a number and a unit ("0.43%", "7755亿"); NaN when the unit differs.
    static double numberBefore(const std::string& text, const std::string& unit) {
        if (text.size() <= unit.size() || text.compare(text.size() - unit.size(), unit.size(), unit) != 0)
            return std::nan("");
        return std::stod(text.substr(0, text.size() - unit.size()));
    }
    void showTab(StockDetailCtrl& page, int tab) {
        page.OnGroAidTxtBtnEvent(*page.m_TRMView, *dynamic_cast<AidTxtBtn*>(page.m_TRMView->subviews()[size_t(tab)].get()),
                                 tab);
        page.m_TRMView->SetSelectIndex(tab);
    }

private:
    std::unique_ptr<sim::MarketModel> model_;
};

TEST_F(DetailInApp, AStockFromTheSearchShowsEveryTabLive) {
    const std::string code = codeOf("SH", sim::InstrumentType::Stock);
    ASSERT_FALSE(code.empty());
    fs::create_directories(root + "/f10/market/ipadf10/stkcd/" + code + "/pf");
    std::ofstream(root + "/f10/market/ipadf10/stkcd/" + code + "/pf/3")
        << "<html><body style='color:#ddd'><h3>公司概况</h3><p>" << code << "</p></body></html>";
    fs::create_directories(root + "/news/wap/news/stock/SH/" + code.substr(2));
    std::ofstream(root + "/news/wap/news/stock/SH/" + code.substr(2) + "/ipad2_gg.html")
        << "<html><body style='color:#ddd'><h3>个股公告</h3><p>" << code << " 公告一</p><p>公告二</p></body></html>";

    // The search popup opens the page through the main frame.
    auto m = main();
    m->PopWinCreate(102, std::nullopt);
    auto search = std::dynamic_pointer_cast<SeachStockPOPCtrl>(m->thePopWinCtrl());
    ASSERT_TRUE(search);
    search->theUITextField->setText(code.substr(2));
    search->textFieldDidChange(*search->theUITextField);
    ASSERT_TRUE(runUntil([&] { return !search->ListData.empty(); }));
    search->SelectIndex = 0;
    search->DetialOperate(0);
    m->OnCancel(0);
    auto page = front();
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return live(*page) && page->m_5BSView->rowCount() == 10; }));
    EXPECT_EQ(page->m_SBI->name + " - " + code, page->title());
    EXPECT_EQ(code, page->m_SBI->code);
    EXPECT_EQ(0, page->m_PEditionT);
    EXPECT_EQ(8, page->m_PKBView->rowCount());
    {
        // What the quote table says, worked out from the server's figures in their units: prices scaled by
        // the decimals, the turnover rate the day's lots over the circulating capital in lots.
        const sim::Listed& l = listed(code);
        const sim::Snapshot s = model().snapshot(l);
        const int dec = l.inst->decimals;
        const AidTable& table = *page->m_PKBView;
        EXPECT_EQ(priceText(s.last, dec), valueBeside(table, "最新"));
        EXPECT_EQ(s.last == s.prevClose ? "0.00" : priceText(s.last - s.prevClose, dec), valueBeside(table, "涨跌"));
        EXPECT_NEAR(100.0 * (s.last - s.prevClose) / s.prevClose, numberBefore(valueBeside(table, "涨幅"), "%"), 0.006);
        EXPECT_NEAR(100.0 * double(s.volume) / double(model().shares(l)), numberBefore(valueBeside(table, "换手"), "%"),
                    0.006);
        EXPECT_EQ(priceText(s.open, dec), valueBeside(table, "今开"));
    }
    // The side panel's ticks (the newest 30) and the minute chart arrive.
    ASSERT_TRUE(runUntil([&] { return page->m_FBScrollV->rowCount() > 0 && page->theMinLineCtrl->m_mlineList->count() > 10; }));
    bothOrientations("stock_minute");

    showTab(*page, 3);
    ASSERT_TRUE(runUntil([&] { return page->theKLineCtrl->m_klineList && page->theKLineCtrl->m_klineList->size() > 20; }));
    // Off the minute tab the page itself keeps asking for the dynamic quote.
    auto quotes = [&] {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.type == 2940;
        return n;
    };
    const size_t before = quotes();
    ASSERT_TRUE(runUntil([&] { return quotes() >= before + 2; }, 40));
    bothOrientations("stock_kline");

    // The whole day's ticks: newest first, then older pages back to the first tick; refreshes after.
    showTab(*page, 1);
    auto& ticks = *page->theCJMXCtrl;
    ASSERT_TRUE(runUntil([&] { return ticks.m_Inited == 2; }, 40));
    const int day = ticks.m_tmpAllCount;
    EXPECT_GT(day, 60);
    EXPECT_EQ(size_t(day), ticks.m_DataForDisplay.size());
    EXPECT_EQ(std::max(0, day - ticks.m_OneScreenCount), ticks.m_IndexRow);
    EXPECT_FALSE(ticks.UpdateLock);
    bothOrientations("stock_ticks");

    showTab(*page, 0);
    ASSERT_TRUE(runUntil([&] { return !page->theNewsCtrl->m_FstWeb->isLoading() && !page->theNewsCtrl->m_FstWeb->url().empty(); }));
    bothOrientations("stock_news", false);

    // The top bar's "F10": the company profile opens as a web page above the detail page.
    auto f10 = std::make_shared<HGroupTxtBtn>(cg::Point(0, 0), std::string(StockDetailCtrl::kTopButtons), 40);
    f10->SelectID = 0;
    page->OnTRBtnClick(f10.get());
    auto stack = m->theCenterCtrl();
    auto web = std::dynamic_pointer_cast<WebViewCtrl>(stack->pageAt(int(stack->AppCtrLib->count()) - 1));
    ASSERT_TRUE(web);
    EXPECT_EQ(page->m_SBI->name + "(F10)", web->title());
    ASSERT_TRUE(runUntil([&] { return !web->theUIWebView->isLoading() && !web->theUIWebView->url().empty(); }));
    EXPECT_EQ("file://" + root + "/f10/market/ipadf10/stkcd/" + code + "/pf/3", web->theUIWebView->url());
    bothOrientations("stock_profile", false);
    stack->CtrlGoBack();
    ASSERT_TRUE(runUntil([&] { return front() == page && !stack->isbusy; }));

    // The big orders of the side panel.
    showTab(*page, 2);
    page->OnGroAidTxtBtnEvent(*page->m_PKDDMView, *dynamic_cast<AidTxtBtn*>(page->m_PKDDMView->subviews()[1].get()), 1);
    page->m_PKDDMView->SetSelectIndex(1);
    ASSERT_TRUE(runUntil([&] { return page->m_DDScrollV->rowCount() > 0; }));
    EXPECT_EQ(8, page->m_DDBView->rowCount());
    bothOrientations("stock_big_orders");
}

TEST_F(DetailInApp, AnIndexFromAWebCommandListsItsMembersWhichOpenAbove) {
    const std::string code = codeOf("SH", sim::InstrumentType::Index);
    ASSERT_FALSE(code.empty());
    main()->parseWebCmd("http://page.qel.local/@min=" + code, nullptr);
    auto page = front();
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return live(*page) && page->m_FBScrollV->rowCount() == 20 && page->m_DDScrollV->rowCount() > 0; }, 40));
    EXPECT_EQ(3, page->m_PEditionT);
    EXPECT_EQ(15, page->m_PKBView->rowCount());
    EXPECT_GT(page->m_SBI->riseCount + page->m_SBI->fallCount, 0);
    {
        // The market values in 10^8: the market's stocks' last prices times their capital in lots of 100
        // shares (the total capital of the test server's stocks is half as much again), in units of 10,000.
        ASSERT_TRUE(runUntil([&] { return page->m_SBI->totalMarketValue > 0; }));
        const sim::Snapshot index = model().snapshot(listed(code));
        double circulating = 0;
        for (const sim::Listed* l : model().ofMarket("SH"))
            if (l->inst->type == sim::InstrumentType::Stock)
                circulating += double(model().snapshot(*l).last) / 100 * double(model().shares(*l)) * 100 / 10000;
        const AidTable& table = *page->m_PKBView;
        EXPECT_EQ(priceText(index.last, 2), valueBeside(table, "最新指数"));
        EXPECT_EQ(priceText(index.prevClose, 2), valueBeside(table, "昨日收盘"));
        EXPECT_NEAR(circulating / 10000, numberBefore(valueBeside(table, "流通市值"), "亿"), 1);
        EXPECT_NEAR(circulating * 1.5 / 10000, numberBefore(valueBeside(table, "总市值"), "亿"), 1);
    }
    bothOrientations("index");

    // The ranking shows from its top, and stays there through refreshes; its first member opens its own page
    // above the index. Each refresh asks for the members again into an emptied list: wait for its reply.
    auto members = [&] { return page->IndexGXDict->arrayForKey("IGXlist"); };
    ASSERT_TRUE(runUntil([&] { return members() && members()->count() > 0; }));
    const auto top = members()->objectAtIndex(0).objectAs<IndexGXItem>();
    ASSERT_TRUE(top);
    ui::ScrollView& rows = *page->m_FBScrollV->m_scrollV;
    EXPECT_EQ(0, rows.contentOffset().y);
    rows.setContentOffset(cg::Point(0, 40));
    page->OnNetDataBack(2929, page->IndexGXDict);
    EXPECT_EQ(40, rows.contentOffset().y);
    rows.setContentOffset(cg::Point(0, 0));
    UIB* row = page->m_FBScrollV->rowViews().front();
    ASSERT_TRUE(row->frame().minY() >= 0);
    tapView(*row);
    auto member = front();
    ASSERT_TRUE(member);
    EXPECT_NE(page, member);
    ASSERT_TRUE(runUntil([&] { return live(*member); }));
    EXPECT_EQ(1, member->m_SBI->type);
    EXPECT_EQ(top->name, member->m_SBI->name);
    auto entries = main()->theCenterCtrl()->AppCtrLib;
    EXPECT_EQ("IGXCreate", entries->dictionaryAtIndex(entries->count() - 1)->stringForKey("classid"));
}

TEST_F(DetailInApp, FundsFuturesAndHongKongStocksShowTheirOwnPanels) {
    struct Case {
        const char* name;
        std::string code;
        int edition;
        int quoteRows;
    } cases[] = {
        {"fund", codeOf("OF", sim::InstrumentType::Fund), 2, 4},
        {"futures", codeOf("SC", sim::InstrumentType::Future), 1, 11},
        {"hongkong", codeOf("HK", sim::InstrumentType::Stock), 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.code.empty());
        main()->parseWebCmd("http://page.qel.local/@min=" + c.code, nullptr);
        auto page = front();
        ASSERT_TRUE(page);
        const bool fund = c.edition == 2;
        ASSERT_TRUE(runUntil([&] {
            return !page->m_SBI->name.empty() && page->m_PKBView->rowCount() == c.quoteRows &&
                   (fund ? page->theMinLineCtrl->m_mlineList->count() > 0 : page->m_FBScrollV->rowCount() > 0);
        }, 40));
        EXPECT_EQ(c.code, page->m_SBI->code);
        EXPECT_EQ(c.edition, page->m_PEditionT);
        const sim::Listed& l = listed(c.code);
        const sim::Snapshot s = model().snapshot(l);
        if (c.edition == 1) {
            EXPECT_EQ(5u, page->m_FBScrollV->DataPoolH->size());
            EXPECT_EQ(priceText(s.last, l.inst->decimals), valueBeside(*page->m_PKBView, "最新"));
            EXPECT_EQ(std::to_string(s.openInterest), valueBeside(*page->m_PKBView, "持仓"));
            EXPECT_EQ(std::to_string(s.prevOpenInterest), valueBeside(*page->m_PKBView, "昨持"));
        } else if (c.edition == 0) {
            EXPECT_EQ(2, page->m_5BSView->rowCount());  // one level a side
            EXPECT_EQ(priceText(s.last, l.inst->decimals), valueBeside(*page->m_PKBView, "最新"));
        } else {
            // A fund is shown by what it has: its dated net values, the latest large in the title.
            const auto days = model().bars(l, 7, 0, 250);
            ASSERT_GE(days.size(), 2u);
            const auto& latest = days.back();
            const std::string net = priceText(latest.close, l.inst->decimals);
            const std::string before = priceText(days[days.size() - 2].close, l.inst->decimals);
            // The quote table follows the net-value series on the page's next refresh.
            ASSERT_TRUE(runUntil([&] { return valueBeside(*page->m_PKBView, "净值") != "--"; }, 20));
            EXPECT_EQ(net, valueBeside(*page->m_PKBView, "净值"));
            EXPECT_EQ(net, HQUtil::FormatPrice(page->titlePrices().first, 8, page->m_SBI->decimal));
            std::vector<std::string> title;
            page->CreateTitleShowArr(title);
            std::string titleText;
            for (const auto& cell : title) titleText += cell.substr(0, cell.find('|')) + " ";
            EXPECT_NE(titleText.find("上期净值: " + before), std::string::npos) << titleText;
            EXPECT_EQ(titleText.find("成交量"), std::string::npos) << titleText;
            // The chart's header for the latest point: its date, not a time of day.
            const auto head = page->theMinLineCtrl->detailItems(int(page->theMinLineCtrl->m_mlineList->count()) - 1);
            std::string headText;
            for (const auto& item : head) headText += item.label + item.value + " ";
            char date[16];
            std::snprintf(date, sizeof date, "%04d/%02d/%02d", latest.time / 10000, latest.time / 100 % 100,
                          latest.time % 100);
            EXPECT_EQ(headText, "日:" + std::string(date) + " 净值:" + net + " 累计:" +
                                    priceText(latest.close + int32_t(model().hash(l, 20) % 5000), l.inst->decimals) +
                                    " 幅:-- ");  // a fund's change is not shown
        }
        bothOrientations(c.name);
    }
}

// While the quote link is down the page greys its title, its tables and its chart: they are not current. The
// grey goes once the link is back and the page's own next quote has come.
TEST_F(DetailInApp, WhileTheQuoteLinkIsDownThePageGreysItsFigures) {
    const std::string code = codeOf("SH", sim::InstrumentType::Stock);
    main()->parseWebCmd("http://page.qel.local/@min=" + code, nullptr);
    auto page = front();
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return live(*page); }));
    auto greyed = [&] {
        int n = 0;
        for (const ui::View* v : std::initializer_list<const ui::View*>{page->m_TitleView.get(), page->m_PropertyView.get(),
                                                                         page->m_MainView.get()})
            n += v->alpha() < 0.5 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(greyed(), 0);
    server.stop();
    ASSERT_TRUE(runUntil([&] { return greyed() == 3; }, 10));
    bothOrientations("quote_link_down");
    restartQuoteServer();
    ASSERT_TRUE(runUntil([&] { return greyed() == 0; }, 30));
}

TEST_F(DetailInApp, AListRowOpensThePageAndItsSmallWindowShowsBothCharts) {
    // What a quote list does: its small window under a row, then the detail page on the row's code.
    const std::string code = codeOf("SZ", sim::InstrumentType::Stock);
    auto small = SmallStockDetailCtrl::create();
    auto areaView = main()->theCenterCtrl()->view();
    areaView->addSubview(small->viewRef());
    const double width = areaView->frame().width();
    small->SetHorOrVer(cg::Rect(0, 200, width, SmallStockDetailCtrl::heightForWidth(width)));
    small->setOpenStatus(true);
    small->openStock(code);
    ASSERT_TRUE(runUntil([&] {
        return small->theMinLineCtrl->m_mlineList->count() > 10 && small->theKLineCtrl->m_klineList->size() > 20;
    }));
    bothOrientations("small_window", false);
    small->ContentHiddened();
    small->killObject();
    small->view()->removeFromSuperview();

    StockDetailCtrl::STRMSID(3);
    main()->CreateDetailView(std::string("SelfCreate"), std::nullopt, std::string("股票详情"), code, 0);
    auto page = front();
    ASSERT_TRUE(page);
    EXPECT_EQ(0, page->m_indexAtList);
    EXPECT_FALSE(page->theKLineCtrl->view()->isHidden());
    ASSERT_TRUE(runUntil([&] { return live(*page) && page->theKLineCtrl->m_klineList->size() > 20; }));
    auto recent = AppDataPool()->IO_UserConfig->arrayForKey("SelfOpenStock");
    EXPECT_EQ(code, recent->stringAtIndex(recent->count() - 1));
}

}  // namespace
