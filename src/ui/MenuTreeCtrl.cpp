/*
 * Keeps the whole state of the tree in the item dictionaries and derives the rows' places from it.
 * StartMenu builds the rows, counts children and lays out; after that a tap or OpenItem changes
 * the flags first and then calls RefurbishView, which renumbers the tags and slides the rows.
 * Scrolling works from those tags: keepParentItem computes a row's natural place from its tag and
 * sets "love", which in turn tells the layout to leave a pinned row where it is.
 */
#include "ui/MenuTreeCtrl.h"

#include "foundation/number.h"
#include "toolkit/draw_tool.h"
#include "ui/UIImage.h"

namespace {

// Null until CreateItemByPid has stored a row, for instance when OpenItem runs before the view
// loads, so callers test the result.
MenuItem* rowOf(const ns::Ref<ns::Dictionary>& d) { return d->objectForKey("viewObj").objectAs<MenuItem>().get(); }

void redraw(const ns::Ref<ns::Dictionary>& d) {
    if (MenuItem* row = rowOf(d)) row->setNeedsDisplay();
}

// Changes y alone; x and width stay as CreateItemByPid set them.
void moveRowTo(MenuItem* row, double y) {
    if (!row) return;
    cg::Rect f = row->frame();
    row->setFrame(cg::Rect(f.origin.x, y, f.width(), f.height()));
}

// Calls fn(i, item) for each item whose "pid" is pid, in array order.
template <class F> void eachChild(const ns::Ref<ns::Array>& items, const std::string& pid, F&& fn) {
    if (!items) return;
    for (size_t i = 0; i < items->count(); ++i) {
        auto d = items->dictionaryAtIndex(i);
        // Ids are compared as text here, whereas keepParentItem compares them as numbers. Each
        // call scans the whole array, so a walk costs one scan per item visited.
        if (d && d->stringForKey("pid") == pid) fn(i, d);
    }
}

}  // namespace

// A chain of 3 items is walked at depths 0, 1 and 2, and depth 3 finds no children. Depth 4 can't
// occur in a tree of that size, so it stops there. Without data it is true at once, which ends the
// walks early.
bool MenuTreeCtrl::tooDeep(int depth) const { return !MenuData || depth > int(MenuData->count()); }

ns::Ref<ns::Dictionary> MenuTreeCtrl::itemWithId(const std::string& itemId) const {
    if (!MenuData) return nullptr;
    for (size_t i = 0; i < MenuData->count(); ++i) {
        auto d = MenuData->dictionaryAtIndex(i);
        if (d && d->stringForKey("id") == itemId) return d;
    }
    return nullptr;
}

cg::Rect MenuTreeCtrl::scrollFrame() const {
    cg::Size s = const_cast<MenuTreeCtrl*>(this)->view()->bounds().size;
    cg::Point p = m_ContentPos;
    // A 100 x 300 view with margins of 10 gives (10, 11, 80, 278); the extra point above and below
    // leaves room for the frame lines.
    return cg::Rect(p.x, p.y + 1, s.width - 2 * p.x, s.height - 2 * p.y - 2);
}

void MenuTreeCtrl::loadView() {
    VCtrlB::loadView();
    rootView()->setBackgroundColor(BackColor);
    m_ItemIconBIT = UIImageNamed(IconFile);
    ContentScroll = std::make_shared<ui::ScrollView>(scrollFrame());
    ContentScroll->bounces = true;
    ContentScroll->setDelegate(ns::Weak<ui::ScrollViewDelegate>(ns::self(this)));
    view()->addSubview(ContentScroll);
    // Comes last, because StartMenu returns without doing anything while there is no scroll view.
    StartMenu();
}

// ---- building and layout ----------------------------------------------------------------------------------

void MenuTreeCtrl::StartMenu() {
    if (!MenuData || !ContentScroll) return;
    while (!ContentScroll->subviews().empty()) ContentScroll->subviews().back()->removeFromSuperview();
    CreateItemByPid("0", 0);
    CountSubItems("0");
    RefurbishView();
}

void MenuTreeCtrl::CreateItemByPid(const std::string& pid, int deep) {
    if (tooDeep(deep)) return;
    auto icon = m_ItemIconBIT ? std::make_shared<UIImage>(m_ItemIconBIT) : nullptr;
    eachChild(MenuData, pid, [&](size_t i, const ns::Ref<ns::Dictionary>& d) {
        d->setObject("deep", deep);
        // "love" is cleared here but "openStatu" is left alone, so an item opened before the view
        // loads is still open in the first layout.
        d->setObject("love", 0);
        d->setObject("IconBIT", icon);
        // Children first: a row covers the rows of its subtree, parked under it or scrolling beneath it.
        CreateItemByPid(d->stringForKey("id"), deep + 1);
        // Rows start stacked at the top; SetItemPosTag gives them their places afterwards.
        auto row = std::make_shared<MenuItem>(cg::Rect(1, 1, ContentScroll->bounds().width() - 2, kRowHeight), d);
        row->BackColor = BackColor;
        row->AppTitle = std::to_string(i);
        row->setTheDelegate(weak_from_this());
        ContentScroll->addSubview(row);
        d->setObject("viewObj", row);
    });
}

// Stores a count of direct children in each item below pid and returns the one for pid itself.
// With A and B at the top and A1 under A, A gets 1, A1 and B get 0, and the call for "0" returns
// 2.
int MenuTreeCtrl::CountSubItems(const std::string& pid) {
    int count = 0;
    // An item that is its own ancestor would recurse for ever; such an item never gets a row anyway.
    static thread_local int depth = 0;
    if (tooDeep(depth)) return 0;
    // The counter outlives the call, so each increment needs its decrement at the end. A return
    // added in between would leave it too high and cut later walks short. The other walks with a
    // static depth follow the same rule.
    ++depth;
    eachChild(MenuData, pid, [&](size_t, const ns::Ref<ns::Dictionary>& d) {
        d->setObject("subCount", CountSubItems(d->stringForKey("id")));
        ++count;
    });
    --depth;
    return count;
}

void MenuTreeCtrl::RefurbishView() {
    if (!ContentScroll) return;
    // The frames must change between begin and commit, or the rows would jump instead of sliding.
    ui::View::beginAnimations("OpenItemByAid");
    ui::View::setAnimationDuration(kLayoutDuration);
    int pos = kFirstTag;
    SetItemPosTag("0", pos, true);
    // One past the last tag in use: five visible rows carry 82 to 86, pos ends at 87, and the
    // content is 5 * 45 = 225 high.
    MaxItemTag = pos;
    ui::View::commitAnimations();
    ContentScroll->setContentSize(cg::Size(ContentScroll->bounds().width(), (pos - kFirstTag) * kRowHeight));
}

// Numbers the rows depth first. pos is shared by reference through the recursion, so a branch's
// visible descendants take their numbers before its next sibling does.
void MenuTreeCtrl::SetItemPosTag(const std::string& pid, int& pos, bool visible) {
    static thread_local int depth = 0;
    if (tooDeep(depth)) return;
    ++depth;
    eachChild(MenuData, pid, [&](size_t, const ns::Ref<ns::Dictionary>& d) {
        MenuItem* row = rowOf(d);
        if (visible) {
            if (row) row->setTag(pos);
            // A pinned row gets its new tag but keeps its place, which keepParentItem chose from
            // the scroll offset.
            if (d->intForKey("love") == 0) moveRowTo(row, (pos - kFirstTag) * kRowHeight);
            ++pos;
        } else {
            if (row) row->setTag(0);
            // Parked under the last visible row placed so far: its nearest visible ancestor.
            moveRowTo(row, (pos - kFirstTag - 1) * kRowHeight);
        }
        // A closed branch hides its whole subtree, yet open branches inside keep their "openStatu"
        // and show their children again when it reopens.
        SetItemPosTag(d->stringForKey("id"), pos, visible && d->intForKey("openStatu") == 1);
    });
    --depth;
}

// ---- selection ---------------------------------------------------------------------------------------------

void MenuTreeCtrl::OnItemSelected(MenuItem* row) {
    auto d = row ? row->m_ItemData.lock() : nullptr;
    if (!d) return;
    if (d->intForKey("subCount") != 0) {
        d->setObject("openStatu", d->intForKey("openStatu") != 1 ? 1 : 0);
        row->setNeedsDisplay();
        // Pins are cleared on this branch and below it before the layout, because SetItemPosTag
        // doesn't move a visible row whose "love" is set.
        d->setObject("love", 0);
        CleanItemLove(d->stringForKey("id"));
        RefurbishView();
        return;
    }
    // Read before the loop, which also clears the tapped leaf. Tapping the selected leaf again
    // therefore leaves it selected and reports nothing.
    bool wasSelected = d->intForKey("openStatu") == 1;
    for (size_t i = 0; i < MenuData->count(); ++i) {
        auto item = MenuData->dictionaryAtIndex(i);
        if (item && item->intForKey("subCount") == 0 && item->intForKey("openStatu") == 1) {
            item->setObject("openStatu", 0);
            redraw(item);
        }
    }
    d->setObject("openStatu", 1);
    row->setNeedsDisplay();
    if (wasSelected) return;
    if (auto owner = delegateAs<MenuTreeDelegate>()) owner->OnMenuChange(d);
}

// Clears the pins below pid; the item pid itself is left to the caller.
void MenuTreeCtrl::CleanItemLove(const std::string& pid) {
    static thread_local int depth = 0;
    if (tooDeep(depth)) return;
    ++depth;
    eachChild(MenuData, pid, [&](size_t, const ns::Ref<ns::Dictionary>& d) {
        if (d->intForKey("love") != 0) {
            d->setObject("love", 0);
            redraw(d);
        }
        CleanItemLove(d->stringForKey("id"));
    });
    --depth;
}

void MenuTreeCtrl::OpenItem(const std::string& itemId) {
    // Closing everything first leaves just the path to the item open. Layout waits until the flags
    // are final, so the rows slide once.
    CleanItems(true);
    OpenItemByAid(itemId);
    RefurbishView();
}

// With all, pins, open branches and the selection are cleared; otherwise just the selected leaf,
// and branches stay open. Rows aren't moved here, so a caller that closes branches must lay out
// afterwards.
void MenuTreeCtrl::CleanItems(bool all) {
    if (!MenuData) return;
    for (size_t i = 0; i < MenuData->count(); ++i) {
        auto d = MenuData->dictionaryAtIndex(i);
        if (!d) continue;
        if (all) {
            bool had = d->intForKey("love") != 0 || d->intForKey("openStatu") != 0;
            d->setObject("love", 0);
            d->setObject("openStatu", 0);
            if (had) redraw(d);
        } else if (d->intForKey("subCount") == 0 && d->intForKey("openStatu") == 1) {
            d->setObject("openStatu", 0);
            redraw(d);
        }
    }
}

// Sets "openStatu" on the item and then climbs through "pid" to the top level. For item 12 under
// 3, with 3 under "0", both are set. A branch given as the item is opened as well.
void MenuTreeCtrl::OpenItemByAid(const std::string& itemId) {
    static thread_local int depth = 0;
    if (!MenuData || tooDeep(depth)) return;
    ++depth;
    for (size_t i = 0; i < MenuData->count(); ++i) {
        auto d = MenuData->dictionaryAtIndex(i);
        if (!d || d->stringForKey("id") != itemId) continue;
        if (d->intForKey("openStatu") == 0) redraw(d);
        d->setObject("openStatu", 1);
        if (d->stringForKey("pid") != "0") OpenItemByAid(d->stringForKey("pid"));
    }
    --depth;
}

// ---- pinning ---------------------------------------------------------------------------------------------

void MenuTreeCtrl::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The offset is cut to whole points here, so pinned rows land on whole points too.
    keepParentItem(0, int(scrollView.contentOffset().y));
}

void MenuTreeCtrl::keepParentItem(int pid, int offset) {
    static thread_local int depth = 0;
    if (!MenuData || tooDeep(depth)) return;
    ++depth;
    for (size_t i = 0; i < MenuData->count(); ++i) {
        auto d = MenuData->dictionaryAtIndex(i);
        if (!d || ns::intValue(d->stringForKey("pid")) != pid) continue;
        if (d->intForKey("subCount") <= 0 || d->intForKey("openStatu") != 1) continue;
        MenuItem* row = rowOf(d);
        if (!row) continue;
        // Taken from the tag and not from the frame, because a pinned row's frame has already been
        // moved.
        double natural = (row->tag() - kFirstTag) * kRowHeight;
        int deep = d->intForKey("deep");
        // A branch at depth 1 with tag 84 belongs at 90. At offset 60 it would show 30 below the
        // top, less than its slot at 45, so it is pinned at 60 + 45 = 105. At offset 40 it would
        // show at 50 and keeps its natural place.
        if (natural - offset < deep * kRowHeight) {
            moveRowTo(row, offset + deep * kRowHeight);
            d->setObject("love", 1);
            // Goes on below a pinned branch, so an open child can take the next slot down.
            keepParentItem(ns::intValue(d->stringForKey("id")), offset);
        } else {
            moveRowTo(row, natural);
            d->setObject("love", 0);
        }
        row->setNeedsDisplay();
    }
    --depth;
}

// ---- frame -------------------------------------------------------------------------------------------------

bool MenuTreeCtrl::UIB_drawRect(UIB& v, cg::Context& c) {
    // Views other than the root get the base drawing; the frame below is meant for the menu's
    // background alone.
    if (&v != rootView()) {
        UIBDelegate::UIB_drawRect(v, c);
        return true;
    }
    double W = v.bounds().width(), H = v.bounds().height();
    cg::Point p = m_ContentPos;
    c.setShouldAntialias(false);
    c.setFillColor(cg::RGBA{1, 1, 1, 0.16});
    c.fillRect(cg::Rect(0, 0, W, H));
    // Painted from the outside in: a light wash over everything, then the background colour and a
    // second wash inside the margins. For 100 x 300 with margins of 10 this is (11, 11, 78, 278),
    // and the black and pale outlines follow around it.
    cg::Rect inner(p.x + 1, p.y + 1, W - 2 * p.x - 2, H - 2 * p.y - 2);
    c.setFillColor(v.backgroundColor());
    c.fillRect(inner);
    c.setFillColor(cg::RGBA{1, 1, 1, 0.15});
    c.fillRect(inner);
    c.setStrokeColor(cg::kBlack);
    c.strokeRect(cg::Rect(p.x, p.y + 1, W - 2 * p.x - 1, H - 2 * p.y - 1));
    c.setStrokeColor(cg::RGBA{1, 1, 1, 0.1});
    c.strokeRect(cg::Rect(p.x - 1, p.y, W - 2 * p.x + 1, H - 2 * p.y + 1));
    DrawTool::PRTL(c, cg::Rect(W - 1, 0, W - 1, H), 0x12FFFFFF, 1, cg::Size());
    return true;
}

void MenuTreeCtrl::SetHorOrVer(const cg::Rect& rect) {
    // Must come first, since scrollFrame reads the view's new bounds.
    ResetRect(rect);
    view()->setNeedsDisplay();
    if (ContentScroll) ContentScroll->setFrame(scrollFrame());
}

// The width is fixed by selfWidth; the rectangle contributes its height alone.
void MenuTreeCtrl::ResetRect(const cg::Rect& rect) { view()->setFrame(cg::Rect(0, 0, selfWidth, rect.height())); }

void MenuTreeCtrl::viewDidUnload() {
    // With the scroll view gone, StartMenu and RefurbishView do nothing until loadView makes a new
    // one.
    ContentScroll.reset();
    VCtrlB::viewDidUnload();
}
