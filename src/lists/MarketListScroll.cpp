// The quote table on the move: the head following the middle columns, paging by pulling past either end,
// and rows dragged, moved and deleted.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "lists/MarketList.h"

namespace {

// Slot height in points; row i of the page rests at i * kRow.
constexpr double kRow = MarketList::kRowHeight;

// Output beyond 511 bytes is cut. The arguments go through C varargs, so strings are passed as
// c_str() and kPull, a double, is cast to int for %d.
std::string format(const char* fmt, auto... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

}  // namespace

std::string MarketList::lastUpdateLine() const {
    const int* P = pageParameter;
    return format("上次更新记录数为［%d－%d］总记录数为:%d", P[0] + 1, P[0] + P[1], P[2]);
}

// With pageParameter {20, 20, 50, 10, 20}, a pull of 90 points at the top names records 1 to 20,
// and one at the bottom 41 to 40 + min(10, 20) = 50. On the first page the top text names the last
// 20 records, 31 to 50, in step with the wrap in scrollViewDidEndDragging.
MarketList::PullFeedback MarketList::pullFeedback() const {
    PullFeedback f;
    if (!BottomScroll) return f;
    const int* P = pageParameter;
    const double y = BottomScroll->contentOffset().y;
    const double over = y - scrollRange();
    const std::string line = lastUpdateLine();
    if (y < 0) {
        f.atTop = true;
        if (y < -kPull) {
            f.way = true;
            if (P[0] > 0) {
                const int from = std::max(P[0] - P[4], 0);
                f.words = format("OK! 松开即刻加载数据［%d－%d］\n%s", from + 1, from + P[4], line.c_str());
            } else if (P[2] - P[4] > 0) {
                f.words = format("OK! 上翻页完毕!松开（跳转最后一页）即刻加载数据［%d－%d］\n%s", P[2] - P[4] + 1, P[2],
                                 line.c_str());
            } else {
                f.words = format("OK! 不需要翻页！\n%s", line.c_str());
            }
        } else {
            f.words = format("正在检测是否启动上翻页,再向下拉一点点\n［%d:%d］", std::abs(int(y)), int(kPull));
        }
    }
    if (over > 0) {
        f.atBottom = true;
        if (over > kPull) {
            // The arrow's sense is reversed at this end: beyond the limit way is false here but
            // true at the top.
            f.way = false;
            if (P[3] > 0) {
                f.words = format("OK! 松开即刻加载数据［%d－%d］\n%s", P[0] + P[4] + 1, P[0] + P[4] + std::min(P[3], P[4]),
                                 line.c_str());
            } else if (P[2] - P[4] > 0) {
                f.words = format("OK! 下翻页完毕!松开（跳转第一页）即刻加载数据［%d－%d］\n%s", 1, P[4], line.c_str());
            } else {
                f.words = format("OK! 不需要翻页！\n%s", line.c_str());
            }
        } else {
            f.way = true;
            f.words = format("正在检测是否启动下翻页,再向上拉一点点\n［%d:%d］", std::abs(int(over)), int(kPull));
        }
    }
    return f;
}

void MarketList::scrollViewDidScroll(ui::ScrollView& sv) {
    if (&sv == mainMidScroll.get()) {
        cg::Rect f = headMidPart->frame();
        // The head's middle part is shifted by the body's offset to keep titles above their
        // columns. The shown stretch is updated before rows are drawn, because they lay out their
        // texts by it.
        headMidPart->setFrame(cg::Rect(-sv.contentOffset().x, f.origin.y, f.width(), f.height()));
        UpdateShownColumns();
        DrawVisibleRows();
        return;
    }
    if (&sv != BottomScroll.get()) return;
    DrawVisibleRows();
    const PullFeedback f = pullFeedback();
    if (f.atTop) setY(*thePageStatu, -kPull);
    if (f.atBottom) setY(*thePageStatu, mainLeftPart->frame().height());
    // While the body bounces back or glides, the indicator keeps its last text and arrow.
    if (!DragStatu) return;
    thePageStatu->SetTestWay(f.way);
    if (f.words) {
        thePageStatu->setWaitingWords(f.words);
        thePageStatu->setNeedsDisplay();
    }
}

void MarketList::scrollViewWillBeginDragging(ui::ScrollView&) {
    DragStatu = true;
    if (auto* o = owner()) o->SetSmallWinStatu(false);
}

void MarketList::scrollViewDidEndDragging(ui::ScrollView& sv, bool) {
    DragStatu = false;
    if (&sv != BottomScroll.get()) return;
    // Holds the table through the owner's call, which may let go of it.
    auto keep = shared_from_this();
    const double y = sv.contentOffset().y;
    const double over = y - scrollRange();
    int edge = 0, pos = 0;
    if (y < -kPull) {
        edge = -1;
        pos = pageParameter[0] <= 0 ? 2 : -1;
    } else if (over > kPull) {
        edge = 1;
        pos = pageParameter[3] <= 0 ? -2 : 1;
    }
    if (pos != 0)
        if (auto* o = owner(); o && o->SetRecordPos(false, pos)) SetUIEdge(edge);
    // A short page must not stay pulled up: a negative bottom inset takes its little range away.
    const double range = scrollRange();
    // The range is read again because a loaded page may have changed it. edge marks the pull and
    // not the owner's answer, so a refused page gets the inset too: a range of 30 gives
    // SetUIEdge(-30).
    if (range < kShortRange && edge == 1) SetUIEdge(-int(range));
}

void MarketList::scrollViewDidEndDecelerating(ui::ScrollView&) {
    if (BottomScroll && scrollRange() < kShortRange) BottomScroll->setContentInset(cg::EdgeInsets());
}

// ---- dragging a row --------------------------------------------------------------------------------------

void MarketList::FreedomMoveRow(cg::Point d, int index) {
    if (!mainRightPart) return;
    UIB* cursor = cursorOf(*mainRightPart);
    if (!cursor) return;
    // d is added to where the bar is now, so it must be the distance still to go, not the whole
    // way since the touch began.
    const int newY = int(cursor->frame().origin.y + d.y);
    const int rel = newY - int(BottomScroll->contentOffset().y);
    const int limit = int(visibleHeight() - kRow);
    if (rel > limit || rel < 0) {
        // The points scrolled per tick grow with the distance: -10 gives -1, -50 gives -3, and -90
        // is held at -4. The row is not moved here; OnTimeEvent moves it along with the body.
        if (d.y < 0) OverAreaCount = d.y > -15 ? -1 : int(d.y / 15);
        else if (d.y > 0) OverAreaCount = d.y < 15 ? 1 : int(d.y / 15);
        OverAreaCount = std::clamp(OverAreaCount, -4, 4);
        if (!MoveRowWaiter) {
            ns::Weak<MarketList> weak = ns::self<MarketList>(this);
            MoveRowWaiter = ns::Timer::scheduled(kAutoScrollTick, true, [weak](ns::Timer&) {
                if (auto me = weak.lock()) me->OnTimeEvent();
            });
        }
        return;
    }
    // The timer keeps running and idles on a count of 0 until StipulationMoveRow stops it.
    OverAreaCount = 0;
    MoveRowB(newY, 0, true);
    MoveRowB(newY, index, true);
    CheckScrollRow();
}

void MarketList::OnTimeEvent() {
    if (!BottomScroll) return;
    const int k = OverAreaCount;
    const int off = int(BottomScroll->contentOffset().y);
    const int max = int(scrollRange());
    int now;
    if (k >= 1 && off < max) now = std::min(off + k, max);
    else if (k < 0 && off > 0) now = std::max(off + k, 0);
    else return;
    BottomScroll->setContentOffset(cg::Point(0, now));
    const int s = selected();
    ui::View* row = subviewAt(*mainLeftPart, s + 1);
    if (!row) return;
    // The row moves by as much as the body scrolled, so it stays under the finger: when the offset
    // goes from 100 to 103, a row at 210 goes to 213.
    const int y = std::max(0, int(row->frame().origin.y) + now - off);
    MoveRowB(y, 0, true);
    MoveRowB(y, s + 1, true);
    CheckScrollRow();
}

void MarketList::CheckScrollRow() {
    UIB* cursor = mainRightPart ? cursorOf(*mainRightPart) : nullptr;
    if (!cursor) return;
    const int y = int(cursor->frame().origin.y);
    // The row takes the next slot once it is more than 20 points past its own: 104 = 2 * 42 + 20
    // is still slot 2, 105 is slot 3.
    const int slot = y / int(kRow) + (y % int(kRow) > 20 ? 1 : 0);
    const int s = selected();
    if (slot == s || slot < 0 || slot >= pageParameter[1]) return;
    const int d = slot - s, step = d > 0 ? 1 : -1;
    auto keep = shared_from_this();
    ui::View::beginAnimations("");
    ui::View::setAnimationDuration(0.3);
    // Each passed row takes the slot before it: with the drag going from 1 to 3, row 2 goes to 42
    // and row 3 to 84. This must precede the exchanges, while subview i + 1 is still the old row
    // i.
    for (int k = 0; k < std::abs(d); ++k) {
        const int a = s + k * step, b = a + step;
        for (auto* part : {mainLeftPart.get(), mainMidPart.get(), mainRightPart.get()})
            if (ui::View* v = subviewAt(*part, b + 1)) setY(*v, a * kRow);
    }
    // Swapping neighbours keeps the order of the other rows, and the owner repeats each swap in
    // its data. The selection must follow to the new slot, since OnTimeEvent finds the dragged row
    // by it.
    for (int k = 0; k < std::abs(d); ++k) {
        const int a = s + k * step, b = a + step;
        for (auto* part : {mainLeftPart.get(), mainMidPart.get(), mainRightPart.get()})
            if (subviewAt(*part, b + 1) && subviewAt(*part, a + 1)) part->exchangeSubviews(size_t(b + 1), size_t(a + 1));
        if (auto* o = owner()) o->OnExchangeRow(b, a);
    }
    ui::View::commitAnimations();
    DrawVisibleRows();
    if (auto* o = owner()) o->setListSelectIndex(slot);
}

// index is a row of the page here, while FreedomMoveRow takes a subview index. The timer is
// stopped first so that no tick moves the row while it settles.
void MarketList::StipulationMoveRow(int index) {
    OverAreaCount = 0;
    if (MoveRowWaiter) MoveRowWaiter->invalidate();
    MoveRowWaiter.reset();
    ui::View::beginAnimations("");
    ui::View::setAnimationDuration(0.15);
    MoveRowB(0, 0, false);
    MoveRowB(0, index + 1, false);
    ui::View::commitAnimations();
}

void MarketList::ChangeRowPos(int target) {
    if (!mainLeftPart) return;
    const int s = selected();
    const int d = target - s;
    ui::View::beginAnimations("ChangeRowPos");
    ui::View::setAnimationDuration(0.3);
    for (int k = 0; k <= std::abs(d); ++k) {
        const int j = d > 0 ? k : -k;
        // From 1 to 3, the selected row goes down 84 points and rows 2 and 3 go up 42 each.
        MoveRowB(k == 0 ? d * int(kRow) : (d > 0 ? -int(kRow) : int(kRow)), s + 1 + j, false);
    }
    for (int k = 0; k < std::abs(d); ++k) {
        const int j = d > 0 ? k : -k;
        const int from = s + 1 + j, to = d > 0 ? from + 1 : from - 1;
        // Subview 0 is the cursor bar and must not change places with a row.
        for (auto* part : {mainLeftPart.get(), mainMidPart.get(), mainRightPart.get()})
            if (subviewAt(*part, from) && subviewAt(*part, to) && to >= 1) part->exchangeSubviews(size_t(from), size_t(to));
    }
    if (auto* o = owner()) o->setListSelectIndex(target);
    UpdateCursorPos(true);
    UpdateItemPos();
    ui::View::commitAnimations();
}

void MarketList::DeleteSelectRow(int index) {
    if (!ListData || index < 0 || size_t(index) >= ListData->size()) return;
    ListData->erase(ListData->begin() + index);
    // The page holds one row and the list one record fewer; a drag or a pull must not count the row that went.
    int* P = pageParameter;
    P[1] = int(ListData->size());
    if (P[2] > 0) --P[2];
    // {20, 20, 50, 10, 20} becomes {20, 19, 49, 9, 20}. On the last page this can fall below 0,
    // which the paging tests treat as nothing after it.
    P[3] = P[2] - (P[0] + P[4]);
    for (auto* part : {mainLeftPart.get(), mainMidPart.get(), mainRightPart.get()})
        if (part)
            if (ui::View* v = subviewAt(*part, index + 1)) v->removeFromSuperview();
    ui::View::beginAnimations("DeleteSelectRow");
    ui::View::setAnimationDuration(0.3);
    UpdateItemPos();
    // When another row goes, the next one slides up into its slot; only the loss of the last row
    // leaves the slot empty.
    if (size_t(index) >= ListData->size()) UpdateCursorPos(false);
    ui::View::commitAnimations();
}
