/*
 * Runs the trade window: a menu tree on the left, and on the right a content area with a header
 * bar and one trade page at a time. Choices from the tree, the header bar, a notification or the
 * default page end in actionForCMD, which looks the name up in pageActions. A page action first
 * sets the header bar with showTopMenu, then passes its page to setContentViewCtrl, which swaps
 * and slides it in. pageAppeared_ and shown_ keep the page's appear and disappear calls paired.
 * The session number taken at construction decides at a logout whether the window leaves the
 * stack.
 */
#include "trade_window/WTContainerViewController.h"


#include "foundation/log.h"
#include "foundation/text.h"
#include "foundation/user_defaults.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTConfigLoader.h"
#include "trade/WTTradeStore.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTPageProtocols.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"
#include "ui/HGroupTxtBtn.h"
#include "uikit/alert_view.h"

namespace {
// Both names contain "tradeMainMenu", the part animationFinished looks for to release the menu's
// lock; the end name alone also hides the tree.
constexpr const char* kMenuBegin = "tradeMainMenuBegin";
constexpr const char* kMenuEnd = "tradeMainMenuEnd";
}  // namespace

// The tree's delegate is a weak reference to the window, which needs a shared owner. None exists
// yet inside the constructor, so the link is made here.
ns::Ref<WTContainerViewController> WTContainerViewController::create() {
    auto window = std::make_shared<WTContainerViewController>();
    window->theMenuTreeCtrl->setTheDelegate(ns::Weak<ns::Object>(window));
    return window;
}

// Keeps the engine's session number of this moment for entrustDidLogout to compare. The tree
// starts in the shown state, matching the content frame loadView lays out.
WTContainerViewController::WTContainerViewController() : session_(WTEngine().session()) {
    theMenuTreeCtrl = std::make_shared<MenuTreeCtrl>();
    theMenuTreeCtrl->BackColor = WTMainBackColor();
    theMenuTreeCtrl->IconFile = std::string(kWTImageFolder) + "/" + "statu_02.png";
    theMenuTreeCtrl->selfWidth = int(kMenuWidth);
    theMenuTreeCtrl->menuShowStatu = true;
}

// Observers are registered under the plain pointer of the window, so they must go before that
// address can be used again.
WTContainerViewController::~WTContainerViewController() { ns::NotificationCenter::Default().removeObserver(this); }

// ---- view ----------------------------------------------------------------------------------------

void WTContainerViewController::loadView() {
    VCtrlB::loadView();
    setTitle(WTLocalized("在线交易"));
    ui::View* v = view();
    v->setBackgroundColor(WTMainBackColor());
    ResetRect(v->frame());
    // The menu data is set before the tree's view is first asked for, and the window's frame
    // before its bounds are read.
    laodMainMenuData();
    const double W = v->bounds().width(), H = v->bounds().height();

    v->addSubview(theMenuTreeCtrl->viewRef());
    theMenuTreeCtrl->SetHorOrVer(cg::Rect(0, 0, W, H));
    theMenuTreeCtrl->view()->setBackgroundColor(WTMainBackColor());

    contentView = std::make_shared<ui::View>(contentFrameForMenu(true));
    contentView->setBackgroundColor(kWTDarkGray);
    contentView->setClipsToBounds(true);
    contentView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    v->addSubview(contentView);

    traderTopMenu = std::make_shared<WTHeaderMenu>(cg::Rect(0, 0, contentView->bounds().width(), kHeaderHeight));
    traderTopMenu->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    traderTopMenu->setDelegate(ns::Weak<WTHeaderMenuDelegate>(std::dynamic_pointer_cast<WTHeaderMenuDelegate>(shared_from_this())));
    contentView->addSubview(traderTopMenu);
    // A newly made bar is visible. After an unload the flag may still say hidden, and showTopMenu,
    // which returns when the state already matches, would then act on a wrong state.
    headerMenuShowStatus = true;

    menuOffBtn = SideBtn::makePale(cg::Rect(-3, (H - 100) / 2, 26, 120), 1, 3);
    // The window owns the button and the button owns this closure, so a strong reference here
    // would keep both alive for ever.
    ns::Weak<WTContainerViewController> weak = ns::self(this);
    menuOffBtn->touchesEndedSEL = [weak](UIB* tab) {
        auto me = weak.lock();
        return me ? me->OnMenuLuckBtnClick(tab) : 0;
    };
    v->addSubview(menuOffBtn);

    // Comes after the content area and header bar are made: setContentViewCtrl drops a page when
    // there is no contentView.
    loadDefaultPage();

    auto& nc = ns::NotificationCenter::Default();
    nc.addObserver(this, WTLoadSpecifiedPageNotification, nullptr, [weak](const ns::Notification& n) {
        if (auto me = weak.lock()) me->jumpToSpecifiedPage(n);
    });
    nc.addObserver(this, WTEntrustDidTimeoutNotification, nullptr, [weak](const ns::Notification& n) {
        if (auto me = weak.lock()) me->entrustDidTimeout(n);
    });
}

void WTContainerViewController::viewDidUnload() {
    menuOffBtn.reset();
    traderTopMenu.reset();
    contentView.reset();
    // With the old page gone, the page loadView asks for next is not mistaken for one already
    // shown, and the cleared flag lets it get its viewWillAppear.
    currentViewCtrl_.reset();
    pageAppeared_ = false;
    VCtrlB::viewDidUnload();
}

// In a window of 1024 by 704 with the menu shown, the content starts at x 181 (180 for the menu, 1
// for the gap) and is 843 wide. With the menu hidden it takes the window's whole frame.
cg::Rect WTContainerViewController::contentFrameForMenu(bool shown) {
    cg::Rect b = view()->bounds();
    if (!shown) return view()->frame();
    return cg::Rect(kMenuWidth + kGap, 0, b.width() - kMenuWidth - kGap, b.height());
}

// The stored entrust type picks the menu: 1 gives the margin menu, any other value the ordinary
// one.
ns::Ref<ns::Array> WTContainerViewController::getConfigMainMenuItems() const {
    WTConfigLoader config;
    return ns::UserDefaults::standard().integerForKey(kWTEntrustTypeKey) == 1 ? config.marginMainMenuItems()
                                                                           : config.mainMenuItems();
}

void WTContainerViewController::laodMainMenuData() {
    auto items = getConfigMainMenuItems();
    // The tree gets a deep copy to itself, and an empty array when nothing is configured, so
    // MenuData is not null.
    theMenuTreeCtrl->MenuData = items ? items->deepCopy() : ns::Array::create();
}

// ---- layout ----------------------------------------------------------------------------------------

void WTContainerViewController::ResetRect(const cg::Rect& rect) {
    // The given rect counts only while there is no center controller with a loaded view; otherwise
    // the window takes that view's size at origin 0,0.
    cg::Rect frame = rect;
    if (auto center = theCenterCtrl_.lock(); center && center->isViewLoaded())
        frame = cg::Rect(0, 0, center->view()->frame().width(), center->view()->frame().height());
    view()->setFrame(frame);
    VCtrlB::ResetRect(frame);
}

void WTContainerViewController::SetHorOrVer(const cg::Rect& rect) {
    ResetRect(rect);
    // ResetRect may have put the center's size in place of the rect, so the rect's own size is set
    // again before the parts are measured from the bounds.
    view()->setFrame(cg::Rect(0, 0, rect.width(), rect.height()));
    const double H = view()->bounds().height();
    cg::Rect m = theMenuTreeCtrl->view()->frame();
    // The tree keeps its origin and gets the fixed menu width, also while it is hidden.
    theMenuTreeCtrl->SetHorOrVer(cg::Rect(m.origin.x, m.origin.y, kMenuWidth, H));
    if (contentView) contentView->setFrame(contentFrameForMenu(theMenuTreeCtrl->menuShowStatu));
    if (auto center = theCenterCtrl_.lock()) {
        // The last entry of the center's stack, when it is not marked isTop and holds a VCtrlB, is
        // laid out to the content area's size instead of the window's.
        auto top = center->AppCtrLib->dictionaryAtIndex(center->AppCtrLib->count() - 1);
        if (top && !top->boolForKey("isTop") && contentView)
            if (auto sub = top->objectForKey("obj").objectAs<VCtrlB>())
                sub->SetHorOrVer(cg::Rect(0, 0, contentView->bounds().width(), contentView->bounds().height()));
    }
    if (menuOffBtn) {
        cg::Rect f = menuOffBtn->frame();
        // The cast cuts the position to whole points: with H 705 and a tab 120 high, 292.5 becomes
        // 292.
        menuOffBtn->setFrame(cg::Rect(f.origin.x, double(long((H - f.height()) / 2)), f.width(), f.height()));
    }
}

// ---- appearance ---------------------------------------------------------------------------------------

bool WTContainerViewController::onScreen() { return shown_ && isViewLoaded() && view()->window(); }

// Repeated calls are harmless: the flag lets one viewWillAppear through until pageDisappear or a
// page change clears it.
void WTContainerViewController::pageAppear() {
    if (!currentViewCtrl_ || pageAppeared_) return;
    pageAppeared_ = true;
    currentViewCtrl_->viewWillAppear(true);
}

// A page that was never told it appears is not told it disappears, so killObject after
// ContentHiddened sends nothing twice.
void WTContainerViewController::pageDisappear() {
    if (!currentViewCtrl_ || !pageAppeared_) return;
    pageAppeared_ = false;
    currentViewCtrl_->viewWillDisappear(false);
}

void WTContainerViewController::ContentShowed() {
    VCtrlB::ContentShowed();
    // Set before onScreen is asked below, as that requires it. A page chosen while the window was
    // covered gets its viewWillAppear from here.
    shown_ = true;
    resetTopTitle();
    // OnTRBtnClick compares the button's text with this same string, space included; change both
    // together.
    if (auto root = RootCtrl()) root->TopCtrl_ResetRightBtn("查 询", ns::Weak<ns::Object>(shared_from_this()));
    observeLogout();
    if (onScreen()) pageAppear();
}

void WTContainerViewController::observeLogout() {
    ns::Weak<WTContainerViewController> weak = ns::self(this);
    auto& nc = ns::NotificationCenter::Default();
    // The window can be shown many times. Removing the earlier observer first keeps one
    // registration, so a logout is handled once.
    nc.removeObserver(this, WTEntrustDidLogoutNotification, nullptr);
    nc.addObserver(this, WTEntrustDidLogoutNotification, nullptr, [weak](const ns::Notification& n) {
        if (auto me = weak.lock()) me->entrustDidLogout(n);
    });
}

void WTContainerViewController::ContentHiddened() {
    VCtrlB::ContentHiddened();
    // While this is false, a page set by a notification is put in place but not told that it
    // appears.
    shown_ = false;
    // Still told of a logout: a window covered by another screen goes with its session too.
    pageDisappear();
}

void WTContainerViewController::killObject() {
    // Done before the base class tears down, while the page is still held and can be told.
    pageDisappear();
    VCtrlB::killObject();
}

void WTContainerViewController::willRotateToInterfaceOrientation(int orientation, double duration) {
    VCtrlB::willRotateToInterfaceOrientation(orientation, duration);
    if (currentViewCtrl_) currentViewCtrl_->willRotateToInterfaceOrientation(orientation, duration);
}

void WTContainerViewController::willAnimateRotationToInterfaceOrientation(int orientation, double duration) {
    VCtrlB::willAnimateRotationToInterfaceOrientation(orientation, duration);
    if (currentViewCtrl_) currentViewCtrl_->willAnimateRotationToInterfaceOrientation(orientation, duration);
}

void WTContainerViewController::didRotateFromInterfaceOrientation(int from) {
    VCtrlB::didRotateFromInterfaceOrientation(from);
    if (currentViewCtrl_) currentViewCtrl_->didRotateFromInterfaceOrientation(from);
}

// ---- page switching ------------------------------------------------------------------------------------

void WTContainerViewController::actionForCMD(const std::string& pageName, const ns::Ref<ns::Dictionary>& pageData) {
    const std::string operation = "invoke" + pageName + "Action:";
    ns::Log("WTLog, action: %s", operation.c_str());
    const auto actions = pageActions();
    auto it = actions.find(operation);
    // A name without an action (the credit menu's first page "MarginCapital") leaves the window as it is.
    if (it == actions.end()) return;
    // An action may make the window's last outside owner let go of it; this reference keeps it
    // valid until the action returns.
    auto keep = shared_from_this();
    it->second(*this, pageData);
    // Reached for any name that has an action, also one that just shows an alert, but not for an
    // unknown name.
    WTEngine().setprotecttime(0);
}

void WTContainerViewController::setContentViewCtrl(const ns::Ref<ui::ViewController>& page, const std::string& className) {
    if (!page || !contentView) return;
    // The page shown asked for again stays as it is ("刷新" asks again).
    if (currentViewCtrl_ && WTPageIsKindOf(*currentViewCtrl_, *page)) return;
    // Moving the page out empties currentViewCtrl_ at once; the old page is held until its view is
    // off the content area. Without clearing pageAppeared_, pageAppear would return early for the
    // new page.
    if (auto old = std::move(currentViewCtrl_)) {
        if (pageAppeared_) old->viewWillDisappear(false);
        pageAppeared_ = false;
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
    }
    const cg::Rect b = contentView->bounds();
    ui::View* v = page->view();
    // In a content area of 843 by 704 the page gets 843 by 660 at y 44 under a visible header bar.
    // The flag is read here, so showTopMenu has to be called before the page is set.
    v->setFrame(headerMenuShowStatus ? cg::Rect(b.origin.x, b.origin.y + kHeaderHeight, b.width(), b.height() - kHeaderHeight)
                                     : b);
    v->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Stored before pageAppear and resetTopTitle, which both work on currentViewCtrl_.
    currentViewCtrl_ = page;
    currentClassName_ = className;
    if (onScreen()) pageAppear();
    contentView->addSubview(page->viewRef());
    resetTopTitle();

    // The frame is set before this, as a frame is not meaningful under a transform. The page
    // starts one content width to the right and slides to its place as the transform returns to
    // identity.
    v->setTransform(cg::AffineTransform::makeTranslation(b.width(), 0));
    ui::View::beginAnimations("WTPageSlide");
    ui::View::setAnimationBeginsFromCurrentState(true);
    ui::View::setAnimationDuration(kPageSlide);
    v->setTransform(cg::AffineTransform());
    ui::View::commitAnimations();
}

// Does not refit a page already shown; the new state counts for the next page set.
void WTContainerViewController::showTopMenu(bool show) {
    if (show == headerMenuShowStatus || !traderTopMenu) return;
    traderTopMenu->setHidden(!show);
    headerMenuShowStatus = show;
}

// Joins the titles as "window-page"; with no page, or a page without a title, the window's title
// stands alone.
void WTContainerViewController::resetTopTitle() {
    std::string text = title();
    if (currentViewCtrl_ && !currentViewCtrl_->title().empty()) text += "-" + currentViewCtrl_->title();
    if (auto root = RootCtrl()) root->TopCtrl_SetTitle(text);
}

// Finds the first top-level entry whose "data" equals the page name and marks its id in the tree
// and the header bar. When none matches, both keep their selection.
void WTContainerViewController::selectMenuItem(const std::string& pageName) {
    WTConfigLoader config;
    auto items = WTEngine().IS_MARGIN ? config.marginMainMenuItems() : config.mainMenuItems();
    if (!items) return;
    for (const ns::Value& v : *items) {
        auto item = v.dictionary();
        if (!item || item->stringForKey("data") != pageName) continue;
        const std::string id = item->stringForKey("id");
        theMenuTreeCtrl->OpenItem(id);
        if (traderTopMenu) traderTopMenu->selectItemBuyMainMenuID(id);
        return;
    }
}

std::string WTContainerViewController::pageNameOfClass(const std::string& className) {
    // "WTCapitalViewController" gives "Capital". Names of up to two letters are returned as they
    // are, since substr(2) throws on a string shorter than that.
    if (className.size() <= 2) return className;
    return ns::replaceAll(className.substr(2), "ViewController", "");
}

// Puts the menus back on the page still shown, as when a confirmation alert is cancelled after its
// entry was chosen.
void WTContainerViewController::selectCurrentItem() { selectMenuItem(pageNameOfClass(currentClassName_)); }

void WTContainerViewController::loadDefaultPage() {
    const std::string first = ns::UserDefaults::standard().integerForKey(kWTEntrustTypeKey) == 1 ? "MarginCapital" : "Capital";
    actionForCMD(first, nullptr);
    selectMenuItem(first);
}

// ---- menu tree, side tab, header menu, top bar ------------------------------------------------------------

void WTContainerViewController::OnMenuChange(const ns::Ref<ns::Dictionary>& item) {
    // A null or empty item stands for the last one chosen. That one is held weakly, so nothing
    // happens once the menu data owning it is gone; the local reference keeps it alive through the
    // action.
    ns::Ref<ns::Dictionary> chosen = item && item->count() > 0 ? item : itemData_.lock();
    if (!chosen) return;
    itemData_ = chosen;
    if (traderTopMenu) traderTopMenu->selectItemBuyMainMenuID(chosen->stringForKey("id"));
    actionForCMD(chosen->stringForKey("data"), chosen);
}

int WTContainerViewController::OnMenuLuckBtnClick(UIB*) {
    OpenMenu(true);
    return 0;
}

// The lock on the tree's view refuses a second slide until animationFinished releases it. With
// toggle false the current state is laid out again.
bool WTContainerViewController::OpenMenu(bool toggle) {
    ui::View* menu = theMenuTreeCtrl->isViewLoaded() ? theMenuTreeCtrl->view() : nullptr;
    auto* lockable = dynamic_cast<UIB*>(menu);
    if (!lockable || lockable->animationLock || !contentView) return false;
    lockable->animationLock = true;
    // The end of a closing slide hid the tree, so it must be made visible before the content area
    // uncovers it.
    menu->setHidden(false);
    if (toggle) theMenuTreeCtrl->menuShowStatu = !theMenuTreeCtrl->menuShowStatu;
    const bool shown = theMenuTreeCtrl->menuShowStatu;
    const std::string id = shown ? kMenuBegin : kMenuEnd;
    if (menuOffBtn) {
        menuOffBtn->SDrawClassID = shown ? 3 : 1;
        menuOffBtn->setNeedsDisplay();
    }
    ns::Weak<WTContainerViewController> weak = ns::self(this);
    ui::View::beginAnimations(id);
    ui::View::setAnimationDuration(kMenuSlide);
    ui::View::setAnimationDidStop([weak](const std::string& name, bool finished, void*) {
        if (auto me = weak.lock()) me->animationFinished(name, finished);
    });
    // The tree itself does not move: the content area, added above it, narrows to uncover it or
    // widens to cover it.
    contentView->setFrame(contentFrameForMenu(shown));
    ui::View::commitAnimations();
    return true;
}

void WTContainerViewController::animationFinished(const std::string& animationID, bool) {
    if (!theMenuTreeCtrl->isViewLoaded()) return;
    // Hidden after the slide and not at its start, so the tree stays visible while it is being
    // covered. The finished flag is ignored, so an interrupted slide releases the lock too.
    if (animationID == kMenuEnd) theMenuTreeCtrl->view()->setHidden(true);
    if (animationID.find("tradeMainMenu") != std::string::npos)
        if (auto* menu = dynamic_cast<UIB*>(theMenuTreeCtrl->view())) menu->animationLock = false;
}

void WTContainerViewController::headerMenuClickChanged(WTBarButtonItem* item) {
    if (!item) return;
    // An entry without a menu id leaves the tree's selection alone; its action still runs, without
    // page data.
    if (!item->menuID.empty()) theMenuTreeCtrl->OpenItem(item->menuID);
    actionForCMD(item->actionData, nullptr);
}

int WTContainerViewController::OnTRBtnClick(HGroupTxtBtn* group) {
    // A SelectID of -1 must be caught by the sign test, as the cast to size_t would turn it into a
    // huge number.
    if (!group || group->SelectID < 0 || size_t(group->SelectID) >= group->ButtonsTitle().size()) return 0;
    if (group->ButtonsTitle()[size_t(group->SelectID)] != "查 询") return 0;
    if (auto root = RootCtrl()) root->PopWinCreate(kStockSearchPopup, std::nullopt);
    return 0;
}

// ---- notifications ------------------------------------------------------------------------------------

void WTContainerViewController::jumpToSpecifiedPage(const ns::Notification& note) {
    if (!note.userInfo || !note.userInfo->contains(kWTPageName)) return;
    const std::string name = note.userInfo->stringForKey(kWTPageName);
    // The page receives a copy of the whole userInfo, including the page name itself.
    actionForCMD(name, note.userInfo->copy());
    selectMenuItem(name);
}

void WTContainerViewController::entrustDidTimeout(const ns::Notification&) {
    // Shown as the session ends, of its end: it outlives the session (it holds nothing of the customer's).
    auto alert = std::make_shared<ui::AlertView>(WTLocalized("提示信息"), WTLocalized("委托交易登录已超时"),
                                                 ns::Weak<ui::AlertViewDelegate>(), WTLocalized("取消"));
    alert->show();
}

void WTContainerViewController::entrustDidLogout(const ns::Notification&) {
    auto center = theCenterCtrl_.lock();
    if (!center) return;
    // Also while a transition runs (the window still coming in): the window goes as it ends. Wherever it stands:
    // covered by another screen, it would show the customer's pages again when uncovered, to him or to the next
    // customer (the trade entry reuses a window on the stack). A window serves the session it was opened in;
    // the next customer's login opens a window of his own.
    ns::Weak<WTContainerViewController> weak = ns::self(this);
    // Both references are weak because the block may wait: it should neither keep the window alive
    // nor tie the stack to itself.
    ns::Weak<CenterCtrl> stack = center;
    center->whenIdle([weak, stack] {
        auto me = weak.lock();
        auto c = stack.lock();
        // The sessions are compared when the stack is idle, not when the notification comes. A
        // window opened in session 7 goes if the engine then says 0 or 8 and stays if it still
        // says 7; one opened with session 0 goes in any case.
        if (!me || !c || (me->session_ != 0 && me->session_ == WTEngine().session())) return;
        c->RemovePage(*me);
    });
}
