// The quote list's screen: the small detail window under a tapped row, the top-bar commands, the row
// buttons, the device's lists edited by alerts, the move dialog and row drags, and rotation.
#include <functional>
#include <map>

#include "common/cut_writes.h"
#include "foundation/plist.h"
#include "lists_fixture.h"
#include "lists/RowView.h"
#include "ui/AidImgBtn.h"
#include "ui/GroBtnDialog.h"

using namespace liststest;

namespace {

class ListScreen : public ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        offline();
    }
    // A list page answered with `rows` records, the busy layer gone.
    ns::Ref<HQListCtrl> shownList(int kind, int market, int rows, int total) {
        auto l = openList(kind, market);
        reply(sent.back(), stockListBody(uint16_t(market), uint16_t(total), records(1, rows)));
        advance(0.7);
        return l;
    }
    // The middle of the left part of a row where it is now (rows move aside for the small window).
    ui::Point rowPoint(const HQListCtrl& l, int row, double x = 60) const {
        const ui::View& r = *l.theMarketList->mainLeftPart->subviews().at(size_t(row) + 1);
        return onScreen(r, {x, 21});
    }
    void tapRow(const HQListCtrl& l, int row) {
        tap(rowPoint(l, row));
        advance(0.35);
    }
    UIB* rowButton(const HQListCtrl& l, int row, int command) const {
        auto& part = *l.theMarketList->mainRightPart;
        auto* r = dynamic_cast<RowView*>(part.subviews().at(size_t(row) + 1).get());
        return r ? r->GetObject(command) : nullptr;
    }
    // Presses a button of the open dialog by its title.
    void pressDialog(HQListCtrl& l, const std::string& title) {
        AidImgBtn* b = dialogButton(l, title);
        ASSERT_TRUE(b) << "no dialog button " << title;
        tap(onScreen(*b, {b->bounds().width() / 2, b->bounds().height() / 2}));
        advance(0.3);
    }
    // Favourites SH600001 ... SH60000n, stored oldest first, so shown from n down.
    void favourites(int n) {
        std::vector<std::string> codes;
        for (const auto& r : records(1, n)) codes.push_back(r.code);
        setLocal("SelfSelectStock", codes);
    }
    // Answers the last request for device-list codes with those codes' records.
    void answerCodes() {
        const Sent s = sentOfType(2955).back();
        std::vector<Rec> recs;
        for (const auto& code : s.codes()) {
            Rec r;
            r.code = code;
            r.name = "股票" + std::to_string(std::stoi(code.substr(3)));
            recs.push_back(r);
        }
        reply(s, stockListBody(uint16_t(s.u16(0)), 0, recs));
        advance(0.7);
    }
    std::vector<std::string> stored() const { return local("SelfSelectStock"); }
    // The favourites as the settings file holds them.
    static std::vector<std::string> storedFile() {
        std::vector<std::string> out;
        auto file = ns::readPropertyList(DataPool::userConfigPath()).dictionary();
        if (auto list = file ? file->arrayForKey("SelfSelectStock") : nullptr)
            for (const auto& v : *list) out.push_back(v.stringValue());
        return out;
    }
    // Answers the last request for device-list codes with the records of the codes the server knows (by name),
    // leaving out the others as the server does with a code it does not know.
    void answerKnown(const std::map<std::string, std::string>& names) {
        const Sent s = sentOfType(2955).back();
        std::vector<Rec> recs;
        for (const auto& code : s.codes()) {
            auto it = names.find(code);
            if (it == names.end()) continue;
            Rec r;
            r.code = code;
            r.name = it->second;
            recs.push_back(r);
        }
        reply(s, stockListBody(uint16_t(s.u16(0)), uint16_t(s.codes().size()), recs));
        advance(0.7);
    }
    void tapButton(const HQListCtrl& l, int row, int command) {
        UIB* b = rowButton(l, row, command);
        ASSERT_TRUE(b) << "no button " << command << " on row " << row;
        tap(onScreen(*b, {29, 20}));
        advance(0.35);
    }
    // Holds the move button of a row until the drag starts, moves the finger by dy in steps of 5 points, lifts it.
    void drag(const HQListCtrl& l, int row, double dy) {
        const ui::Point at = onScreen(*rowButton(l, row, 101), {29, 20});
        touch(1, ui::TouchPhase::Began, at);
        advance(0.2);
        ASSERT_FALSE(l.LockMoveRow);
        const int steps = int(std::abs(dy) / 5);
        for (int i = 1; i <= steps; ++i) {
            advance(0.02);
            touch(1, ui::TouchPhase::Moved, {at.x, at.y + (dy < 0 ? -5.0 : 5.0) * i});
        }
        touch(1, ui::TouchPhase::Ended, {at.x, at.y + dy});
        advance(0.3);
    }
};

}  // namespace

TEST_F(ListScreen, ATapOpensTheSmallWindowUnderItsRow) {
    auto l = shownList(0, 102, 20, 300);
    FakeSmallWindow* w = small(*l);
    ASSERT_TRUE(w);
    tapRow(*l, 5);
    ASSERT_TRUE(w->open);
    EXPECT_EQ(std::vector<std::string>{"SH600006"}, w->opened);
    EXPECT_FALSE(w->view()->isHidden());
    EXPECT_EQ(5 * 42 + 42, w->view()->frame().origin.y);  // it fits under the row
    EXPECT_EQ(5, l->ListSelectIndex());
    snapshot("small_window_open");
    // The same row again closes it; another row closes it and opens it under that row.
    tapRow(*l, 5);
    EXPECT_FALSE(w->open);
    EXPECT_EQ(1, w->hidden);
    tapRow(*l, 1);
    EXPECT_TRUE(w->open);
    tapRow(*l, 3);
    advance(0.35);
    EXPECT_TRUE(w->open);
    EXPECT_EQ(3, l->ListSelectIndex());
    EXPECT_EQ("SH600004", w->opened.back());
    EXPECT_EQ(3 * 42 + 42, w->view()->frame().origin.y);
    // A tap while it moves is ignored; a head tap closes it.
    tap(rowPoint(*l, 3));
    tap(rowPoint(*l, 7));
    advance(0.35);
    EXPECT_FALSE(w->open);
    EXPECT_EQ(3, l->ListSelectIndex());
    tapRow(*l, 2);
    auto* head = dynamic_cast<UIB*>(l->theMarketList->headMidPart->viewWithTag(1));
    ASSERT_TRUE(head);
    l->theMarketList->OnBtnEvent(head);
    advance(0.35);
    EXPECT_FALSE(w->open);
    // A double tap on its charts opens the detail page on that tab.
    l->OnSmallDetailDblClick(3);
    EXPECT_EQ(std::vector<int>{3}, tabs);
    ASSERT_FALSE(frame->calls.empty());
    EXPECT_EQ("CreateDetailView SelfCreate - 股票3 SH600003 2", frame->calls.back());
}

TEST_F(ListScreen, TheSmallWindowStaysUnderItsRowThroughARotation) {
    auto l = shownList(0, 102, 20, 300);
    tapRow(*l, 4);
    FakeSmallWindow* w = small(*l);
    ASSERT_TRUE(w->open);
    struct Case {
        double width;
        double gap;
    } cases[] = {{843, 843.0 / 2 / 1.16 - 42}, {400, 242}, {2000, 360}};
    for (const auto& c : cases) {
        l->SetHorOrVer(cg::Rect(0, 0, c.width, 700));
        EXPECT_EQ(4 * 42 + 42, w->view()->frame().origin.y) << c.width;
        EXPECT_EQ(int(c.gap), int(l->theMarketList->mainLeftPart->subviews()[6]->frame().origin.y - 5 * 42)) << c.width;
    }
}

TEST_F(ListScreen, TopBarCommands) {
    pool->IO_UserConfig->setObject("StockListRefurbishTime", "60");
    auto l = shownList(0, 102, 5, 5);
    EXPECT_EQ("刷 新:查 询", frame->rightButtons);
    // Refresh pressed three times within two seconds: one request, two seconds after the last press.
    sent.clear();
    l->RunTopCommand("刷 新");
    advance(1.5);
    l->RunTopCommand("刷 新");
    advance(1.0);
    l->RunTopCommand("刷 新");
    advance(1.9);
    EXPECT_TRUE(sent.empty());
    advance(0.2);
    EXPECT_EQ(1u, sent.size());
    l->RunTopCommand("查 询");
    EXPECT_EQ("PopWinCreate 102", frame->calls.back());

    struct Case {
        int market;
        const char* command;
        const char* buttons;
    } cases[] = {{107, "", "刷 新:编辑模式:同 步:查 询"}, {107, "编辑模式", "清 空:正常模式:同 步:添 加"},
                 {107, "正常模式", "刷 新:编辑模式:同 步:查 询"}, {106, "编辑模式", "清 空:正常模式:查 询"},
                 {106, "正常模式", "刷 新:编辑模式:查 询"}};
    favourites(3);
    setLocal("SelfOpenStock", {"SH600001"});
    ns::Ref<HQListCtrl> local;
    for (const auto& c : cases) {
        if (!local || local->MarketTye != c.market) local = openList(3, c.market);
        if (*c.command) local->RunTopCommand(c.command);
        EXPECT_EQ(c.buttons, frame->rightButtons) << c.market << c.command;
    }
    local->RunTopCommand("添 加");
    EXPECT_EQ("PopWinCreate 102", frame->calls.back());
}

TEST_F(ListScreen, ARowsConstituentButtonNeedsAConstituentList) {
    auto l = openList(0, 105);
    std::vector<Rec> recs = records(1, 2);
    recs[1].member = 7;
    reply(sent.back(), stockListBody(105, 2, recs));
    advance(0.7);
    ASSERT_TRUE(rowButton(*l, 0, 102));
    tap(onScreen(*rowButton(*l, 0, 102), {29, 20}));
    advance(0.6);
    EXPECT_EQ(1u, frame->stack->AppCtrLib->count());  // number 0: nothing opens
    tap(onScreen(*rowButton(*l, 1, 102), {29, 20}));
    advance(0.6);
    ASSERT_EQ(2u, frame->stack->AppCtrLib->count());
    auto members = std::dynamic_pointer_cast<HQListCtrl>(frame->stack->pageAt(1));
    ASSERT_TRUE(members);
    EXPECT_EQ(7, members->MarketTye);
    EXPECT_EQ("股票2", members->title());
    EXPECT_EQ("HQLCA_CF", frame->stack->AppCtrLib->dictionaryAtIndex(1)->stringForKey("classid"));
    EXPECT_EQ(7, sent.back().u16(0));
}

TEST_F(ListScreen, ClearingAndDeletingAskFirst) {
    favourites(5);
    auto l = openList(3, 107);
    answerCodes();
    l->RunTopCommand("清 空");
    EXPECT_EQ("\n您确定删除我的自选中5条数据吗？", alertMessage());
    pressAlert("取 消");
    EXPECT_EQ(5u, stored().size());
    // Delete the selected row (row 2, stored entry 5 - 1 - 2 = 2).
    l->RunTopCommand("编辑模式");
    answerCodes();
    l->setListSelectIndex(2);
    l->RowBtnEvent(RowCommand::Delete);
    EXPECT_EQ("\n您确定删除“股票3”吗？", alertMessage());
    pressAlert("确 定");
    EXPECT_EQ((std::vector<std::string>{"SH600001", "SH600002", "SH600004", "SH600005"}), stored());
    EXPECT_EQ(4u, l->ListData->size());
    EXPECT_EQ((std::vector<std::string>{"SH600005", "SH600004", "SH600002", "SH600001"}), shown(*l));
    // The settings file has it.
    auto file = ns::readPropertyList(DataPool::userConfigPath()).dictionary();
    EXPECT_EQ(4u, file->arrayForKey("SelfSelectStock")->count());
    l->RunTopCommand("清 空");
    pressAlert("确 定");
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(l->ListData->empty());
    l->RunTopCommand("清 空");
    EXPECT_EQ("\n我的自选中没有可数据可以清空！", alertMessage());
}

TEST_F(ListScreen, TheMoveDialogMovesTheSelectedEntry) {
    favourites(30);
    auto l = openList(3, 107);
    l->RunTopCommand("编辑模式");
    answerCodes();
    l->setListSelectIndex(0);
    l->RowBtnEvent(RowCommand::Move);
    GroBtnDialog* d = dialog(*l);
    ASSERT_TRUE(d);
    EXPECT_EQ("调整自选股位置：股票30", d->winTitle);
    snapshot("move_dialog");
    pressDialog(*l, "置顶");
    EXPECT_EQ("已经置顶", alertMessage());
    pressAlert("确 定");
    pressDialog(*l, "上移");
    EXPECT_EQ("移到顶了", alertMessage());
    pressAlert("确 定");
    // Within the page: two rows change places, no request.
    const size_t before = sent.size();
    pressDialog(*l, "下移");
    advance(0.4);
    EXPECT_EQ(before, sent.size());
    EXPECT_EQ(1, l->ListSelectIndex());
    EXPECT_EQ("SH600030", shown(*l)[1]);
    EXPECT_EQ("SH600030", stored()[28]);
    // Off the page: the first row of page 2 (absolute 26) up by one goes to page 1, row 25.
    l->setListSelectIndex(25);
    pressDialog(*l, "下移");
    EXPECT_EQ(26, l->RecordPos);
    answerCodes();
    EXPECT_EQ(0, l->ListSelectIndex());
    const std::string moved = shown(*l)[0];
    pressDialog(*l, "上移");
    EXPECT_EQ(0, l->RecordPos);
    answerCodes();
    EXPECT_EQ(25, l->ListSelectIndex());
    EXPECT_EQ(moved, shown(*l)[25]);
    // To the bottom from page 1: the last page, and its last row selected when it arrives.
    l->setListSelectIndex(3);
    const std::string third = shown(*l)[3];
    pressDialog(*l, "置底");
    EXPECT_EQ(26, l->RecordPos);
    answerCodes();
    EXPECT_EQ(3, l->ListSelectIndex());
    EXPECT_EQ(third, shown(*l)[3]);
    EXPECT_EQ(third, stored().front());
    pressDialog(*l, "置底");
    EXPECT_EQ("已经置底", alertMessage());
    pressAlert("确 定");
    // Closing the dialog lets the list refresh again.
    l->updateLock = true;
    l->OnGroBtnDialogCancel(*dialog(*l));
    EXPECT_FALSE(l->updateLock);
    EXPECT_FALSE(dialog(*l));
}

TEST_F(ListScreen, AHeldMoveButtonDragsTheRowAndTheDropSettlesIt) {
    favourites(5);
    auto l = openList(3, 107);
    l->RunTopCommand("编辑模式");
    answerCodes();
    // A held delete button does not drag; in edit mode a tap only selects.
    const ui::Point del = onScreen(*rowButton(*l, 1, 104), {29, 20});
    touch(1, ui::TouchPhase::Began, del);
    advance(0.3);
    EXPECT_TRUE(l->LockMoveRow);
    touch(1, ui::TouchPhase::Ended, del);
    advance(0.3);
    if (ui::AlertView::current()) pressAlert("取 消");
    tapRow(*l, 3);
    EXPECT_EQ(3, l->ListSelectIndex());
    EXPECT_FALSE(small(*l)->open);
    // Held 0.1 s, the move button of row 1 drags it; passing row 2 swaps the stored entries.
    const ui::Point move = onScreen(*rowButton(*l, 1, 101), {29, 20});
    touch(1, ui::TouchPhase::Began, move);
    advance(0.2);
    EXPECT_FALSE(l->LockMoveRow);
    EXPECT_FALSE(l->theMarketList->BottomScroll->isScrollEnabled());
    for (int i = 1; i <= 5; ++i) {
        advance(0.02);
        touch(1, ui::TouchPhase::Moved, {move.x, move.y + 5.0 * i});
    }
    EXPECT_EQ(2, l->ListSelectIndex());
    EXPECT_EQ((std::vector<std::string>{"SH600001", "SH600002", "SH600004", "SH600003", "SH600005"}), stored());
    EXPECT_EQ((std::vector<std::string>{"SH600005", "SH600003", "SH600004", "SH600002", "SH600001"}), shown(*l));
    // The finger lifts: the drag ends and the row settles in its new slot.
    touch(1, ui::TouchPhase::Ended, {move.x, move.y + 25});
    advance(0.3);
    EXPECT_TRUE(l->LockMoveRow);
    EXPECT_TRUE(l->theMarketList->BottomScroll->isScrollEnabled());
    EXPECT_FALSE(l->theMarketList->MoveRowWaiter);
    EXPECT_EQ(2 * 42, l->theMarketList->mainLeftPart->subviews()[3]->frame().origin.y);
    EXPECT_EQ(2 * 42, l->theMarketList->mainLeftPart->subviews()[0]->frame().origin.y);
    // Refreshes resume.
    sent.clear();
    l->UpdateNet();
    EXPECT_EQ(1u, sent.size());

    // A drag that runs the list at an edge and ends with the next touch on a row: the list stops running.
    ASSERT_EQ(1, l->OnRowPressTimeOut(4, RowCommand::Move));
    l->OnRowMoved(cg::Point(0, 900));
    ASSERT_TRUE(l->theMarketList->MoveRowWaiter);
    l->OnRowOvered(0);
    EXPECT_TRUE(l->LockMoveRow);
    EXPECT_FALSE(l->theMarketList->MoveRowWaiter);
    advance(0.3);
    EXPECT_EQ(4 * 42, l->theMarketList->mainLeftPart->subviews()[5]->frame().origin.y);
}

// Stored SH000001, SZ399001, SH123459 (oldest first), and the server does not know SH123459: edit mode shows
// 深证成指 on row 0 and 上证指数 on row 1. Each edit acts on the entry of the row the user chose, and the settings
// file holds the result.
TEST_F(ListScreen, EditsActOnTheChosenRowsEntryWhenThePageLeavesOutACode) {
    const std::map<std::string, std::string> names{{"SH000001", "上证指数"}, {"SZ399001", "深证成指"}};
    struct Case {
        const char* what;
        std::function<void(HQListCtrl&)> act;
        std::vector<std::string> after;
    } cases[] = {
        {"delete 上证指数", [&](HQListCtrl& l) {
             tapButton(l, 1, 104);
             EXPECT_EQ("\n您确定删除“上证指数”吗？", alertMessage());
             pressAlert("确 定");
         }, {"SZ399001", "SH123459"}},
        {"delete 深证成指", [&](HQListCtrl& l) {
             tapButton(l, 0, 104);
             pressAlert("确 定");
         }, {"SH000001", "SH123459"}},
        {"深证成指 down", [&](HQListCtrl& l) {
             tapButton(l, 0, 101);
             pressDialog(l, "下移");
         }, {"SZ399001", "SH000001", "SH123459"}},
        {"上证指数 up", [&](HQListCtrl& l) {
             tapButton(l, 1, 101);
             pressDialog(l, "上移");
         }, {"SZ399001", "SH000001", "SH123459"}},
        {"深证成指 to the bottom", [&](HQListCtrl& l) {
             tapButton(l, 0, 101);
             pressDialog(l, "置底");
         }, {"SZ399001", "SH000001", "SH123459"}},
        {"上证指数 to the top", [&](HQListCtrl& l) {
             tapButton(l, 1, 101);
             pressDialog(l, "置顶");
         }, {"SZ399001", "SH123459", "SH000001"}},
        {"上证指数 dragged up", [&](HQListCtrl& l) { drag(l, 1, -25); }, {"SZ399001", "SH000001", "SH123459"}},
    };
    for (const auto& c : cases) {
        setLocal("SelfSelectStock", {"SH000001", "SZ399001", "SH123459"});
        ASSERT_TRUE(pool->saveUserConfig());
        auto l = openList(3, 107);
        l->RunTopCommand("编辑模式");
        answerKnown(names);
        ASSERT_EQ((std::vector<std::string>{"SZ399001", "SH000001"}), shown(*l)) << c.what;
        c.act(*l);
        EXPECT_EQ(c.after, stored()) << c.what;
        EXPECT_EQ(c.after, storedFile()) << c.what;
        if (GroBtnDialog* d = dialog(*l)) l->OnGroBtnDialogCancel(*d);
        for (int i = 0; i < 5 && ui::AlertView::current(); ++i) pressAlert(ui::AlertView::current()->buttonTitleAtIndex(0));
    }
}

// After a row is deleted the page has one row fewer: dragging the page's (new) last row half a row down finds no
// row below it, so nothing stored changes and the selection stays on it.
TEST_F(ListScreen, DraggingAfterADeleteChangesNothingBelowTheLastRow) {
    favourites(30);
    auto l = openList(3, 107);
    l->RunTopCommand("编辑模式");
    answerCodes();
    ASSERT_EQ(26u, l->ListData->size());
    l->SetHorOrVer(cg::Rect(0, 0, 768, 796));  // the whole list within the page area of the test bed
    auto& body = *l->theMarketList->BottomScroll;
    body.setContentOffset(cg::Point(0, body.contentSize().height - body.frame().height()));
    advance(0.1);
    tapButton(*l, 10, 104);
    pressAlert("确 定");
    advance(0.4);
    ASSERT_EQ(25u, l->ListData->size());
    const std::vector<std::string> afterDelete = storedFile();
    ASSERT_EQ(29u, afterDelete.size());
    drag(*l, 24, 25);
    EXPECT_EQ(afterDelete, stored());
    EXPECT_EQ(afterDelete, storedFile());
    EXPECT_EQ(24, l->ListSelectIndex());
    EXPECT_EQ(25, l->theMarketList->pageParameter[1]);
}

// A change of the favourites that cannot be saved (the write is cut half-way) is told, once for a drag that saves
// at every slot; the settings file keeps what it held, owner-only, with nothing left beside it.
TEST_F(ListScreen, AFavouritesChangeThatCannotBeSavedIsTold) {
    favourites(5);
    ASSERT_TRUE(pool->saveUserConfig());
    const std::string file = DataPool::userConfigPath();
    const std::string before = testsupport::readText(file);
    const std::vector<std::string> kept = storedFile();
    auto l = openList(3, 107);
    l->RunTopCommand("编辑模式");
    answerCodes();
    {
        testsupport::CutWrites cut;
        tapButton(*l, 2, 104);
        pressAlert("确 定");
        EXPECT_EQ("\n我的自选的修改未能保存，程序重新启动后将不再保留！", alertMessage());
        pressAlert("确 定");
        drag(*l, 0, 90);  // passes two rows: two saves, one message
        EXPECT_EQ("\n我的自选的修改未能保存，程序重新启动后将不再保留！", alertMessage());
        pressAlert("确 定");
        EXPECT_FALSE(ui::AlertView::current());
    }
    EXPECT_EQ(before, testsupport::readText(file));
    EXPECT_EQ(0600u, testsupport::fileMode(file));
    EXPECT_TRUE(testsupport::leftovers(file).empty());
    // A setting saved meanwhile leaves them out: the file keeps the list he was told it keeps.
    pool->IO_UserConfig->setObject("RealNewOpenWay", "弹出显示");
    ASSERT_TRUE(pool->saveUserConfig());
    EXPECT_EQ(kept, storedFile());
    EXPECT_NE(kept, stored());
    // The next change of the list that is saved takes the earlier ones along.
    tapButton(*l, 0, 104);
    pressAlert("确 定");
    EXPECT_FALSE(ui::AlertView::current());
    EXPECT_EQ(stored(), storedFile());
    EXPECT_EQ(3u, storedFile().size());
}
