/*
 * Keeps a stack of page entries and the page area's subviews in step. Opening appends an entry and
 * going back removes from the end; both then lay out the page to be shown and call addCommon,
 * which passes the display to the page's host or to this stack and then reports the titles to the
 * owner. SetAppDisplay starts a transition and raises isbusy; animationDidStop takes the replaced
 * view out, lowers the flag and runs what whenIdle had put off.
 */
#include "ui/CenterCtrl.h"

#include "foundation/log.h"
#include "ui/QELMainCtrlProtocol.h"

namespace {

ns::Ref<VCtrlB> pageOf(const ns::Ref<ns::Dictionary>& entry) {
    return entry ? entry->objectForKey("obj").objectAs<VCtrlB>() : nullptr;
}

}  // namespace

CenterCtrl::CenterCtrl() : AppCtrLib(ns::Array::create()) {}

void CenterCtrl::loadView() {
    VCtrlB::loadView();
    view()->setClipsToBounds(true);
}

ns::Ref<VCtrlB> CenterCtrl::pageAt(int i) const {
    return i < 0 ? nullptr : pageOf(AppCtrLib->dictionaryAtIndex(size_t(i)));
}

void CenterCtrl::removeEntry(size_t i) {
    if (auto page = pageOf(AppCtrLib->dictionaryAtIndex(i))) {
        page->ContentHiddened();
        page->killObject();
    }
    AppCtrLib->removeObjectAtIndex(i);
}

// ---- adding, finding, removing -------------------------------------------------------------------------

void CenterCtrl::AddViewCtrl(const ns::Ref<VCtrlB>& page, const std::string& classid,
                             const ns::Ref<ns::Object>& dele, const std::string& dna, bool isTop) {
    if (!page) return;
    if (page->title().empty()) page->setTitle("未定义");
    // RemoveApp takes what lies above its argument, so one less than the group's index removes the
    // group's page too: found at 2 of 5 entries, RemoveApp(1) removes 4, 3 and 2. Found at 0 it
    // gets -1 and empties the stack; not found gives -2, which it ignores.
    if (!classid.empty()) RemoveApp(FindAppCtrl(classid) - 1);

    // On an empty stack count() - 1 wraps to the largest size_t; this relies on the lookup
    // answering null for an index out of range.
    if (auto top = AppCtrLib->dictionaryAtIndex(AppCtrLib->count() - 1)) {
        // A full page that gets a sub page on top stays visible as its host, so it is not told
        // that it is hidden. A sub page covered by another page is told.
        bool hostKeepsShowing = !isTop && top->boolForKey("isTop");
        if (auto topPage = pageOf(top); topPage && !hostKeepsShowing) topPage->ContentHiddened();
    }

    auto entry = ns::Dictionary::create({{"classid", classid},
                                         {"appDNA", dna},
                                         {"atitle", page->title()},
                                         {"obj", page},
                                         {"isTop", isTop}});
    if (dele) entry->setObject("dele", dele);
    AppCtrLib->addObject(entry);

    if (isTop) page->SetHorOrVer(view()->frame());
    else page->SetHorOrVer();
    addCommon(page.get(), true, dele, page->title());
}

ns::Ref<VCtrlB> CenterCtrl::ShowAppWIN(const std::string& classid, const std::string& appDNA, bool exe) {
    int index = FindAppCtrl(classid, appDNA);
    if (index < 0) return nullptr;
    auto entry = AppCtrLib->dictionaryAtIndex(size_t(index));
    auto page = pageOf(entry);
    if (!exe || !page) return page;

    if (auto root = RootCtrlAs<MainCtrlProtocol>()) root->OnCancel(1);
    // RemoveApp spares its argument, so the found entry keeps its place and becomes the top one.
    RemoveApp(index);
    page->SetHorOrVer(view()->frame());
    addCommon(page.get(), false, entry->objectForKey("dele").object(), entry->stringForKey("atitle"));
    return page;
}

int CenterCtrl::FindAppCtrl(const std::string& classid, const std::optional<std::string>& appDNA) const {
    for (size_t i = 0; i < AppCtrLib->count(); ++i) {
        auto entry = AppCtrLib->dictionaryAtIndex(i);
        if (!entry || entry->stringForKey("classid") != classid) continue;
        // Without an appDNA the group's first entry wins; a given but empty one matches just an
        // entry whose id is empty.
        if (appDNA && entry->stringForKey("appDNA") != *appDNA) continue;
        return int(i);
    }
    return -1;
}

int CenterCtrl::FindTopWinById(int index) const {
    if (index >= int(AppCtrLib->count())) index = int(AppCtrLib->count()) - 1;
    for (int i = index; i >= 0; --i)
        if (AppCtrLib->dictionaryAtIndex(size_t(i))->boolForKey("isTop")) return i;
    return -1;
}

void CenterCtrl::RemoveApp(int index) {
    if (index < -1) return;
    // From the top down, so that removing an entry does not shift those still to be removed.
    for (int i = int(AppCtrLib->count()) - 1; i > index; --i) removeEntry(size_t(i));
}

void CenterCtrl::RemovePage(const VCtrlB& page) {
    for (int i = int(AppCtrLib->count()) - 1; i >= 0; --i) {
        if (pageAt(i).get() != &page) continue;
        if (i == int(AppCtrLib->count()) - 1) return CtrlGoBack();
        removeEntry(size_t(i));
        // The page on top goes back to another page now.
        if (auto owner = delegateAs<CenterProtocol>())
            owner->AppCtrlAdded(AppCtrLib->dictionaryAtIndex(AppCtrLib->count() - 1)->stringForKey("atitle"), backTitle());
        return;
    }
}

// The answer tells CtrlGoBack where to look next: true lets it search down for a full page, false
// means that the sub page now on top is shown itself.
bool CenterCtrl::RemoveLastApp() {
    if (AppCtrLib->empty()) return true;
    bool wasTop = AppCtrLib->dictionaryAtIndex(AppCtrLib->count() - 1)->boolForKey("isTop");
    removeEntry(AppCtrLib->count() - 1);
    if (wasTop) {
        ns::DebugLog("change topwin。");
        return true;
    }
    // For [A, H, S] with S a sub page hosted by H, H is on top now and goes as well, leaving A,
    // the page that backTitle had named.
    auto top = AppCtrLib->dictionaryAtIndex(AppCtrLib->count() - 1);
    if (top && !top->boolForKey("isTop")) {
        ns::DebugLog("change subwin。");
        return false;
    }
    // The host of the removed sub page goes with it.
    if (top) removeEntry(AppCtrLib->count() - 1);
    return true;
}

void CenterCtrl::CtrlGoBack() {
    if (AppCtrLib->count() < 2 || isbusy) return;
    bool r = RemoveLastApp();
    int index = int(AppCtrLib->count()) - 1;
    auto entry = AppCtrLib->dictionaryAtIndex(size_t(std::max(index, 0)));
    // A full page closed above a sub page leaves the sub page on top: from [A, H, S, B], closing B
    // gives index 2 and the search answers 1, so H is shown while S keeps its entry.
    if (index >= 0 && r && !entry->boolForKey("isTop")) index = FindTopWinById(index);
    if (index < 0) {
        ns::Log("严重错误。");
        return;
    }
    entry = AppCtrLib->dictionaryAtIndex(size_t(index));
    auto page = pageOf(entry);
    if (!page) return;
    if (entry->boolForKey("isTop")) page->SetHorOrVer(view()->frame());
    else page->SetHorOrVer();
    addCommon(page.get(), false, entry->objectForKey("dele").object(), entry->stringForKey("atitle"));
}

// ---- display -----------------------------------------------------------------------------------------

void CenterCtrl::addCommon(VCtrlB* page, bool way, const ns::Ref<ns::Object>& dele, const std::string& atitle) {
    if (!page) return;
    // A dele that does not implement AppDisplayProtocol counts as none, and the stack displays the
    // page itself.
    if (auto host = std::dynamic_pointer_cast<AppDisplayProtocol>(dele)) host->SetAppDisplay(page, way, nullptr);
    else SetAppDisplay(page, way, nullptr);

    if (auto owner = delegateAs<CenterProtocol>()) owner->AppCtrlAdded(atitle, backTitle());
}

std::optional<std::string> CenterCtrl::backTitle() const {
    const size_t n = AppCtrLib->count();
    if (n < 2) return std::nullopt;
    auto top = AppCtrLib->dictionaryAtIndex(n - 1);
    auto below = AppCtrLib->dictionaryAtIndex(n - 2);
    // [H, S1, S2] goes back to S1 and is answered here; [A, H, S] falls through to A's title, and
    // [H, S] has no back title.
    if (top->boolForKey("isTop") || !below->boolForKey("isTop")) return below->stringForKey("atitle");
    // A sub page's back title skips its host.
    if (n >= 3) return AppCtrLib->dictionaryAtIndex(n - 3)->stringForKey("atitle");
    return std::nullopt;
}

void CenterCtrl::SetAppDisplay(VCtrlB* page, bool way, ns::Object*) {
    ui::View* area = view();
    auto pageView = page->viewRef();
    if (pageView->superview() != area) {
        area->insertSubview(pageView, 0);
    } else if (area->subviews().back() == pageView) {
        // Already in front: no transition starts, so isbusy must stay as it is, since no didStop
        // would follow to lower it.
        return;
    }
    ShowStatu = way;
    isbusy = true;

    ui::Transition push;
    push.type = ui::Transition::Type::Push;
    push.subtype = ui::Transition::Subtype::FromRight;
    push.duration = kTransitionDuration;
    ns::Weak<CenterCtrl> weak = ns::self(this);
    push.didStop = [weak](bool finished) {
        if (auto me = weak.lock()) me->animationDidStop(finished);
    };
    if (way) {
        // The swap brings the new page from the back to the front and sends the old one behind it.
        // The very first page is the single subview and swaps with itself.
        area->exchangeSubviews(0, area->subviews().size() - 1);
        pageView->addTransition(push);
    } else {
        auto leaving = area->subviews().back();
        leaving->setHidden(true);
        leaving->addTransition(push);
    }
    page->ContentShowed();
}

void CenterCtrl::animationDidStop(bool) {
    if (isViewLoaded()) {
        ui::View* area = view();
        if (area->subviews().size() > 1) {
            // With two subviews, a push in has left [old, new], so 0 goes; a return has left
            // [shown, leaving], so 1 goes.
            auto gone = area->subviews()[ShowStatu ? 0 : 1];
            gone->removeFromSuperview();
        }
    }
    isbusy = false;
    // In the order asked; one that starts a transition leaves the rest waiting for its end.
    std::vector<std::function<void()>> waiting;
    // Swapped out first, so a waiter that calls whenIdle adds to idleWaiters_ and not to the list
    // being walked.
    waiting.swap(idleWaiters_);
    for (size_t i = 0; i < waiting.size(); ++i) {
        if (isbusy) {
            idleWaiters_.insert(idleWaiters_.begin(), std::make_move_iterator(waiting.begin() + long(i)),
                                std::make_move_iterator(waiting.end()));
            break;
        }
        waiting[i]();
    }
}

void CenterCtrl::whenIdle(std::function<void()> then) {
    if (!then) return;
    if (isbusy) idleWaiters_.push_back(std::move(then));
    else then();
}

// ---- layout, rotation, tear-down ------------------------------------------------------------------------

void CenterCtrl::SetHorOrVer(const cg::Rect& rect) {
    // The area's frame comes first because the page is laid out to it. Covered full pages are not
    // resized here; CtrlGoBack and ShowAppWIN lay them out when they return.
    ResetRect(rect);
    for (int i = int(AppCtrLib->count()) - 1; i >= 0; --i) {
        auto entry = AppCtrLib->dictionaryAtIndex(size_t(i));
        if (!entry->boolForKey("isTop")) continue;
        if (auto page = pageOf(entry)) page->SetHorOrVer(view()->frame());
        break;
    }
}

void CenterCtrl::ResetRect(const cg::Rect& rect) { view()->setFrame(rect); }

void CenterCtrl::willRotateToInterfaceOrientation(int orientation, double duration) {
    for (size_t i = 0; i < AppCtrLib->count(); ++i)
        if (auto page = pageOf(AppCtrLib->dictionaryAtIndex(i)))
            page->willRotateToInterfaceOrientation(orientation, duration);
}

void CenterCtrl::didRotateFromInterfaceOrientation(int from) {
    for (size_t i = 0; i < AppCtrLib->count(); ++i)
        if (auto page = pageOf(AppCtrLib->dictionaryAtIndex(i))) page->didRotateFromInterfaceOrientation(from);
}

void CenterCtrl::killObject() {
    ns::DebugLog("AppCtrLib-----------");
    for (size_t i = 0; i < AppCtrLib->count(); ++i) {
        auto entry = AppCtrLib->dictionaryAtIndex(i);
        auto page = pageOf(entry);
        // The local reference is taken off the count, so 1 means that nothing but the entry holds
        // the page.
        ns::DebugLog("%d>>[%ld][%d][%s][%s]", int(i), page ? long(page.use_count() - 1) : 0L,
                     int(entry->boolForKey("isTop")), entry->stringForKey("appDNA").c_str(),
                     entry->stringForKey("atitle").c_str());
        if (!page) continue;
        page->killObject();
        if (page->isViewLoaded()) page->view()->removeFromSuperview();
    }
    ns::DebugLog("-----------AppCtrLib");
    VCtrlB::killObject();
}
