// The order page chart: which static quote it asks for, when it hands the record to the minute chart,
// how it follows its frame, and what hiding does; and where the order page puts it.
#include <string>
#include <vector>

#include "chart/MinLineCtrl.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/RequestDescriptor.h"
#include "toolkit/global.h"
#include "orders/WTKLinePopoverController.h"
#include "orders/WTTradeViewController.h"
#include "../trade_kit/tw_fixture.h"

namespace {

// Each test gets a fresh pool, chart and request log, and the tests play the server themselves by
// calling OnNetDataBack with the parameters of a captured request.
class OrderChart : public twtest::TwTest {
protected:
    ns::Ref<DataPool> pool;
    std::vector<ns::Ref<RequestDescriptor>> sent;
    // Built with the fixture, so it exists before SetUp installs this test's pool as the global
    // one.
    ns::Ref<WTKLinePopoverController> chart = WTKLinePopoverController::create();

    void SetUp() override {
        TwTest::SetUp();
        pool = DataPool::create();
        pool->IO_NetDataCenter->roleOverride = 2;  // as on a pool server
        // Requests end up in `sent`, in the order they were made.
        pool->IO_NetDataCenter->requestSink = [this](const ns::Ref<RequestDescriptor>& d) { sent.push_back(d); };
        Global::Instance()->IO_AppDPool = pool;
        rootView()->addSubview(chart->viewRef());
        chart->resetFrame(cg::Rect(0, 400, 768, 500));
    }
    void TearDown() override {
        // Taken down in the reverse of SetUp: the chart first, then the global's state and the
        // pool it used.
        chart.reset();
        Global::Instance(true);
        pool.reset();
        TwTest::TearDown();
    }
    // The static quotes asked for (the minute chart asks for its own messages besides).
    std::vector<int> types() const {
        std::vector<int> out;
        // Order and repeats are kept, so a second request for the same code shows up as a second
        // entry.
        for (auto& d : sent)
            if (d->reqType == 2939 || d->reqType == 2310) out.push_back(d->reqType);
        return out;
    }
};

TEST_F(OrderChart, AsksForTheStaticQuoteOnceAndThenShowsTheChart) {
    chart->openStock(std::string("SH600000"));
    chart->openStock(std::string("SH600000"));
    chart->openStock(std::nullopt);
    // Neither the repeated code nor the missing one adds a request.
    ASSERT_EQ(types(), std::vector<int>{2939});
    // The request carries the chart's own record, not a copy, so both names lead to one object.
    EXPECT_EQ(sent[0]->reqParams->objectForKey("basicInf").objectAs<StockBasicInf>(), chart->m_SBI);
    EXPECT_TRUE(chart->theMinLineCtrl->UpdateLock);

    // The parameters are the right ones here; the message number alone makes the chart ignore the
    // reply.
    chart->OnNetDataBack(2940, sent[0]->reqParams);  // another message: the chart stays empty
    EXPECT_EQ(chart->theMinLineCtrl->m_basicInf, nullptr);
    chart->OnNetDataBack(2939, sent[0]->reqParams);
    EXPECT_EQ(chart->theMinLineCtrl->m_basicInf, chart->m_SBI);
    EXPECT_FALSE(chart->theMinLineCtrl->UpdateLock);

    // The OF prefix selects the other static quote, 2310 in place of 2939.
    chart->openStock(std::string("OF110011"));
    EXPECT_EQ(types().back(), 2310);
    EXPECT_EQ(chart->m_SBI->code, "OF110011");
}

TEST_F(OrderChart, FollowsItsFrameAndStartsAgainAfterHiding) {
    chart->resetFrame(cg::Rect(0, 300, 600, 400));
    // The chart's view fills its parent, so the origin (0, 300) becomes (0, 0) while the size 600
    // by 400 carries over.
    EXPECT_EQ(chart->theMinLineCtrl->view()->frame(), cg::Rect(0, 0, 600, 400));
    EXPECT_DOUBLE_EQ(chart->theMinLineCtrl->m_MainBox.width(), 600);

    chart->openStock(std::string("SZ000001"));
    // Answered before the hiding, so the second request below cannot come from a first one still
    // waiting.
    chart->OnNetDataBack(2939, sent.back()->reqParams);
    chart->viewWillDisappear(false);
    EXPECT_EQ(chart->theMinLineCtrl->view()->superview(), chart->view());
    chart->openStock(std::string("SZ000001"));  // shown again: the same code is asked for anew
    // Had hiding kept the code, the second opening would be dropped as a repeat and the list would
    // be one 2939.
    EXPECT_EQ(types(), (std::vector<int>{2939, 2939}));
}

TEST_F(OrderChart, OrderPagePlacesItByOrientation) {
    auto page = std::make_shared<WTTradeViewController>();
    page->view()->setFrame(rootView()->bounds());
    rootView()->addSubview(page->viewRef());
    const double H = rootView()->bounds().height();
    // The chart reaches down to the bottom edge: with a root 1000 high it would be 553 high.
    EXPECT_TRUE(twtest::rectNear(page->kLineViewCtrl->view()->frame(), cg::Rect(0, 447, 768, H - 447)));
    page->setKLineStock("SH600000");
    EXPECT_EQ(page->kLineViewCtrl->m_SBI->code, "SH600000");
    window->setOrientation(ui::OrientationLandscapeRight, 0);
    // The page is a plain subview here, so the test resizes it and reports the rotation itself.
    page->view()->setFrame(rootView()->bounds());
    page->didRotateFromInterfaceOrientation(ui::OrientationPortrait);
    // Read again because the rotation changes the root's bounds; the top edge moves from 447 to
    // 280 and the width stays 768.
    const double H2 = rootView()->bounds().height();
    EXPECT_TRUE(twtest::rectNear(page->kLineViewCtrl->view()->frame(), cg::Rect(0, 280, 768, H2 - 280)));
    page->viewWillDisappear(false);
    // The page passes its own disappearing on to the chart, which forgets the code.
    EXPECT_TRUE(page->kLineViewCtrl->m_SBI->code.empty());
}

}  // namespace
