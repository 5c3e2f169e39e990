// The small detail window of the quote lists: its height from its width and its two charts' halves, opening
// an instrument, closing and reopening on the same row, and double taps reported to the list.
#include <gtest/gtest.h>

#include "chart/KLineCtrl.h"
#include "chart/MinLineCtrl.h"
#include "detail/SmallStockDetailCtrl.h"
#include "detail_fixture.h"

namespace {

using namespace detailtest;
using Types = std::vector<uint16_t>;

class ListSide : public ns::Object, public SmallStockDetailDelegate {
public:
    void EvtDblClick(SmallStockDetailCtrl&, int tab) override { tabs.push_back(tab); }
    std::vector<int> tabs;
};

class SmallWindow : public DetailTest {
protected:
    void SetUp() override {
        DetailTest::SetUp();
        list = std::make_shared<ListSide>();
        small = SmallStockDetailCtrl::create();
        small->setTheDelegate(list);
        window->addSubview(small->viewRef());
        small->SetHorOrVer(cg::Rect(0, 300, 768, SmallStockDetailCtrl::heightForWidth(768)));
    }
    void TearDown() override {
        small->killObject();
        DetailTest::TearDown();
    }
    // The static quote arrives for the window (as the 2939 parser leaves it).
    void staticArrives(const std::string& name) {
        small->m_SBI->name = name;
        small->m_SBI->type = 1;
        small->m_SBI->decimal = 2;
        small->m_SBI->closeprice = 1000;
        small->OnNetDataBack(2939, small->m_reqParams);
    }
    ns::Ref<ListSide> list;
    ns::Ref<SmallStockDetailCtrl> small;
};

TEST_F(SmallWindow, HeightFollowsTheWidthAndTheChartsTakeTheHalves) {
    const std::pair<double, double> table[] = {{768, 289}, {700, 259}, {661, 242}, {400, 242}, {933, 360}, {1024, 360}};
    for (auto [width, height] : table) EXPECT_EQ(height, SmallStockDetailCtrl::heightForWidth(width)) << width;
    EXPECT_EQ(cg::Rect(0, 300, 768, 289), small->view()->frame());
    EXPECT_EQ(cg::Rect(5, 5, 374, 279), small->theMinLineCtrl->view()->frame());
    EXPECT_EQ(cg::Rect(389, 5, 374, 279), small->theKLineCtrl->view()->frame());
    // The window keeps its x; the rectangle's height does not count.
    small->view()->setFrame(cg::Rect(40, 0, 10, 10));
    small->SetHorOrVer(cg::Rect(0, 120, 933, 1));
    EXPECT_EQ(cg::Rect(40, 120, 933, 360), small->view()->frame());
}

TEST_F(SmallWindow, OpeningAsksForTheStaticQuoteAndHandsItToBothCharts) {
    small->setOpenStatus(true);
    small->openStock("SH600000");
    ASSERT_EQ(Types{2939}, types(sent));
    EXPECT_TRUE(through(sent[0], small->m_quote));
    sent.clear();
    staticArrives("示范银行");
    EXPECT_EQ(small->m_SBI, small->theMinLineCtrl->m_basicInf);
    EXPECT_EQ(small->m_SBI, small->theKLineCtrl->m_basicInf);
    EXPECT_EQ((Types{2944, 2940, 2942}), types(sent));
    // The dynamic quote the minute chart asks for goes out through the window's requester.
    EXPECT_TRUE(through(ofType(2940)[0], small->m_quote));

    sent.clear();
    small->openStock("OF000001");
    EXPECT_EQ(Types{2310}, types(sent));
    EXPECT_TRUE(small->theMinLineCtrl->UpdateLock && small->theKLineCtrl->UpdateLock);
}

TEST_F(SmallWindow, ReopeningOnTheSameRowRefreshesTheChartsAgain) {
    small->setOpenStatus(true);
    small->openStock("SH600000");
    staticArrives("示范银行");
    small->setOpenStatus(false);
    small->ContentHiddened();
    EXPECT_TRUE(small->theMinLineCtrl->UpdateLock && small->theKLineCtrl->UpdateLock);
    sent.clear();
    advance(5);  // closed: the charts' timers send nothing
    EXPECT_TRUE(sent.empty());

    small->setOpenStatus(true);
    small->openStock("SH600000");
    EXPECT_FALSE(small->theMinLineCtrl->UpdateLock || small->theKLineCtrl->UpdateLock);
    EXPECT_EQ((Types{2944, 2940, 2942}), types(sent));
    EXPECT_NE(Types{2939}, types(sent));  // the static quote is known
    sent.clear();
    advance(5);  // and their timers refresh again
    EXPECT_FALSE(ofType(2942).empty());

    // A row reopened before its static quote came asks for it again.
    small->openStock("SZ000002");
    small->ContentHiddened();
    sent.clear();
    small->openStock("SZ000002");
    EXPECT_EQ(Types{2939}, types(sent));
}

TEST_F(SmallWindow, DoubleTapsTellTheListWhichTabToOpen) {
    small->theMinLineCtrl->handleDblTapFrom_(nullptr);
    small->theKLineCtrl->handleDblTapFrom_(nullptr);
    small->EvtDblClick(nullptr, nullptr);
    EXPECT_EQ((std::vector<int>{2, 3, -1}), list->tabs);
    // Swipes on the charts go nowhere.
    EXPECT_FALSE(dynamic_cast<OnMCETarget*>(small.get()));
}

}  // namespace
