/*
 * Keeps a tree menu and a clipped list area side by side and swaps list pages through that area. A
 * chosen item reaches OnMenuChange, which parses its data, builds a list and pushes it on the
 * stack; SetAppDisplay then slides the page in, and animationFinished drops the view it replaced.
 * The current page is not held here but looked up on the stack by topSubPage, so it can outlive an
 * unloaded view. Two locks guard the animations: m_busy refuses new lists during a slide, and the
 * menu view's animationLock refuses a second toggle. Both are released in animationFinished.
 */
#include "lists/IndexCtrl.h"

#include "foundation/log.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"

namespace {

// Falls back to a fixed colour while there is no data pool; with a pool, the configured value is
// taken as it is.
cg::Color backColor() {
    auto pool = AppDataPool();
    return pool ? static_cast<cg::Color>(pool->GetUserConfigByKey("UImainBackColor").longLongValue()) : 0xFF110011;
}

ns::Ref<VCtrlB> pageOf(const ns::Ref<ns::Dictionary>& entry) {
    return entry ? entry->objectForKey("obj").objectAs<VCtrlB>() : nullptr;
}

}  // namespace

// init runs after make_shared because weak_from_this is empty until a shared pointer owns the
// screen; called from the constructor, it would give the menu an empty delegate.
ns::Ref<IndexCtrl> IndexCtrl::create() {
    auto screen = std::make_shared<IndexCtrl>();
    screen->init();
    return screen;
}

IndexCtrl::IndexCtrl() : m_menu(std::make_shared<MenuTreeCtrl>()) {}

void IndexCtrl::init() {
    m_menu->IconFile = "./res_FuturesHalvora/statu_02.png";
    m_menu->selfWidth = int(kMenuWidth);
    m_menu->setTheDelegate(weak_from_this());
    m_menu->menuShowStatu = true;
}

// The top stack entry counts when it is not flagged isTop and its "dele" is this very object, so a
// page hosted by another screen yields null.
ns::Ref<VCtrlB> IndexCtrl::topSubPage() const {
    auto stack = theCenterCtrl.lock();
    if (!stack || stack->AppCtrLib->empty()) return nullptr;
    auto top = stack->AppCtrLib->dictionaryAtIndex(stack->AppCtrLib->count() - 1);
    if (!top || top->boolForKey("isTop") || top->objectForKey("dele").object().get() != this) return nullptr;
    return pageOf(top);
}

// With the menu shown, one point is left free beside it: a root 1024 wide and a menu of 180 give x
// 181 and width 843. Hidden, the area takes the whole root.
cg::Rect IndexCtrl::listAreaFrame() const {
    const cg::Rect root = const_cast<IndexCtrl*>(this)->view()->frame();
    const double m = m_menu->isViewLoaded() ? m_menu->view()->frame().width() : kMenuWidth;
    if (m_menu->menuShowStatu) return cg::Rect(m + 1, 0, root.width() - m - 1, root.height());
    return root;
}

// ---- view and layout ---------------------------------------------------------------------------------------

void IndexCtrl::loadView() {
    VCtrlB::loadView();
    const cg::Color back = backColor();
    ui::View* v = view();
    v->setBackgroundColor(back);
    m_menu->BackColor = back;
    const double W = v->frame().width(), H = v->frame().height();
    v->addSubview(m_menu->viewRef());
    // The menu must be laid out before its width is read, since the list area starts where the
    // menu ends.
    m_menu->SetHorOrVer(cg::Rect(0, 0, W, H));
    const double m = std::trunc(m_menu->view()->frame().width());
    listAreaView = std::make_shared<UIB>(cg::Rect(m + 1, 0, W - m - 1, H));
    listAreaView->setBackgroundColor(back);
    // Pages slide by their full width, so without clipping they would be drawn over the menu.
    listAreaView->setClipsToBounds(true);
    v->addSubview(listAreaView);

    menuOffBtn = SideBtn::makePale(cg::Rect(-3, (H - 100) / 2, 26, 120), 1, 1);
    // The screen owns the button and the button owns this handler; a strong reference here would
    // be a cycle that keeps the screen alive.
    ns::Weak<IndexCtrl> weak = ns::self<IndexCtrl>(this);
    menuOffBtn->touchesEndedSEL = [weak](UIB* b) {
        auto me = weak.lock();
        return me ? me->OnMenuLuckBtnClick(b) : 0;
    };
    menuOffBtn->setTheDelegate(weak_from_this());
    updateSideButton();
    v->addSubview(menuOffBtn);

    // The view was unloaded: the list page still on the stack comes back, or the item is opened again.
    if (auto page = topSubPage()) {
        if (auto list = std::dynamic_pointer_cast<HQListCtrl>(page)) {
            list->updateLock = false;
            list->UpdateNet();
        }
        listAreaView->addSubview(page->viewRef());
    } else if (IsReload) {
        // Null means the held itemData; if none was set, nothing opens.
        OnMenuChange(nullptr);
    }
    IsReload = false;
}

void IndexCtrl::updateSideButton() {
    if (!menuOffBtn) return;
    menuOffBtn->SDrawClassID = m_menu->menuShowStatu ? 3 : 1;
    menuOffBtn->setNeedsDisplay();
}

void IndexCtrl::ResetRect(const cg::Rect& rect) { view()->setFrame(cg::Rect(0, 0, rect.width(), rect.height())); }

// The superview's frame wins over the rect passed in. The order below matters: the menu is sized
// first because listAreaFrame reads its width, then the area, then the page, which is fitted to
// the area's new size.
void IndexCtrl::SetHorOrVer(const cg::Rect& rect) {
    ui::View* v = view();
    ResetRect(v->superview() ? v->superview()->frame() : rect);
    const cg::Rect root = v->frame();
    const cg::Rect mf = m_menu->view()->frame();
    m_menu->SetHorOrVer(cg::Rect(mf.origin.x, mf.origin.y, kMenuWidth, root.height()));
    if (!listAreaView) return;
    listAreaView->setFrame(listAreaFrame());
    if (auto page = topSubPage()) OnSubCtrlCallRect(page.get());
    const cg::Rect bf = menuOffBtn->frame();
    // Centred on whole points: a root 701 high and a tab of 120 give 290.5, cut to 290.
    menuOffBtn->setFrame(cg::Rect(bf.origin.x, int((root.height() - bf.height()) / 2), bf.width(), bf.height()));
}

void IndexCtrl::OnSubCtrlCallRect(VCtrlB* child) {
    if (!child || !listAreaView) return;
    const cg::Rect area = listAreaView->frame();
    child->SetHorOrVer(cg::Rect(0, 0, area.width(), area.height()));
}

// IsReload tells the next loadView to open the held item again if the stack no longer has a page
// of this screen.
void IndexCtrl::viewDidUnload() {
    IsReload = true;
    listAreaView.reset();
    menuOffBtn.reset();
    VCtrlB::viewDidUnload();
}

void IndexCtrl::ContentShowed() {
    VCtrlB::ContentShowed();
    if (auto page = topSubPage()) page->ContentShowed();
}

void IndexCtrl::ContentHiddened() {
    VCtrlB::ContentHiddened();
    if (auto page = topSubPage()) page->ContentHiddened();
}

void IndexCtrl::killObject() {
    m_menu->killObject();
    VCtrlB::killObject();
}

void IndexCtrl::SendMenuStart() {
    auto stack = theCenterCtrl.lock();
    auto top = stack && !stack->AppCtrLib->empty() ? stack->AppCtrLib->dictionaryAtIndex(stack->AppCtrLib->count() - 1)
                                                     : nullptr;
    if (!top || top->boolForKey("isTop")) {
        OnMenuChange(nullptr);
    } else if (auto page = pageOf(top); page && listAreaView) {
        listAreaView->addSubview(page->viewRef());
    }
    // Comes after OnMenuChange, which may just have changed m_defaultMarketID; the menu is asked
    // for the item by that number as text.
    m_menu->OpenItem(std::to_string(m_defaultMarketID));
}

// ---- menu --------------------------------------------------------------------------------------------------

bool IndexCtrl::OpenMenu(bool toggle) {
    if (!listAreaView || !m_menu->isViewLoaded()) return false;
    UIB* menuView = m_menu->rootView();
    if (!menuView || menuView->animationLock) return false;
    // Held until animationFinished clears it; a call in between returns false and leaves the state
    // alone.
    menuView->animationLock = true;
    // Unhidden for both directions, so the menu stays visible while the list area slides over it;
    // animationFinished hides it at the end of a closing run.
    menuView->setHidden(false);
    // Flipped before the frames are set, because listAreaFrame chooses by this flag.
    if (toggle) m_menu->menuShowStatu = !m_menu->menuShowStatu;
    const bool shown = m_menu->menuShowStatu;
    updateSideButton();
    ns::Weak<IndexCtrl> weak = ns::self<IndexCtrl>(this);
    ui::View::beginAnimations(shown ? "theMarketMenuBegin" : "theMarketMenuEnd");
    ui::View::setAnimationDuration(kMenuDuration);
    ui::View::setAnimationDidStop([weak](const std::string& name, bool finished, void*) {
        if (auto me = weak.lock()) me->animationFinished(name, finished);
    });
    listAreaView->setFrame(listAreaFrame());
    if (auto page = topSubPage()) OnSubCtrlCallRect(page.get());
    ui::View::commitAnimations();
    return true;
}

int IndexCtrl::OnMenuLuckBtnClick(UIB*) { return OpenMenu(true) ? 1 : 0; }

void IndexCtrl::OnMenuChange(const ns::Ref<ns::Dictionary>& item) {
    // Stored before the busy check, so an item refused during a slide is still the one a later
    // null call opens.
    if (item) itemData = item;
    if (!itemData) return;
    if (m_busy) {
        ns::Log("新建列表失败，动画转换中！");
        return;
    }
    // Taken before the data is checked, so an item that opens no list still changes the number
    // DefaultMarketID reports.
    m_defaultMarketID = itemData->intForKey("id");
    const std::string data = itemData->stringForKey("data");
    if (data.find(':') == std::string::npos) return;
    auto parts = ns::split(data, ":");
    // The data reads "kind:market": "3:12" gives kind 3 and market 12, and further parts are
    // ignored. A negative number in either place opens nothing.
    const int kind = ns::intValue(parts[0]), market = ns::intValue(parts.size() > 1 ? parts[1] : "");
    if (kind < 0 || market < 0) {
        ns::Log("新建列表失败，没有数据！");
        return;
    }
    auto stack = theCenterCtrl.lock();
    if (!stack) return;
    auto list = HQListCtrl::create();
    list->theLoadingCtrl = theLoadingCtrl;
    list->theCenterCtrl = theCenterCtrl;
    list->setTitle(itemData->stringForKey("title"));
    list->setTheDelegate(weak_from_this());
    list->LuckHeadType = LuckHeadType;
    list->TableHeadType = TableHeadType;
    list->ReqModel = ReqModel;
    list->ChangeCMDType(kind, market, title());
    stack->AddViewCtrl(list, "HQLCA", shared_from_this(), "hqlist-menu", false);
}

// ---- the list area ------------------------------------------------------------------------------------------

void IndexCtrl::SetAppDisplay(VCtrlB* page, bool way, ns::Object*) {
    if (!page || !listAreaView) return;
    auto V = page->viewRef();
    // With nothing to replace, the page is placed without animation, and m_busy stays clear.
    if (listAreaView->subviews().empty()) {
        listAreaView->addSubview(V);
        return;
    }
    // Must be read before the page is inserted, or the back of the list could be the page itself
    // instead of the view being replaced.
    auto L = listAreaView->subviews().back();
    if (V->superview() != listAreaView.get()) {
        if (way) listAreaView->addSubview(V);
        else listAreaView->insertSubview(V, 0);
    } else if (way) {
        listAreaView->bringSubviewToFront(V.get());
    } else {
        listAreaView->sendSubviewToBack(V.get());
    }
    // Forward, the new page starts one width to the right and moves to 0; backward, the old page
    // moves from 0 to one width left and uncovers the new one beneath. For a width of 843 that is
    // 843 to 0, or 0 to -843.
    if (way) V->setTransform(cg::AffineTransform::makeTranslation(V->frame().width(), 0));
    else L->setTransform(cg::AffineTransform::identity());
    ShowStatu = way;
    m_busy = true;
    ns::Weak<IndexCtrl> weak = ns::self<IndexCtrl>(this);
    ui::View::beginAnimations("setappdisplay");
    ui::View::setAnimationDuration(kSlideDuration);
    ui::View::setAnimationDidStop([weak](const std::string& name, bool finished, void*) {
        if (auto me = weak.lock()) me->animationFinished(name, finished);
    });
    if (way) V->setTransform(cg::AffineTransform::identity());
    else L->setTransform(cg::AffineTransform::makeTranslation(-L->frame().width(), 0));
    ui::View::commitAnimations();
    page->ContentShowed();
}

// The finished flag is ignored, so an interrupted animation releases its lock too.
void IndexCtrl::animationFinished(const std::string& animationID, bool) {
    if (animationID == "theMarketMenuEnd" && m_menu->isViewLoaded()) m_menu->view()->setHidden(true);
    if (animationID.find("theMarketMenu") != std::string::npos) {
        if (UIB* menuView = m_menu->isViewLoaded() ? m_menu->rootView() : nullptr) menuView->animationLock = false;
    } else if (animationID == "setappdisplay") {
        if (listAreaView && listAreaView->subviews().size() > 1) {
            // Forward, the new page is in front, so the old one is at index 0; backward, the new
            // one lies at the back and the old one is at index 1.
            auto gone = listAreaView->subviews()[ShowStatu ? 0 : 1];
            gone->setTransform(cg::AffineTransform::identity());
            gone->removeFromSuperview();
        }
        // Outside the size check, so the screen accepts new lists again even if the area was
        // unloaded during the slide.
        m_busy = false;
    }
}
