// The quote list's screen: its view and layout, the page contract, the top-bar commands, the small detail
// window under a row, the row commands and the start and end of a row drag.
#include <cmath>

#include "foundation/log.h"
#include "foundation/run_loop.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "quote/StockBasicInf.h"
#include "lists/HQListCtrl.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTConfigLoader.h"
#include "ui/CenterCtrl.h"
#include "ui/HGroupTxtBtn.h"
#include "ui/LoadingCtrl.h"

namespace {

constexpr double kRow = HQListCtrl::kRowHeight;

cg::Color backColor() {
    auto pool = AppDataPool();
    // The fixed colour stands in only when there is no data pool. The stored setting is read as a
    // whole number and cast straight to a colour.
    return pool ? static_cast<cg::Color>(pool->GetUserConfigByKey("UImainBackColor").longLongValue()) : 0xFF110011;
}

}  // namespace

// The function object lives in a static inside the method, so it is built at the first call and is
// ready whatever the order of start-up. The returned reference serves both to set the maker and to
// read it; until it is set it is empty, so test it before calling.
SmallDetailHooks::Maker& SmallDetailHooks::maker() {
    static Maker make;
    return make;
}

std::function<void(int)>& SmallDetailHooks::detailTab() {
    static std::function<void(int)> set;
    return set;
}

// Null both when there is no detail controller and when the one held is of another kind, so
// callers test the result before use.
SmallDetailWindow* HQListCtrl::smallWindow() const {
    return dynamic_cast<SmallDetailWindow*>(theSmallStockDetailCtrl.get());
}

bool HQListCtrl::smallWindowOpen() const {
    auto* w = smallWindow();
    return w && w->openStatus();
}

// Half the width over 1.3, less one row, with the fraction cut off: a width of 650 gives about 250
// less the row height. The rect overload of SetHorOrVer works out its own, clamped height for
// laying the window out.
int HQListCtrl::smallWinHeightFor(double width) const { return int(width / 2 / 1.3 - kRow); }

// ---- view and layout -------------------------------------------------------------------------------------

void HQListCtrl::loadView() {
    VCtrlB::loadView();
    const cg::Color back = backColor();
    ui::View* v = view();
    v->setBackgroundColor(back);
    const cg::Size size = v->frame().size;
    theMarketList = MarketList::create(cg::Rect(0, 0, size.width, size.height));
    theMarketList->setTheDelegate(weak_from_this());
    // The configuration and the rows go in before ReCreateTable runs below. The table works on the
    // controller's own rows, which is why DelLocalData erases from ListData itself only when there
    // is no table.
    theMarketList->ListConfig = ListConfig;
    theMarketList->ListData = ListData;
    theMarketList->setTag(2);
    theMarketList->setBackgroundColor(back);
    theMarketList->SetFiguresCurrent(m_quote.figuresCurrent());
    v->addSubview(theMarketList);
    ReCreateTable(true, true, true, true);
    const double w = theMarketList->frame().width();
    SmallWinHeight = smallWinHeightFor(w);
    if (theSmallStockDetailCtrl) {
        theSmallStockDetailCtrl->SetHorOrVer(cg::Rect(0, 0, w, SmallWinHeight));
        ui::View* small = theSmallStockDetailCtrl->view();
        // The window starts hidden and sits inside the table's scroll view, so its position is
        // counted in rows of the table's content. SetSmallWinStatu unhides it.
        small->setHidden(true);
        small->setAlpha(0.6);
        small->setBackgroundColor(back);
        theMarketList->BottomScroll->addSubview(theSmallStockDetailCtrl->viewRef());
    }
}

void HQListCtrl::SetHorOrVer(const cg::Rect& rect) {
    // The view takes its new frame first, because the widths and bounds read below come from it.
    ResetRect(rect);
    if (!theMarketList) return;
    SmallWinHeight = smallWinHeightFor(theMarketList->frame().width());
    const cg::Rect bounds = view()->bounds();
    theMarketList->SetSelfFrame(cg::Rect(0, 0, bounds.width(), bounds.height()));
    int h = int(bounds.width() / 2 / 1.16 - kRow);
    // The height stays between 242 and 360. At a width of 464 the formula gives 200 less a row, so
    // 242 is used.
    h = std::clamp(h, 242, 360);
    if (!theSmallStockDetailCtrl) return;
    ui::View* small = theSmallStockDetailCtrl->view();
    int off = 0;
    // For an open window the table is called twice: the first call returns the offset taken off
    // the window's top, the second follows once the window has its frame. SetSmallWinStatu keeps
    // the same order.
    if (!small->isHidden()) off = theMarketList->OpenSmallWin(true, float(h));
    // The window's top is the bottom edge of the selected row: row 3 puts it four row heights
    // down, less the offset.
    theSmallStockDetailCtrl->SetHorOrVer(cg::Rect(0, m_listSelectIndex * kRow + kRow - off, bounds.width(), h));
    if (!small->isHidden()) theMarketList->OpenSmallWin(false, float(h));
}

// The list does not choose its own rectangle here: it asks its host to lay it out, and nothing
// happens without a host of that type.
void HQListCtrl::SetHorOrVer() {
    if (auto host = delegateAs<VCtrlB>()) host->OnSubCtrlCallRect(this);
}

void HQListCtrl::ResetRect(const cg::Rect& rect) {
    view()->setFrame(rect);
    if (auto busy = theLoadingCtrl.lock()) busy->SetHorOrVer(cg::Rect());
}

// Titles are separated by colons and come back as the commands compared in RunTopCommand, so both
// places must spell them alike, the inner space included. Only the device's own lists get the edit
// mode, and only the favourites get synchronisation.
void HQListCtrl::CreateAppMenu() {
    std::string items = "刷 新:查 询";
    if (TableHeadType == kLocalHeadType) {
        const bool favourites = MarketTye == ListNumber::Favourites;
        if (IsEditModel) items = favourites ? "清 空:正常模式:同 步:添 加" : "清 空:正常模式:查 询";
        else items = favourites ? "刷 新:编辑模式:同 步:查 询" : "刷 新:编辑模式:查 询";
    }
    if (auto root = RootCtrl()) root->TopCtrl_ResetRightBtn(items, weak_from_this());
}

void HQListCtrl::ContentShowed() {
    VCtrlB::ContentShowed();
    // When the lock is set, as ContentHiddened leaves it, the list is requested again; otherwise
    // only the title and the buttons are redone.
    if (updateLock) {
        updateLock = false;
        UpdateNet();
    }
    ResetListTitle();
    CreateAppMenu();
}

void HQListCtrl::ContentHiddened() {
    VCtrlB::ContentHiddened();
    updateLock = true;
}

void HQListCtrl::killObject() {
    // Holds the object until the end, since removing views and closing clients may let go of the
    // last other reference.
    auto keep = shared_from_this();
    m_quote.close();  // its queued requests and the refresh timer
    m_frozen.close();
    m_cycle.reset();
    if (theSmallStockDetailCtrl) theSmallStockDetailCtrl->killObject();
    // This also drops a refresh that RunTopCommand has delayed but not yet run.
    ns::RunLoop::Current().cancelPerforms(this);
    m_trade.disappear();  // what the trade server still owes the list is not awaited any more
    // The callbacks made in sendTradeSync carry the number of their synchronisation. Raising it
    // makes a late one, say number 5 when the counter is now 6, return without touching the list.
    ++m_tradeSync;
    if (theSmallStockDetailCtrl && theSmallStockDetailCtrl->isViewLoaded())
        theSmallStockDetailCtrl->view()->removeFromSuperview();
    if (theMarketList) {
        if (theMarketList->MoveRowWaiter) theMarketList->MoveRowWaiter->invalidate();
        theMarketList->removeFromSuperview();
    }
    theMarketList.reset();
    VCtrlB::killObject();
}

void HQListCtrl::viewDidUnload() {
    // Only the table goes; the rows stay in ListData, and loadView hands them to a new table.
    // Methods that can run in between therefore test theMarketList.
    theMarketList.reset();
    VCtrlB::viewDidUnload();
}

// ---- top bar ------------------------------------------------------------------------------------------------

int HQListCtrl::OnTRBtnClick(HGroupTxtBtn* group) {
    // A group with nothing chosen, or an index beyond its titles, is ignored.
    if (!group || group->SelectID < 0 || size_t(group->SelectID) >= group->ButtonsTitle().size()) return 0;
    RunTopCommand(group->ButtonsTitle()[size_t(group->SelectID)]);
    return 0;
}

// Commands are told apart by their button title; an unknown title does nothing. The result is 0 in
// every case.
int HQListCtrl::RunTopCommand(const std::string& command) {
    auto keep = shared_from_this();
    if (command == "刷 新") {
        showWait();
        auto& loop = ns::RunLoop::Current();
        // A refresh still waiting is cancelled before the next is queued, so several quick presses
        // end in one request, counted from the last press.
        loop.cancelPerform(this, "UpdateNet");
        ns::Weak<HQListCtrl> weak = ns::self<HQListCtrl>(this);
        loop.performAfter(kRefreshDelay, this, "UpdateNet", [weak] {
            if (auto me = weak.lock()) me->UpdateNet();
        });
    } else if (command == "查 询" || command == "添 加") {
        if (auto root = RootCtrl()) root->PopWinCreate(kStockSearchPopup, std::nullopt);
    } else if (command == "编辑模式" || command == "正常模式") {
        IsEditModel = command == "编辑模式";
        ReCreateTable(true, true, false, false);
    } else if (command == "清 空") {
        AskClear();
    } else if (command == "同 步") {
        WTConfigLoader config;
        // The common version synchronises through the quote service and needs its login. Otherwise
        // the broker must support it: type 1 needs a trade login, type 0 a verified phone. If the
        // condition is not met, the customer is taken to the matching login or trading page
        // instead of the dialog.
        if (config.isCommonVersion()) {
            auto pool = AppDataPool();
            if (!pool || !pool->CheckUserPower(-1)) {
                if (auto root = RootCtrl()) root->PopWinCreate(kServiceLoginPopup, std::nullopt);
            } else {
                OpenSyncDialog();
            }
        } else if (config.isSupportInterestedStock()) {
            const int type = config.intrestedStockType();
            auto& engine = TradeDataEngine::Instance();
            if ((type == 1 && engine.isTradeLogin()) || (type == 0 && engine.isVerified())) {
                OpenSyncDialog();
            } else {
                showAlert("提示信息",
                          type == 1 ? "请先登陆账号，再使用同步自选股功能" : "手机号码未验证，请验证手机号码后，再使用同步自选股功能。",
                          {"确定"}, 0, false);
                if (auto root = RootCtrl()) root->CreateEntrustTraderView("TraderCreate", std::string("委托交易"), std::nullopt);
            }
        }
    }
    return 0;
}

// ---- the small detail window ----------------------------------------------------------------------------

void HQListCtrl::SetSmallWinStatu(bool open) {
    // Uses m_listSelectIndex, so the row must be set before the call. The call is dropped while an
    // animation plays, while a row is dragged, or when the window is already in the wanted state.
    // Opening also needs a record in that row; closing does not.
    auto* window = smallWindow();
    if (!window || !theMarketList || smallDetailPlaying || !LockMoveRow || open == window->openStatus()) return;
    auto record = recordAt(m_listSelectIndex);
    if (open && !record) return;
    auto keep = shared_from_this();
    RememberList(open);
    // Blocks further opening and closing until animationFinished clears it, which it does for the
    // two animation names used below. A new name must be handled there too, or the window stays
    // locked.
    smallDetailPlaying = true;
    ui::View* small = theSmallStockDetailCtrl->view();
    small->setHidden(false);
    window->setOpenStatus(open);
    ns::Weak<HQListCtrl> weak = ns::self<HQListCtrl>(this);
    auto finished = [weak](const std::string& name, bool done, void*) {
        if (auto me = weak.lock()) me->animationFinished(name, done);
    };
    if (open) {
        window->openStock(record->code);
        small->setAlpha(0.01);
        theMarketList->UpdateCursorPos(false);
        const float height = float(small->frame().height());
        const int off = theMarketList->OpenSmallWin(true, height);
        cg::Rect f = small->frame();
        // The frame is set with no scaling in force. Only then is the window squeezed to a tenth
        // of its height, from which the animation brings it back to full size.
        small->setTransform(cg::AffineTransform::identity());
        small->setFrame(cg::Rect(f.origin.x, m_listSelectIndex * kRow + kRow - off, f.width(), f.height()));
        small->setTransform(cg::AffineTransform::makeScale(1.0, 0.1));
        ui::View::beginAnimations("OnRowSelected");
        ui::View::setAnimationDuration(kSmallWinDuration);
        ui::View::setAnimationDidStop(finished);
        small->setAlpha(1.0);
        small->setTransform(cg::AffineTransform::identity());
        // Called between begin and commit, so that the table's change belongs to the same
        // animation as the window's growth.
        theMarketList->OpenSmallWin(false, height);
        ui::View::commitAnimations();
    } else {
        ui::View::beginAnimations("CloseSmallDetail");
        ui::View::setAnimationDuration(kSmallWinDuration);
        ui::View::setAnimationDidStop(finished);
        theSmallStockDetailCtrl->ContentHiddened();
        small->setAlpha(0);
        small->setTransform(cg::AffineTransform::makeScale(1.0, 0.01));
        theMarketList->UpdateCursorPos(false);
        theMarketList->UpdateItemPos();
        ui::View::commitAnimations();
    }
}

// The flag telling whether the animation ran to its end is ignored, so an interrupted one is
// tidied up in the same way.
void HQListCtrl::animationFinished(const std::string& animationID, bool) {
    if (animationID == "CloseSmallDetail") {
        smallDetailPlaying = false;
        if (theSmallStockDetailCtrl) {
            ui::View* small = theSmallStockDetailCtrl->view();
            small->setHidden(true);
            small->setTransform(cg::AffineTransform::identity());
            if (isViewLoaded()) theSmallStockDetailCtrl->SetHorOrVer(view()->frame());
        }
        if (ListSelectIndexTMP >= 0) {
            const int row = ListSelectIndexTMP;
            // The waiting row is cleared before it is used, and smallDetailPlaying is already
            // false, or OnRowSelected would return at once. With row 2 open, a touch on row 5
            // closes the window and stores 5; here the window opens again under row 5.
            ListSelectIndexTMP = -1;
            OnRowSelected(row);
        }
    } else if (animationID == "OnRowSelected") {
        smallDetailPlaying = false;
    }
}

void HQListCtrl::OnSmallDetailDblClick(int tab) {
    // The tab is set before the details page is created. Without a registered function the page
    // opens all the same.
    if (auto& setTab = SmallDetailHooks::detailTab()) setTab(tab);
    RowBtnEvent(RowCommand::Details);
}

// ---- rows ------------------------------------------------------------------------------------------------

void HQListCtrl::OnRowSelected(int row) {
    if (!theMarketList) return;
    auto keep = shared_from_this();
    if (IsEditModel) {
        // In edit mode a touch only selects the row, unless a drag is under way, which it ends.
        if (LockMoveRow) {
            m_listSelectIndex = row;
            theMarketList->UpdateCursorPos(false);
        } else {
            endDrag();  // the drop
        }
        return;
    }
    if (smallDetailPlaying || !LockMoveRow) return;
    if (smallWindowOpen()) {
        SetSmallWinStatu(false);
        // A touch on the row whose window is open just closes it. Another row is remembered until
        // the closing animation ends.
        if (row != m_listSelectIndex) ListSelectIndexTMP = row;
    } else {
        m_listSelectIndex = row;
        // Without a detail window SetSmallWinStatu returns at once, so the cursor is moved here;
        // with one, the opening moves it.
        if (!smallWindow()) theMarketList->UpdateCursorPos(false);
        SetSmallWinStatu(true);
    }
}

bool HQListCtrl::OnRowBtnEvent(const std::string& command, int row) {
    auto keep = shared_from_this();
    // Set first, because RowBtnEvent looks up its record by this index.
    m_listSelectIndex = row;
    SetSmallWinStatu(false);
    RowBtnEvent(command);
    return true;
}

void HQListCtrl::RowBtnEvent(const std::string& command) {
    // During a drag a command only ends the drag; it is not carried out.
    if (!LockMoveRow) {
        endDrag();
        return;
    }
    auto record = recordAt(m_listSelectIndex);
    if (!record) return;
    if (command == RowCommand::Details) {
        if (auto root = RootCtrl())
            root->CreateDetailView(std::string("SelfCreate"), std::nullopt, record->name, record->code, m_listSelectIndex);
    } else if (command == RowCommand::Delete) {
        AskDelete();
    } else if (command == RowCommand::Move) {
        OpenMoveDialog();
    } else if (command == RowCommand::Members) {
        ns::DebugLog("chengfenID:%d", int(record->chengfenID));
        auto stack = theCenterCtrl.lock();
        // Only a record with a positive id has a members list to open.
        if (record->chengfenID <= 0 || !stack) return;
        auto host = theDelegate();
        auto list = HQListCtrl::create();
        // The new list takes over this one's host, busy indicator and header settings before
        // ChangeCMDType gives it the id to show, and is then put on the centre stack.
        list->theLoadingCtrl = theLoadingCtrl;
        list->theCenterCtrl = theCenterCtrl;
        list->setTheDelegate(host);
        list->setTitle(record->name);
        list->LuckHeadType = LuckHeadType;
        list->TableHeadType = TableHeadType;
        list->ReqModel = ReqModel;
        list->ChangeCMDType(ListKind::Market, record->chengfenID, ShowAppTitle);
        stack->AddViewCtrl(list, "HQLCA_CF", host, "hqlist-chengfen", false);
    }
}

// A long press on a row's move button starts dragging the row; it ends at the drop, at a row command or at
// the next touch on a row. However it ends, the row settles in its slot and the table stops running.
int HQListCtrl::OnRowPressTimeOut(int row, const std::string& command) {
    if (command != RowCommand::Move || !theMarketList) return 0;
    m_listSelectIndex = row;
    theMarketList->UpdateCursorPos(false);
    // Scrolling is off during the drag, so the finger moves the row and not the table; endDrag
    // turns it on again.
    theMarketList->BottomScroll->setScrollEnabled(false);
    // False means that a drag is under way; true is the resting state.
    LockMoveRow = false;
    return 1;
}

void HQListCtrl::OnRowMoved(cg::Point offset) {
    // This call takes the row counted from one, while StipulationMoveRow in endDrag takes it
    // counted from zero.
    if (!LockMoveRow && theMarketList) theMarketList->FreedomMoveRow(offset, m_listSelectIndex + 1);
}

void HQListCtrl::OnRowOvered(int) {
    // The row passed in is not used: the dragged row is the one in m_listSelectIndex.
    if (!LockMoveRow) endDrag();
}

void HQListCtrl::endDrag() {
    // The row is settled before the flag goes back to true, since this test depends on it. A
    // further call without a drag only confirms the resting state. Nothing is saved here:
    // OnExchangeRow stores each exchange as it happens.
    if (!LockMoveRow && theMarketList) {
        theMarketList->StipulationMoveRow(m_listSelectIndex);
        theMarketList->UpdateItemPos();
    }
    LockMoveRow = true;
    if (theMarketList) theMarketList->BottomScroll->setScrollEnabled(true);
}
