// The quote list's model: what each kind of list asks for (request bytes as the protocol gives them), paging and
// its limits, the device's lists fetched whole and sorted here, the frozen codes while the small window is
// open, and the refresh timer.
#include <set>

#include "lists_fixture.h"

using namespace liststest;

namespace {

class ListModel : public ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        offline();
    }
};

// The records of `n` codes from `from` as a device list's reply brings them: newest (highest) first.
std::vector<Rec> newestFirst(int from, int n) {
    auto r = records(from, n);
    return std::vector<Rec>(r.rbegin(), r.rend());
}

}  // namespace

TEST_F(ListModel, EachKindChoosesItsHeadTypeAndSortColumn) {
    struct Case {
        int kind, market;
        const char* head;
        int order;
    } cases[] = {{0, 102, "CMDA", 1}, {0, 105, "CMDH", 1}, {1, 7, "CMDB", 1}, {2, 2300, "CMDD", 0},
                 {2, 2301, "CMDE", 0}, {3, 107, "CMDC", 0}};
    for (const auto& c : cases) {
        auto list = HQListCtrl::create();
        list->ChangeCMDType(c.kind, c.market, "标题");
        EXPECT_EQ(c.head, list->TableHeadType) << c.kind << ":" << c.market;
        EXPECT_EQ(c.order, list->OrderID) << c.kind << ":" << c.market;
        EXPECT_EQ("标题", list->ShowAppTitle);
        list->killObject();
    }
    auto list = HQListCtrl::create();
    list->LuckHeadType = true;
    list->TableHeadType = "CMDG";
    list->ChangeCMDType(0, 105, "决策");
    EXPECT_EQ("CMDG", list->TableHeadType);  // the host fixed it
    // The same kind and market again keep the edit mode and the order; a negative one changes nothing.
    list->IsEditModel = true;
    list->OrderID = 4;
    list->ChangeCMDType(0, 105, "决策");
    list->ChangeCMDType(-1, 3, "决策");
    EXPECT_TRUE(list->IsEditModel);
    EXPECT_EQ(4, list->OrderID);
    EXPECT_EQ(105, list->MarketTye);
    list->killObject();
}

TEST_F(ListModel, EachKindAsksForItsPage) {
    struct Case {
        int kind, market;
        uint16_t type;
        ns::Data body;
    } cases[] = {
        {0, 102, 2955, sim::BodyWriter().u16(102).u16(511).u8(1).u8(0).u16(0).u16(26).take()},
        // The futures list writes the direction before the column.
        {1, 7, 2938, sim::BodyWriter().u16(7).u8(0).u8(1).u16(0).u16(26).take()},
        {2, 2301, 2301, sim::BodyWriter().u8(0).u8(0).u16(0).u16(26).take()},
    };
    for (const auto& c : cases) {
        sent.clear();
        auto list = openList(c.kind, c.market);
        ASSERT_EQ(1u, sent.size()) << c.kind;
        EXPECT_EQ(c.type, sent[0].type);
        EXPECT_EQ(c.body, sent[0].body) << c.kind;
        EXPECT_EQ("hqlist", sent[0].desc->appID);
    }
    // A host opened with a fixed head type passes its request model on.
    sent.clear();
    auto list = HQListCtrl::create();
    list->theLoadingCtrl = frame->busy;
    list->ReqModel = 4095;
    list->ChangeCMDType(0, 105, "决策");
    frame->stack->AddViewCtrl(list, "HQLCA", nullptr, "decision", true);
    ASSERT_EQ(1u, sentOfType(2955).size());
    EXPECT_EQ(4095, sentOfType(2955)[0].u16(2));
}

TEST_F(ListModel, PagesMoveWithinTheList) {
    auto list = openList(0, 102);
    struct Case {
        int all, at;
        bool absolute;
        int pos;
        bool moved;
        int to;
    } cases[] = {
        {52, 0, false, 2, true, 26},    // the last page of 52 rows starts at 26
        {52, 26, false, 1, false, 26},  // and there is none after it
        {53, 0, false, 2, true, 52},
        {53, 52, false, 2, false, 52},  // already on the last page
        {53, 0, false, -2, false, 0},   // already on the first
        {53, 26, false, -1, true, 0},
        {53, 0, false, -1, false, 0},   // before the first
        {20, 0, false, 1, true, 26},    // a one-page list does not limit forward moves
        {0, 0, false, 1, true, 26},
        {53, 0, false, 3, false, 0},    // no such move
        {53, 0, true, 52, true, 52},
        {53, 0, true, 78, false, 0},
    };
    for (const auto& c : cases) {
        list->AllRecord = c.all;
        list->RecordPos = c.at;
        sent.clear();
        EXPECT_EQ(c.moved, list->SetRecordPos(c.absolute, c.pos)) << c.all << " " << c.at << " " << c.pos;
        EXPECT_EQ(c.to, list->RecordPos) << c.all << " " << c.at << " " << c.pos;
        ASSERT_EQ(c.moved ? 1u : 0u, sent.size());
        if (c.moved) {
            EXPECT_EQ(c.to, sent[0].u16(6));
        }
    }
}

TEST_F(ListModel, RowsFollowTheRepliesAndTheSelectionStaysOnThePage) {
    auto list = openList(0, 102);
    list->setListSelectIndex(20);
    reply(sent.back(), stockListBody(102, 300, records(1, 26)));
    EXPECT_EQ(300, list->AllRecord);
    EXPECT_EQ(26u, list->ListData->size());
    EXPECT_EQ("600001", cellText(*list, 0, "代码"));
    EXPECT_EQ("股票26", cellText(*list, 25, "名称"));
    EXPECT_EQ(20, list->ListSelectIndex());
    list->UpdateNet();
    reply(sent.back(), stockListBody(102, 300, records(100, 5)));
    EXPECT_EQ(5u, list->ListData->size());
    EXPECT_EQ(4, list->ListSelectIndex());  // the last row of the shorter page
    EXPECT_EQ(std::vector<std::string>({"SH600100", "SH600101", "SH600102", "SH600103", "SH600104"}), shown(*list));
}

TEST_F(ListModel, DeviceListsAreFetchedWholeFiftyCodesAtATime) {
    struct Case {
        int codes;
        std::vector<std::pair<int, int>> requests;  // start (newest first) and codes sent
    } cases[] = {{0, {}}, {1, {{0, 1}}}, {50, {{0, 50}}}, {51, {{0, 50}, {50, 1}}}, {100, {{0, 50}, {50, 50}}}};
    for (const auto& c : cases) {
        std::vector<std::string> codes;
        for (int i = 0; i < c.codes; ++i) codes.push_back("SH6" + std::to_string(10000 + i));
        setLocal("SelfSelectStock", codes);
        sent.clear();
        auto list = openList(3, 107);
        auto req = sentOfType(2955);
        ASSERT_EQ(c.requests.size(), req.size()) << c.codes;
        for (size_t k = 0; k < req.size(); ++k) {
            EXPECT_EQ(107, req[k].u16(0));
            auto got = req[k].codes();
            ASSERT_EQ(size_t(c.requests[k].second), got.size());
            EXPECT_EQ(codes[size_t(c.codes - 1 - c.requests[k].first)], got.front());  // newest first
            EXPECT_EQ(k == 0 ? "hqlist" : "hqlist_1", req[k].desc->appID);
        }
    }
}

TEST_F(ListModel, ALocalCycleCountsEachReplyOnce) {
    std::vector<std::string> codes;
    for (int i = 0; i < 60; ++i) codes.push_back(records(i, 1)[0].code);
    setLocal("SelfSelectStock", codes);
    auto list = openList(3, 107);
    ASSERT_EQ(2u, sent.size());
    Sent first = sent[0], second = sent[1];
    // A refresh while the cycle's second half is due sends nothing: the first half is not counted twice.
    reply(first, stockListBody(107, 0, newestFirst(10, 50)));
    list->UpdateNet();
    EXPECT_EQ(2u, sent.size());
    reply(second, stockListBody(107, 0, newestFirst(0, 10)));
    EXPECT_EQ(26u, list->ListData->size());
    EXPECT_EQ(60, list->AllRecord);
    EXPECT_EQ(records(59, 1)[0].code, shown(*list).front());  // the stored order, newest first
    // A cycle that lost a reply is given up at the next refresh but one; the new cycle starts empty, and the
    // late reply of the old one counts for nothing.
    list->UpdateNet();
    ASSERT_EQ(4u, sent.size());
    Sent lost = sent[3];
    reply(sent[2], stockListBody(107, 0, newestFirst(10, 50)));
    list->UpdateNet();
    EXPECT_EQ(4u, sent.size());
    list->UpdateNet();
    ASSERT_EQ(6u, sent.size());
    reply(lost, stockListBody(107, 0, newestFirst(0, 10)));
    reply(sent[4], stockListBody(107, 0, newestFirst(10, 50)));
    EXPECT_EQ(26u, list->ListData->size());
    reply(sent[5], stockListBody(107, 0, newestFirst(0, 10)));
    EXPECT_EQ(26u, list->ListData->size());
    auto page = shown(*list);
    EXPECT_EQ(page.size(), std::set<std::string>(page.begin(), page.end()).size());  // no row twice
    EXPECT_EQ(records(59, 1)[0].code, page.front());
}

TEST_F(ListModel, DeviceListsSortAndPageOnTheDevice) {
    setLocal("SelfSelectStock", {"SH600003", "SH600001", "SH600002"});
    auto list = openList(3, 107);
    auto recs = records(1, 3);  // prices 10.01, 10.02, 10.03 over a close of 10.00
    reply(sentOfType(2955).back(), stockListBody(107, 0, {recs[1], recs[0], recs[2]}));
    EXPECT_EQ(std::vector<std::string>({"SH600002", "SH600001", "SH600003"}), shown(*list));  // stored order
    // A column the sort does not know keeps that order; 涨幅 sorts up and down.
    struct Case {
        int order, statu;
        std::vector<std::string> want;
    } cases[] = {{2, 0, {"SH600003", "SH600002", "SH600001"}}, {2, 1, {"SH600001", "SH600002", "SH600003"}}};
    for (const auto& c : cases) {
        list->OnOrderChange(c.order, c.statu);
        EXPECT_EQ("涨幅", list->OrderName);
        reply(sentOfType(2955).back(), stockListBody(107, 0, {recs[1], recs[0], recs[2]}));
        EXPECT_EQ(c.want, shown(*list)) << c.statu;
    }
    // A header tap in edit mode changes neither the order nor the page.
    list->RunTopCommand("编辑模式");
    const size_t before = sent.size();
    list->OnOrderChange(4, 0);
    EXPECT_EQ(2, list->OrderID);
    EXPECT_EQ(1, list->OrderStatu);
    EXPECT_EQ(before, sent.size());
    // Edit mode lets the server page the list in its stored order.
    const Sent& edit = sent.back();
    EXPECT_EQ(std::vector<std::string>({"SH600002", "SH600001", "SH600003"}), edit.codes());
}

TEST_F(ListModel, WhileTheSmallWindowIsOpenTheShownCodesAreAskedFor) {
    auto list = openList(0, 102);
    reply(sent.back(), stockListBody(102, 300, records(1, 3)));
    list->setListSelectIndex(1);
    list->SetSmallWinStatu(true);
    advance(0.5);
    ASSERT_TRUE(small(*list)->open);
    EXPECT_EQ(std::vector<std::string>({"SH600002"}), small(*list)->opened);
    sent.clear();
    list->UpdateNet();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(106, sent[0].u16(0));
    EXPECT_EQ(std::vector<std::string>({"SH600001", "SH600002", "SH600003"}), sent[0].codes());
    // Its reply keeps the rows in their places and the list's total as it was.
    reply(sent[0], stockListBody(106, 3, records(1, 3)));
    EXPECT_EQ(300, list->AllRecord);
    EXPECT_EQ(3u, list->ListData->size());
    list->SetSmallWinStatu(false);
    advance(0.5);
    sent.clear();
    list->UpdateNet();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(102, sent[0].u16(0));  // the page again

    // A fund list is never frozen.
    auto funds = openList(2, 2300);
    reply(sentOfType(2300).back(), sim::BodyWriter().u16(1).str("OF000001").str("基金").u8(4).i32(10100).i32(10000)
                                      .i32(12000).i32(20251210).u16(40).take());
    funds->setListSelectIndex(0);
    funds->SetSmallWinStatu(true);
    advance(0.5);
    sent.clear();
    funds->UpdateNet();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(2300, sent[0].type);
}

TEST_F(ListModel, TheTimerRefreshesWhileThePageIsShown) {
    pool->IO_UserConfig->setObject("StockListRefurbishTime", "3");
    auto list = openList(0, 102);
    sent.clear();
    advance(3);
    EXPECT_EQ(1u, sent.size());
    list->ContentHiddened();
    advance(9);
    EXPECT_EQ(1u, sent.size());
    list->ContentShowed();  // at once when shown again
    EXPECT_EQ(2u, sent.size());
    EXPECT_EQ("涨跌排行-列表", frame->title);
    EXPECT_EQ("刷 新:查 询", frame->rightButtons);
    list->killObject();
    advance(9);
    EXPECT_EQ(2u, sent.size());
    EXPECT_FALSE(list->refreshing());
}
