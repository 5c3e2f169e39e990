// The detail page as a screen: opening an instrument, the requests of each kind of instrument and what
// their replies set, the refresh under the manual clock, previous and next, the favourite button, the top
// bar's buttons, the layout, the tabs and the side panel.
#include <gtest/gtest.h>

#include <algorithm>

#include "chart/KLineCtrl.h"
#include "chart/MinLineCtrl.h"
#include "detail/CJMXCtrl.h"
#include "detail/KlineBtnB.h"
#include "detail/NewsCtrl.h"
#include "detail_fixture.h"
#include "table_cells.h"
#include "quote/QuoteItems.h"
#include "ui/AidImgBtn.h"
#include "ui/HGroupTxtBtn.h"

namespace {

using namespace detailtest;
using Types = std::vector<uint16_t>;

class Page : public DetailTest {
protected:
    // A page showing `code`, its static quote arrived, with the requests so far dropped.
    ns::Ref<StockDetailCtrl> opened(const std::string& code, const std::string& name, int type) {
        auto page = showPage();
        page->openStock(code, -1);
        staticReply(*page, name, type);
        sent.clear();
        return page;
    }
    static std::string favouriteText(StockDetailCtrl& page) { return page.m_SelfSelectBtn->ShowTitle.value_or(""); }
};

TEST_F(Page, OpeningRecordsTheCodeAsksForTheStaticQuoteAndSetsUpOnItsReply) {
    auto page = showPage();
    EXPECT_EQ("+", favouriteText(*page));
    page->openStock("SH000001", 4);
    ASSERT_EQ(Types{2939}, types(sent));
    EXPECT_EQ("SH000001", sent[0].code());
    EXPECT_EQ("SH000001", settingsList("SelfOpenStock")->stringAtIndex(0));
    EXPECT_EQ("－", favouriteText(*page));  // a favourite of the default list
    EXPECT_EQ(1, frame->busy->m_waitCount);
    EXPECT_EQ("股票详情", page->title());  // the title the frame gave, until the reply

    staticReply(*page, "上证指数", 0);
    EXPECT_EQ("上证指数 - SH000001", page->title());
    EXPECT_EQ("上证指数 - SH000001", frame->topTitle.value_or(""));
    EXPECT_EQ(0, frame->busy->m_waitCount);
    EXPECT_EQ(3, page->m_PEditionT);
    EXPECT_EQ(page->m_SBI, page->theKLineCtrl->m_basicInf);
    EXPECT_EQ(page->m_SBI, page->theMinLineCtrl->m_basicInf);
    EXPECT_EQ(page->m_SBI, page->theCJMXCtrl->m_basicInf);
    EXPECT_EQ(page->m_SBI, page->theNewsCtrl->m_basicInf);

    // The same code once its name is known changes nothing, not even the row.
    page->OnNetDataBack(2940, nullptr);
    page->StkDDIDict->setObject("ddilist", ns::Array::create({std::make_shared<IndexDDDetailItem>()}));
    page->OnNetDataBack(2932, nullptr);
    ASSERT_EQ(15, page->m_PKBView->rowCount());
    ASSERT_EQ(1, page->m_DDScrollV->rowCount());
    sent.clear();
    page->openStock("SH000001", 9);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(4, page->m_indexAtList);
    // Another code drops the page's and its children's queued requests and locks the children.
    page->openStock("SZ000002", 9);
    EXPECT_EQ(Types{2939}, types(sent));
    EXPECT_TRUE(page->theKLineCtrl->UpdateLock && page->theMinLineCtrl->UpdateLock && page->theCJMXCtrl->UpdateLock);
    EXPECT_EQ("＋", favouriteText(*page));
    EXPECT_EQ(9, page->m_indexAtList);
    // The tables of the index go with its static quote; the stock's come with its own replies.
    staticReply(*page, "沐溪A", 1);
    for (AidTable* t : {page->m_PKBView.get(), page->m_DDScrollV.get(), page->m_5BSView.get(), page->m_FBScrollV.get()})
        EXPECT_EQ(0, t->rowCount());
    EXPECT_EQ(4u, page->m_PKBView->DataPoolH->size());
}

TEST_F(Page, TheTitleGoesToThePagesOwnStackEntry) {
    // A page covered by another when its static quote comes renames its own entry, not the one on top.
    auto stack = std::make_shared<CenterCtrl>();
    auto page = showPage();
    page->setTheCenterCtrl(stack);
    auto above = StockDetailCtrl::create();
    pages.push_back(above);
    stack->AppCtrLib->addObject(ns::Dictionary::create({{"obj", page}, {"atitle", "股票详情"}}));
    stack->AppCtrLib->addObject(ns::Dictionary::create({{"obj", above}, {"atitle", "沐溪A"}}));
    page->openStock("SH600000", -1);
    page->ContentHiddened();
    frame->topTitle.reset();
    staticReply(*page, "示范银行", 1);
    EXPECT_EQ("示范银行 - SH600000", stack->AppCtrLib->dictionaryAtIndex(0)->stringForKey("atitle"));
    EXPECT_EQ("沐溪A", stack->AppCtrLib->dictionaryAtIndex(1)->stringForKey("atitle"));
    EXPECT_FALSE(frame->topTitle);  // the top bar belongs to the page in front
}

TEST_F(Page, EachKindOfInstrumentRefreshesItsOwnData) {
    StockDetailCtrl::STRMSID(2);  // the minute chart on screen asks for the dynamic quote itself
    struct Case {
        const char* code;
        int type;
        int edition;
        Types refresh;
        size_t tickColumns;
    } cases[] = {
        {"SH600000", 1, 0, {2970}, 3},
        {"SH000001", 0, 3, {2206, 2929, 2932}, 3},
        {"HKHSI", 0, 2, {2206}, 3},
        {"SCcu2601", 7, 1, {2970}, 5},
        {"OF000001", 3, 2, {}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto page = opened(c.code, "名称", c.type);
        EXPECT_EQ(c.edition, page->m_PEditionT);
        EXPECT_EQ(c.tickColumns, page->m_FBScrollV->DataPoolH->size());
        page->UpdateNet();
        EXPECT_EQ(c.refresh, sentBy(*page));
        sent.clear();
    }
    // The static quote of a fund is its own message.
    auto fund = showPage();
    fund->openStock("OF000002", -1);
    EXPECT_EQ(Types{2310}, types(sent));
}

TEST_F(Page, RequestsCarryWhatTheMessagesNeed) {
    auto index = opened("SH000001", "上证指数", 0);
    index->UpdateNet();
    auto gx = ofType(2929);
    ASSERT_EQ(1u, gx.size());
    // The market's two letters, order type 1, position 0, twenty members.
    EXPECT_EQ((std::vector<uint8_t>{'S', 'H', 1, 0, 0, 20, 0}), gx[0].body);
    // The breadth reply shows at once in the quote table.
    index->m_SBI->riseCount = 700;
    index->OnNetDataBack(2206, nullptr);
    ASSERT_EQ(15, index->m_PKBView->rowCount());
    EXPECT_EQ("700家|0xffff5252|R", (*index->m_PKBView->DataPoolB)[12 * 2 + 1]);
    auto dd = ofType(2932);
    ASSERT_EQ(1u, dd.size());
    EXPECT_EQ("SH", dd[0].code());
    EXPECT_EQ(0, dd[0].i16(4));   // position
    EXPECT_EQ(30, dd[0].i16(6));  // count

    sent.clear();
    auto stock = opened("SZ000002", "沐溪A", 1);
    stock->UpdateNet();
    auto ticks = ofType(2970);
    ASSERT_EQ(1u, ticks.size());
    EXPECT_EQ("SZ000002", ticks[0].code());
    EXPECT_EQ(0, ticks[0].i32(10));   // the newest ticks
    EXPECT_EQ(30, ticks[0].i16(14));  // thirty of them
    EXPECT_EQ("StockDetailReqSZ000002", ticks[0].desc->appID);
}

TEST_F(Page, BigOrdersComeAtOnceOnTheSideTabAndGrowFromWhereTheLastReplyEnded) {
    auto page = opened("SH600000", "示范银行", 1);
    page->OnGroAidTxtBtnEvent(*page->m_PKDDMView, *dynamic_cast<AidTxtBtn*>(page->m_PKDDMView->subviews()[1].get()), 1);
    EXPECT_EQ(Types{2931}, sentBy(*page));
    EXPECT_TRUE(page->m_5BSView->isHidden() == false && page->m_DDBView->isHidden() == false);
    EXPECT_TRUE(page->m_PKBView->isHidden() && page->m_FBScrollV->isHidden());
    // The reply appends its orders and moves the position on.
    auto list = page->StkDDIDict->arrayForKey("ddilist");
    for (int i = 0; i < 3; ++i) list->addObject(std::make_shared<StockDDDetailItem>());
    page->StkDDIDict->setObject("dataPos", 3);
    page->OnNetDataBack(2931, page->StkDDIDict);
    EXPECT_EQ(3, page->m_DDScrollV->rowCount());
    EXPECT_EQ(8, page->m_DDBView->rowCount());
    sent.clear();
    page->UpdateNet();
    auto next = ofType(2931);
    ASSERT_EQ(1u, next.size());
    EXPECT_EQ(3, next[0].i16(10));
    EXPECT_EQ(3u, list->count());  // kept between refreshes
}

TEST_F(Page, TheDynamicQuoteStaysLiveWhileTheMinuteChartIsOffScreen) {
    StockDetailCtrl::STRMSID(3);
    auto page = opened("SH600000", "示范银行", 1);
    page->UpdateNet();
    EXPECT_EQ((Types{2970, 2940}), sentBy(*page));
    // On the minute tab the chart asks for it, and the page does not ask twice.
    sent.clear();
    page->OnGroAidTxtBtnEvent(*page->m_TRMView, *dynamic_cast<AidTxtBtn*>(page->m_TRMView->subviews()[2].get()), 2);
    page->UpdateNet();
    EXPECT_EQ(Types{2970}, sentBy(*page));

    // Its reply rebuilds the quote table and the order book.
    page->m_SBI->newprice = 1010;
    page->m_SBI->sellPrice[0] = 1011;
    page->OnNetDataBack(2940, nullptr);
    EXPECT_EQ(8, page->m_PKBView->rowCount());
    EXPECT_EQ(10, page->m_5BSView->rowCount());
    EXPECT_EQ(1011, page->SBprices[4]);
}

TEST_F(Page, RefreshRunsOnTheTimerOnlyWhileThePageIsShown) {
    auto page = showPage();
    page->openStock("SH600000", -1);
    sent.clear();
    // Until the static quote arrives each tick asks for it again.
    advance(5);
    EXPECT_EQ(Types{2939}, sentBy(*page));
    staticReply(*page, "示范银行", 1);
    sent.clear();
    advance(1);  // the first refresh, a second after the reply
    EXPECT_EQ(Types{2970}, sentBy(*page));
    page->ContentHiddened();
    sent.clear();
    advance(10);
    EXPECT_TRUE(sentBy(*page).empty());
    EXPECT_FALSE(frame->prNeTarget.lock());
    page->ContentShowed();
    EXPECT_EQ(page, std::dynamic_pointer_cast<StockDetailCtrl>(frame->prNeTarget.lock()));
    EXPECT_EQ(std::string(StockDetailCtrl::kTopButtons), frame->rightButtons.value_or(""));
    advance(5);
    const Types after = sentBy(*page);
    EXPECT_EQ(1, std::count(after.begin(), after.end(), 2970));
}

TEST_F(Page, PreviousAndNextStepThroughTheListPageOrTheMarketTableWithoutWrapping) {
    auto page = showPage();
    auto rows = ns::Array::create();
    for (const char* code : {"SH600000", "SH600001", "SH600002"}) {
        auto s = std::make_shared<StockBasicInf>();
        s->code = code;
        rows->addObject(s);
    }
    pool->IO_NetDataCenter->IO_StockListData = ns::Dictionary::create({{"data", rows}});
    page->openStock("SH600001", 1);
    auto button = [](const char* text) {
        auto b = std::make_shared<AidImgBtn>(cg::Rect(0, 0, 10, 10), "", cg::Point(1, 1));
        b->BtnText = text;
        return b;
    };
    page->OnPRNEClick(button("$$NE").get());
    EXPECT_EQ("SH600002", page->m_SBI->code);
    EXPECT_EQ(2, page->m_indexAtList);
    sent.clear();
    page->OnPRNEClick(button("$$NE").get());  // the last row stays
    EXPECT_EQ("SH600002", page->m_SBI->code);
    EXPECT_TRUE(sent.empty());

    // Not from a list: the neighbour in the market's code table.
    auto market = std::make_shared<MarketCodeEntry>();
    market->title = "SZ";
    market->Lib = std::make_shared<const CodeTable>(CodeTable{{"000001", "南方银行", "NFYH"}, {"000002", "沐溪A", "MXA"}});
    pool->IO_NetDataCenter->IO_MktStockCodeLib = {market};
    page->openStock("SZ000002", -1);
    page->OnPRNEClick(button("$$PR").get());
    EXPECT_EQ("SZ000001", page->m_SBI->code);
    page->OnPRNEClick(button("$$PR").get());
    EXPECT_EQ("SZ000001", page->m_SBI->code);
    EXPECT_EQ(std::nullopt, page->getNextCode(std::string("SZ399999"), 1));  // not in the table
    EXPECT_EQ(std::nullopt, page->getNextCode(std::string("SH"), 1));
}

TEST_F(Page, FavouriteButtonTogglesTheCodeAndRefusesFundsAndAFullList) {
    auto page = showPage();
    page->OnKLPClick(page->m_SelfSelectBtn.get());  // nothing opened yet: "+" is not a state
    EXPECT_EQ("+", favouriteText(*page));
    page->openStock("SH600000", -1);
    page->OnKLPClick(page->m_SelfSelectBtn.get());
    EXPECT_EQ("－", favouriteText(*page));
    EXPECT_TRUE(settingsList("SelfSelectStock")->containsObject("SH600000"));
    page->OnKLPClick(page->m_SelfSelectBtn.get());
    EXPECT_EQ("＋", favouriteText(*page));
    EXPECT_FALSE(settingsList("SelfSelectStock")->containsObject("SH600000"));

    auto list = settingsList("SelfSelectStock");
    while (list->count() < 100) list->addObject("SZ" + std::to_string(300000 + list->count()));
    page->OnKLPClick(page->m_SelfSelectBtn.get());
    EXPECT_EQ("＋", favouriteText(*page));
    EXPECT_EQ(100u, list->count());

    page->openStock("OF000001", -1);
    list->removeLastObject();
    page->OnKLPClick(page->m_SelfSelectBtn.get());
    EXPECT_EQ("＋", favouriteText(*page));
    EXPECT_FALSE(list->containsObject("OF000001"));
}

TEST_F(Page, TopBarButtonsOpenTheProfilePageRefreshAndSearch) {
    StockDetailCtrl::setProfileHost("http://f10.test");
    auto page = opened("SCcu2601", "沪铜2601", 7);
    auto group = std::make_shared<HGroupTxtBtn>(cg::Point(0, 0), std::string(StockDetailCtrl::kTopButtons), 40);
    group->SelectID = 0;
    page->OnTRBtnClick(group.get());
    EXPECT_EQ("CreateWebView|F10Create|StockF10|沪铜2601(F10)|http://f10.test/market/ipadf10/stkcd/SCcu2601/ed/001/pf/3",
              frame->calls.back());
    group->SelectID = 2;
    page->OnTRBtnClick(group.get());
    EXPECT_EQ("PopWinCreate:102", frame->calls.back());
    group->SelectID = 1;  // one refresh a second later
    page->OnTRBtnClick(group.get());
    advance(0.9);
    EXPECT_TRUE(sentBy(*page).empty());
    advance(0.2);
    EXPECT_EQ(Types{2970}, sentBy(*page));
    StockDetailCtrl::setProfileHost("http://f10.qel.local");
}

TEST_F(Page, LayoutKeepsTheTabRowAtTheRightEdgeInBothOrientations) {
    for (cg::Rect area : {cg::Rect(0, 50, 768, 854), cg::Rect(0, 50, 1024, 598)}) {
        auto page = showPage(area);
        const cg::Rect tabs = page->m_TRMView->frame();
        EXPECT_EQ(272, tabs.width());
        EXPECT_EQ(area.width(), tabs.maxX());
        EXPECT_EQ(cg::Rect(0, 0, area.width(), 54), page->m_TitleView->frame());
        EXPECT_EQ(cg::Rect(area.width() - 210, 54, 210, area.height() - 54), page->m_PropertyView->frame());
        EXPECT_EQ(cg::Rect(0, 54, area.width() - 210, area.height() - 54), page->m_MainView->frame());
        // Each child page fills the main area inside its margin.
        EXPECT_EQ(cg::Rect(6, 6, area.width() - 210 - 12, area.height() - 54 - 12),
                  page->theKLineCtrl->view()->frame());
        // Hiding the side panel widens the main area over it; the arrow turns.
        EXPECT_TRUE(page->OpenMenu(true));
        EXPECT_FALSE(page->OpenMenu(true));  // not while the slide runs
        advance(0.4);
        EXPECT_EQ(area.width(), page->m_MainView->frame().width());
        EXPECT_EQ("←", *dynamic_cast<AidTxtBtn*>(page->m_TRMView->subviews()[4].get())->ShowTitle);
        EXPECT_TRUE(page->OpenMenu(true));
        advance(0.4);
        EXPECT_EQ("→", *dynamic_cast<AidTxtBtn*>(page->m_TRMView->subviews()[4].get())->ShowTitle);
        EXPECT_EQ(area.width() - 210, page->m_MainView->frame().width());
    }
}

TEST_F(Page, SidePanelStacksTheAreasOfEachKind) {
    auto page = showPage();
    const double panel = page->m_PropertyView->frame().height();  // 800
    // Before the first static quote: one order-book level, then the side tabs.
    EXPECT_EQ(cg::Rect(6, 6, 198, 50), page->m_5BSView->frame());
    EXPECT_EQ(6 + 50 + 5, page->m_PKDDMView->frame().minY());

    page->openStock("SH600000", -1);
    staticReply(*page, "示范银行", 1);
    EXPECT_EQ(210, page->m_5BSView->frame().height());
    EXPECT_EQ(6 + 215 + 31, page->m_PKBView->frame().minY());
    EXPECT_EQ(170, page->m_PKBView->frame().height());
    const double fbTop = 6 + 215 + 31 + 175;
    EXPECT_EQ(fbTop, page->m_FBScrollV->frame().minY());
    EXPECT_EQ(panel - 12 - (fbTop - 6), page->m_FBScrollV->frame().height());

    // An index of "SH": the quote table, then the contribution and big-order lists sharing the rest.
    page->openStock("SH000001", -1);
    staticReply(*page, "上证指数", 0);
    EXPECT_TRUE(page->m_5BSView->isHidden() && page->m_PKDDMView->isHidden() && page->m_DDBView->isHidden());
    EXPECT_EQ(cg::Rect(6, 6, 198, 15 * 20 + 10), page->m_PKBView->frame());
    const double running = 315;
    EXPECT_EQ(6 + running, page->m_FBScrollV->frame().minY());
    EXPECT_EQ(std::trunc((panel - running) / 2) - 5, page->m_FBScrollV->frame().height());
    EXPECT_FALSE(page->m_DDScrollV->isHidden());
    EXPECT_EQ(panel - 12 - page->m_DDScrollV->frame().minY() + 6, page->m_DDScrollV->frame().height());
}

TEST_F(Page, SwipesMoveToTheNeighbouringTabAndWrap) {
    StockDetailCtrl::STRMSID(3);
    auto page = showPage();
    page->OnMCE(page->theKLineCtrl.get(), 80);  // finger to the left: forward
    EXPECT_EQ(0, *StockDetailCtrl::GTRMSID());
    EXPECT_FALSE(page->theNewsCtrl->view()->isHidden());
    EXPECT_FALSE(page->theKLineCtrl->view()->isHidden());  // sliding out
    advance(0.4);
    EXPECT_TRUE(page->theKLineCtrl->view()->isHidden());
    EXPECT_TRUE(page->theNewsCtrl->view()->transform().isIdentity());
    EXPECT_TRUE(dynamic_cast<AidTxtBtn*>(page->m_TRMView->subviews()[0].get())->IsSelected);
    page->OnMCE(page->theNewsCtrl.get(), -80);
    EXPECT_EQ(3, *StockDetailCtrl::GTRMSID());
    advance(0.4);
    EXPECT_FALSE(page->theKLineCtrl->view()->isHidden());
    EXPECT_TRUE(page->theNewsCtrl->view()->isHidden());
    // The tab is shared: the next page starts on it.
    auto other = showPage();
    EXPECT_FALSE(other->theKLineCtrl->view()->isHidden());
    EXPECT_TRUE(other->theMinLineCtrl->view()->isHidden());
}

// The figures of the quote tables from reply bytes written out from the messages' layouts, in the units the
// fields carry: volume and capital in lots, amounts and market values in units of 10,000.
TEST_F(Page, QuoteTablesShowTheRepliesFiguresInTheirUnits) {
    auto page = showPage();
    page->openStock("SH600000", -1);
    auto params = ns::Dictionary::create({{"basicInf", page->m_SBI}});
    NetDataCenter& ndc = *pool->IO_NetDataCenter;
    using Parser = void (NetDataCenter::*)(const ns::Data&, const ns::Ref<ns::Dictionary>&);
    auto reply = [&](uint16_t type, Parser parse, const Frame& body) {
        (ndc.*parse)(body.frame(type), params);
        page->OnNetDataBack(type, params);
    };
    // Static quote: name, type 1, 2 decimals, 100 shares a lot, close 10.00, limits, then circulating and
    // total capital: 11,960,000 and 17,940,000 lots.
    reply(2939, &NetDataCenter::ParseStkBaseInfo,
          Frame().str("SH600000").str("示范银行").u8(1).u8(2).i16(100).i32(1000).i32(1100).i32(900).i32(11960000).i32(17940000));
    // Dynamic quote without futures fields: last 10.12, open 10.03, high 10.20, low 9.98, 51,400 lots,
    // 5,180 x 10,000 traded, 20,000 lots at the bid, 120 the last trade, average 10.08, volume ratio 1.50,
    // no order book.
    reply(2940, &NetDataCenter::ParseDynamicInfo,
          Frame().u8(0).i32(1012).i32(1003).i32(1020).i32(998).i32(51400).i32(5180).i32(20000).i32(120).i32(1008)
              .i16(150).i16(0));
    const AidTable& table = *page->m_PKBView;
    EXPECT_EQ("10.12", valueBeside(table, "最新"));
    EXPECT_EQ("0.12", valueBeside(table, "涨跌"));
    EXPECT_EQ("1.20%", valueBeside(table, "涨幅"));
    // 51,400 of 11,960,000 lots: 0.4298 %.
    EXPECT_EQ("0.43%", valueBeside(table, "换手"));
    EXPECT_EQ("5.14万", valueBeside(table, "总手"));
    EXPECT_EQ("5180万", valueBeside(table, "总额"));
    EXPECT_EQ("3.14万", valueBeside(table, "外盘"));

    // An index's market values: 775,512,345 and 1,163,268,518 x 10,000, that is 77,551 and 116,326 x 10^8.
    page->openStock("SH000001", -1);
    reply(2939, &NetDataCenter::ParseStkBaseInfo,
          Frame().str("SH000001").str("上证指数").u8(0).u8(2).i16(1).i32(330012).i32(0).i32(0).i32(0).i32(0));
    reply(2206, &NetDataCenter::ParseRiseFallCount,
          Frame().i16(900).i16(100).i16(700).i32(1650).i32(1702).i32(775512345).i32(1163268518));
    EXPECT_EQ("116326亿", valueBeside(table, "总市值"));
    EXPECT_EQ("77551亿", valueBeside(table, "流通市值"));
    EXPECT_EQ("900家", valueBeside(table, "上涨家数"));
}

// A futures contract shows its ticks whatever side tab a stock shown before left selected: its panel has
// no side tabs to choose with.
TEST_F(Page, FuturesAskForTicksAfterAStocksBigOrders) {
    auto page = opened("SH600000", "示范银行", 1);
    page->OnGroAidTxtBtnEvent(*page->m_PKDDMView, *dynamic_cast<AidTxtBtn*>(page->m_PKDDMView->subviews()[1].get()), 1);
    EXPECT_EQ(Types{2931}, sentBy(*page));
    page->openStock("SCcu2601", -1);
    staticReply(*page, "沪铜2601", 7);
    EXPECT_TRUE(page->m_PKDDMView->isHidden());
    EXPECT_FALSE(page->m_FBScrollV->isHidden());
    sent.clear();
    page->UpdateNet();
    EXPECT_EQ(Types{2970}, sentBy(*page));
    // Back on a stock, its big orders again, as its side tab still says.
    page->openStock("SH600004", -1);
    staticReply(*page, "皓川航空", 1);
    EXPECT_FALSE(page->m_PKDDMView->isHidden());
    sent.clear();
    page->UpdateNet();
    EXPECT_EQ(Types{2931}, sentBy(*page));
}

// The title bar shows the name of an instrument that gets no dynamic quote (an open-end fund) as soon as
// its static quote comes: the name's yellow appears in the name box.
TEST_F(Page, AFundsTitleShowsItsNameWithoutADynamicQuote) {
    auto page = showPage();
    page->openStock("OF000001", -1);
    const cg::Rect box = page->m_TitleView->convertRectTo(cg::Rect(35, 0, 116, (54 - 2) * 0.6), nullptr);
    auto yellowIn = [&](const cg::ImageRef& img) {
        int n = 0;
        for (int y = int(box.minY()); y < int(box.maxY()); ++y)
            for (int x = int(box.minX()); x < int(box.maxX()); ++x) {
                const cg::Color c = img->pixel(x, y);
                n += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) < 140;
            }
        return n;
    };
    EXPECT_EQ(0, yellowIn(render()));
    staticReply(*page, "霁衡成长", 3);
    advance(1);  // the busy veil fades out
    EXPECT_GT(yellowIn(render()), 20);
}

}  // namespace
