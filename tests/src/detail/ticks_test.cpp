// The tick list: loading a day 30 ticks at a time (newest first, then backwards), refreshing once
// loaded, days without ticks and pages that bring nothing, the column layout, drawing, and the drags.
// Replies are frames written from the tick message's layout and go through the client's own parser.
#include <gtest/gtest.h>

#include "chart/ChartDelegate.h"
#include "detail/CJMXCtrl.h"
#include "detail_fixture.h"
#include "quote/QuoteItems.h"

namespace {

using namespace detailtest;

class Swipes : public ns::Object, public OnMCETarget {
public:
    void OnMCE(ns::Object*, int dx) override { seen.push_back(dx); }
    std::vector<int> seen;
};

class Ticks : public DetailTest {
protected:
    void SetUp() override {
        DetailTest::SetUp();
        list = CJMXCtrl::create();
        owner = std::make_shared<Swipes>();
        list->setTheDelegate(owner);
        window->addSubview(list->viewRef());
        // Two columns of ten rows: one screen holds 20 ticks.
        list->SetHorOrVer(cg::Rect(0, 20, 12 + 2 * 230, 12 + 10 * 22));
        stock = std::make_shared<StockBasicInf>();
        stock->code = "SH600000";
        stock->decimal = 2;
        stock->type = 1;
        stock->closeprice = 1000;
    }
    void TearDown() override {
        list->killObject();
        DetailTest::TearDown();
    }
    // The day's ticks 1..n, a second apart from 09:30:00.
    void setDay(int n) { day = n; }
    // Answers the tick requests sent so far as the server does: LastPos 0 the newest |count|, a positive count
    // from LastPos on, a negative one the |count| ending at LastPos (1-based positions).
    void serve(bool emptyOlderPages = false) {
        for (int guard = 0; guard < 100 && !sent.empty(); ++guard) {
            Sent s = sent.front();
            sent.erase(sent.begin());
            ASSERT_EQ(2970, s.type);
            const int last = s.i32(10), count = s.i16(14), want = std::abs(count);
            int first = 1, n = 0;
            if (last <= 0) {
                first = std::max(1, day - want + 1), n = std::min(day, want);
            } else if (count >= 0) {
                first = last, n = std::clamp(day - last + 1, 0, want);
            } else {
                const int end = std::min(last, day);
                first = std::max(1, end - want + 1), n = std::max(0, end - first + 1);
            }
            if (emptyOlderPages && count < 0) n = 0;
            asked.push_back({last, count});
            Frame f;
            f.u8(0).i32(first).i16(n);
            for (int p = first; p < first + n; ++p) {
                const int sec = p - 1;
                f.i32(93000 + sec / 60 * 100 + sec % 60).i32(int64_t(1000 + p % 7) | (p % 2 ? 0x80000000LL : 0)).i32(100);
            }
            pool->IO_NetDataCenter->ParseStkStrikeDetail(f.frame(2970), s.desc->reqParams);
            list->OnNetDataBack(2970, s.desc->reqParams);
        }
    }
    int held() const { return int(list->m_StkPKIDict->arrayForKey("strikelist")->count()); }

    ns::Ref<CJMXCtrl> list;
    ns::Ref<Swipes> owner;
    ns::Ref<StockBasicInf> stock;
    int day = 0;
    std::vector<std::pair<int, int>> asked;  // LastPos and count of each request answered
};

TEST_F(Ticks, ADayLoadsNewestFirstThenBackwardsAndRefreshesForward) {
    setDay(95);
    list->ChangeStock(stock);
    EXPECT_TRUE(list->UpdateLock);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("CJMXReqSH600000", sent[0].desc->appID);
    serve();
    // 95 ticks are fetched backwards in pages of 30: positions 66-95 first, then 36-65, 6-35 and 1-5.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 30}, {65, -30}, {35, -30}, {5, -30}}), asked);
    EXPECT_EQ(95, held());
    EXPECT_EQ(95, list->m_tmpAllCount);
    EXPECT_FALSE(list->UpdateLock);
    EXPECT_EQ(75, list->m_IndexRow);  // the newest screen
    EXPECT_EQ(95u, list->m_DataForDisplay.size());

    // Scrolled back, a refresh with new ticks keeps the window where it is.
    list->panOnList(ui::GestureState::Began, {100, 100});
    list->panOnList(ui::GestureState::Changed, {100, 100 + 5 * 22});
    EXPECT_EQ(70, list->m_IndexRow);
    asked.clear();
    setDay(97);
    advance(5);  // the refresh period of the settings
    serve();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ((std::pair<int, int>{96, 30}), asked[0]);
    EXPECT_EQ(97, held());
    EXPECT_EQ(70, list->m_IndexRow);
    EXPECT_EQ(97u, list->m_DataForDisplay.size());
}

TEST_F(Ticks, TheFirstScreenShowsWhileOlderTicksStillLoad) {
    setDay(95);
    list->ChangeStock(stock);
    // Only the first reply: a screen is full, so it shows, and the older page is asked for.
    Sent first = sent.front();
    sent.clear();
    Frame f;
    f.u8(0).i32(66).i16(30);
    for (int p = 66; p <= 95; ++p) f.i32(100000 + p).i32(1000).i32(10);
    pool->IO_NetDataCenter->ParseStkStrikeDetail(f.frame(2970), first.desc->reqParams);
    list->OnNetDataBack(2970, first.desc->reqParams);
    EXPECT_TRUE(list->m_loaddraw);
    EXPECT_EQ(10, list->m_IndexRow);
    EXPECT_EQ(30u, list->m_DataForDisplay.size());
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(65, sent[0].i32(10));
    EXPECT_EQ(-30, sent[0].i16(14));
    EXPECT_TRUE(list->UpdateLock);  // no refresh while the day loads
}

TEST_F(Ticks, ShortDaysCompleteAtOnceAndRefreshesStartFromTheirFirstTick) {
    struct Case {
        int day;
        int indexRow;
    } cases[] = {{30, 10}, {10, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        asked.clear();
        setDay(c.day);
        list->ChangeStock(stock);
        serve();
        EXPECT_EQ(1u, asked.size());  // no older page asked for
        EXPECT_EQ(2, list->m_Inited);
        EXPECT_FALSE(list->UpdateLock);
        EXPECT_EQ(30, list->m_StkPKIDict->intForKey("reqcount"));
        EXPECT_EQ(c.indexRow, list->m_IndexRow);
        // A vertical drag cannot move a list shorter than a screen.
        list->panOnList(ui::GestureState::Began, {100, 200});
        list->panOnList(ui::GestureState::Changed, {100, 200 - 3 * 22});
        EXPECT_EQ(c.day <= 20 ? 0 : c.indexRow, list->m_IndexRow);
    }
    // The day without a trade: the first ticks come with the next refresh.
    asked.clear();
    setDay(3);
    list->UpdateNet();
    serve();
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ((std::pair<int, int>{1, 30}), asked[0]);
    EXPECT_EQ(3, held());
}

TEST_F(Ticks, AnOlderPageThatBringsNothingEndsTheLoad) {
    setDay(95);
    list->ChangeStock(stock);
    serve(/*emptyOlderPages=*/true);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 30}, {65, -30}}), asked);
    EXPECT_EQ(2, list->m_Inited);
    EXPECT_FALSE(list->UpdateLock);
    EXPECT_EQ(30, list->m_StkPKIDict->intForKey("reqcount"));
    EXPECT_EQ(30u, list->m_DataForDisplay.size());
}

TEST_F(Ticks, ColumnsAndRowsShareTheSparePoints) {
    list->SetHorOrVer(cg::Rect(0, 20, 12 + 700, 12 + 100));
    EXPECT_EQ(cg::Size(3, 4), list->m_ItemViewCount);
    EXPECT_EQ(cg::Size(233, 25), list->m_ItemViewSize);
    EXPECT_EQ(cg::Size(1, 0), list->m_ItemViewMod);
    EXPECT_EQ(12, list->m_OneScreenCount);
    // Too narrow or too low for one cell: no cells, and nothing divides by zero.
    for (cg::Rect r : {cg::Rect(0, 20, 200, 400), cg::Rect(0, 20, 700, 30), cg::Rect(0, 20, 5, 5)}) {
        list->SetHorOrVer(r);
        EXPECT_EQ(0, list->m_OneScreenCount);
        render();
    }
}

TEST_F(Ticks, DragsScrollByWholeRowsOrReportOneSwipe) {
    setDay(95);
    list->ChangeStock(stock);
    serve();
    ASSERT_EQ(75, list->m_IndexRow);
    // Shorter than a row: nothing.
    list->panOnList(ui::GestureState::Began, {100, 100});
    list->panOnList(ui::GestureState::Changed, {100, 100 + 21});
    EXPECT_EQ(75, list->m_IndexRow);
    // Down by three rows shows older ticks; a sideways move in the same drag is no swipe.
    list->panOnList(ui::GestureState::Changed, {100, 100 + 3 * 22 + 5});
    EXPECT_EQ(72, list->m_IndexRow);
    list->panOnList(ui::GestureState::Changed, {-100, 100 + 3 * 22});
    EXPECT_TRUE(owner->seen.empty());
    // Up beyond the newest screen stops there.
    list->panOnList(ui::GestureState::Began, {100, 100});
    list->panOnList(ui::GestureState::Changed, {100, 100 - 20 * 22});
    EXPECT_EQ(75, list->m_IndexRow);
    // Sideways by more than 50 points: one swipe, positive for a move to the left.
    list->panOnList(ui::GestureState::Began, {300, 100});
    list->panOnList(ui::GestureState::Changed, {240, 104});
    list->panOnList(ui::GestureState::Changed, {100, 104});
    EXPECT_EQ(std::vector<int>{60}, owner->seen);
}

TEST_F(Ticks, FuturesRowsCarryTheOpenInterestChangeAndKind) {
    stock->type = 7;
    list->ChangeStock(stock);
    sent.clear();
    auto ticks = ns::Array::create();
    for (int kind : {0, 5}) {
        auto t = std::make_shared<StkStrikeDetailItem>();
        t->time = 93105, t->dealPrice = 1012, t->dealVol = 8, t->incVol = -3, t->dealType = int8_t(kind);
        t->isOuterPan = kind != 0;
        ticks->addObject(t);
    }
    list->m_StkPKIDict->setObject("strikelist", ticks);
    std::vector<std::vector<std::string>> rows;
    list->CreateFBLShowArr(rows);
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ((std::vector<std::string>{"09:31:05|0xffc0c0c0|1|60", "10.12|0xffff5252|1|53", "8|0xff52ff52|1|41",
                                        "-3|0x66ffffff|1|41", "--|0xfffee772|1|35"}),
              rows[0]);
    EXPECT_EQ("双开|0xfffee772|1|35", rows[1][4]);
}

}  // namespace
