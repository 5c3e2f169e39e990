// The detail page's main tabs (a tap, or a swipe reported by a child page, with a slide) and its side
// panel: shown or hidden with the arrow tab, and its areas shown and stacked per kind of instrument
// (edition 0 stocks, 1 futures, 2 funds and other indices, 3 indices of markets "SH" and "SZ").
#include <cmath>

#include "chart/KLineCtrl.h"
#include "chart/MinLineCtrl.h"
#include "detail/CJMXCtrl.h"
#include "detail/NewsCtrl.h"
#include "detail/StockDetailCtrl.h"
#include "uikit/view.h"

namespace {

constexpr const char* kSlide = "ChangeMainSub";
// animationFinished tells the two kinds of move apart by searching the animation's name. Both
// panel names must keep the shared part "theMarketMenu", because only that match releases
// animationLock. Without it OpenMenu would refuse every later call.
constexpr const char* kPanelShown = "theMarketMenuBegin";
constexpr const char* kPanelHidden = "theMarketMenuEnd";

void shift(ui::View* v, double dx) { v->setTransform(ui::AffineTransform::makeTranslation(dx, 0)); }

}  // namespace

// The arrow tab (sid 4) only toggles the panel, so TRMSID keeps naming the page on show. For the
// other tabs, m_OldTRMSID at -1 and PlayerLR at 0 make ChangeMainSub switch without a slide.
bool StockDetailCtrl::OnGroAidTxtBtnEvent(GroAidTxtBtn& group, AidTxtBtn&, int sid) {
    if (&group == m_TRMView.get()) {
        if (sid == 4) {
            OpenMenu(true);
            return false;
        }
        m_OldTRMSID = -1;
        PlayerLR = 0;
        TRMSID = sid;
        ChangeMainSub();
        return true;
    }
    if (&group == m_PKDDMView.get()) {
        m_PKDDMSID = sid;
        ChangePropertySub();
        ReqDynamicInf();
    }
    return true;
}

// The old page number is saved before TRMSID moves, since ChangeMainSub needs both for the slide.
// The number wraps round the four pages: from 3 a positive dx gives 4, then 0, and from 0 any
// other dx gives -1, then 3.
void StockDetailCtrl::OnMCE(ns::Object*, int dx) {
    m_OldTRMSID = TRMSID;
    if (dx > 0) {
        ++TRMSID;
        PlayerLR = -1;
    } else {
        --TRMSID;
        PlayerLR = 1;
    }
    if (TRMSID > 3) TRMSID = 0;
    if (TRMSID < 0) TRMSID = 3;
    ChangeMainSub();
    if (m_TRMView) m_TRMView->SetSelectIndex(TRMSID);
}

// ChangeProperty goes first because it sets the main view's width, which ChangeMainSub takes as
// the slide distance.
void StockDetailCtrl::ResetViewStatu() {
    ChangeProperty();
    ChangeMainSub();
    ChangePropertySub();
}

void StockDetailCtrl::ChangeMainSub() {
    if (!m_MainView) return;
    for (int i = 0; i < 4; ++i) {
        // Both pages stay visible during a slide, and animationFinished hides the outgoing one at
        // the end.
        const bool shown = i == TRMSID || (m_OldTRMSID >= 0 && i == m_OldTRMSID);
        m_MCtrlArr[size_t(i)]->viewRef()->setHidden(!shown);
    }
    if (PlayerLR == 0 || TRMSID < 0 || TRMSID > 3 || m_OldTRMSID < 0 || m_OldTRMSID > 3) {
        // No slide: every page rests in place, whatever slide was cut short.
        for (auto& child : m_MCtrlArr) shift(child->view(), 0);
        return;
    }
    ui::View* fresh = m_MCtrlArr[size_t(TRMSID)]->view();
    ui::View* old = m_MCtrlArr[size_t(m_OldTRMSID)]->view();
    const double W = m_MainView->frame().width();
    // The starting offset is set before beginAnimations so that the jump to it is not animated.
    // With W = 800 and PlayerLR = -1, the new page runs from 800 to 0 and the old one from 0 to
    // -800; PlayerLR = 1 mirrors this.
    shift(fresh, PlayerLR == 1 ? -W : W);
    m_MainView->bringSubviewToFront(fresh);
    ns::Weak<StockDetailCtrl> weak = ns::self(this);
    ui::View::beginAnimations(kSlide);
    ui::View::setAnimationDuration(0.3);
    ui::View::setAnimationDidStop([weak](const std::string& name, bool finished, void* context) {
        if (auto page = weak.lock()) page->animationFinished(name, finished, context);
    });
    shift(fresh, 0);
    // If both numbers name the same page, this second shift would push the page just brought in
    // out of view.
    if (old != fresh) shift(old, PlayerLR == 1 ? W : -W);
    ui::View::commitAnimations();
}

void StockDetailCtrl::animationFinished(const std::string& animationID, bool, void*) {
    if (animationID.find(kSlide) != std::string::npos) {
        // The numbers are read when the slide ends, not when it began. A tap made meanwhile has
        // set m_OldTRMSID to -1, so nothing is hidden here.
        if (m_OldTRMSID >= 0 && m_OldTRMSID <= 3 && m_OldTRMSID != TRMSID) {
            ui::View* old = m_MCtrlArr[size_t(m_OldTRMSID)]->view();
            old->setHidden(true);
            shift(old, 0);
        }
    }
    if (animationID.find("theMarketMenu") != std::string::npos && m_MainView) m_MainView->animationLock = false;
}

// Returns false while an earlier panel move is still running. With toggle false the panel's
// current state is laid out again under the same lock.
bool StockDetailCtrl::OpenMenu(bool toggle) {
    if (!m_MainView || m_MainView->animationLock) return false;
    m_MainView->animationLock = true;
    if (toggle) m_PropertyShow = !m_PropertyShow;
    ns::Weak<StockDetailCtrl> weak = ns::self(this);
    ui::View::beginAnimations(m_PropertyShow ? kPanelShown : kPanelHidden);
    ui::View::setAnimationDuration(0.3);
    ui::View::setAnimationDidStop([weak](const std::string& name, bool finished, void* context) {
        if (auto page = weak.lock()) page->animationFinished(name, finished, context);
    });
    // This has to sit between beginAnimations and commitAnimations for the frame change to be
    // animated.
    ChangeProperty();
    ui::View::commitAnimations();
    return true;
}

void StockDetailCtrl::ChangeProperty() {
    if (!m_MainView) return;
    for (const auto& v : m_TRMView->subviews()) {
        auto* btn = dynamic_cast<AidTxtBtn*>(v.get());
        // An empty title must be skipped here, because find returns 0 for an empty string and the
        // button would pass for the arrow.
        if (!btn || !btn->ShowTitle || btn->ShowTitle->empty()) continue;
        if (std::string("→←").find(*btn->ShowTitle) == std::string::npos) continue;
        btn->ResetData(std::string(m_PropertyShow ? "→" : "←"));
    }
    const double pageW = view()->frame().width();
    const cg::Rect mf = m_MainView->frame();
    // The panel itself does not move; the main view, which lies above it, narrows to uncover it.
    // On a page 1000 wide with a panel of 200, the main view is 800 wide with the panel shown and
    // 1000 without.
    const double mainW = m_PropertyShow ? pageW - m_PropertyView->frame().width() : pageW;
    m_MainView->setFrame(cg::Rect(mf.minX(), mf.minY(), mainW, mf.height()));
    const double m = m_MainVMargin;
    const cg::Rect inner(m, m, mainW - 2 * m, mf.height() - 2 * m);
    theMinLineCtrl->SetHorOrVer(inner);
    theKLineCtrl->SetHorOrVer(inner);
    theNewsCtrl->SetHorOrVer(inner);
    theCJMXCtrl->SetHorOrVer(inner);
}

void StockDetailCtrl::ChangePropertySub() {
    if (!m_PropertyView) return;
    const int ed = m_PEditionT;
    const bool pk = m_PKDDMSID == 0;
    m_5BSView->setHidden(!(ed == 0 || ed == 1));
    m_PKDDMView->setHidden(ed != 0);
    // Only edition 0 has the tab row, so m_PKDDMSID counts only there. Of the two scroll tables,
    // edition 1 shows m_FBScrollV, edition 2 neither and edition 3 both.
    if (ed == 0) {
        m_PKBView->setHidden(!pk);
        m_FBScrollV->setHidden(!pk);
        m_DDBView->setHidden(pk);
        m_DDScrollV->setHidden(pk);
    } else {
        m_PKBView->setHidden(false);
        m_DDBView->setHidden(true);
        m_FBScrollV->setHidden(ed == 2);
        m_DDScrollV->setHidden(ed != 3);
    }
    const double panelH = m_PropertyView->frame().height();
    const double m = m_MainVMargin;
    const double A = panelH - 2 * m;
    int running = 0;
    auto quoteHeight = [&] {
        // Twenty points a row plus 10: an index with m_bSHSZ set has 8 + 4 + 3 = 15 rows and gets
        // 310, one with only m_bIsHK set has 11 and gets 230, and any other index gets 170.
        if (m_bIsIndex) return (8 + (m_bSHSZ ? 4 : 0) + (m_bSHSZ || m_bIsHK ? 3 : 0)) * 20 + 10;
        return m_bIsQH ? 220 + 10 : 160 + 10;
    };
    // Stacks the areas in the order of the calls below. A hidden area takes no space, and a
    // visible one moves running on by its height in whole points plus a gap of 5.
    auto place = [&](UIB& area, double height) {
        if (area.isHidden()) return;
        const cg::Rect f = area.frame();
        const cg::Rect to(f.minX(), m + running, f.width(), std::max(0.0, height));
        if (&area == m_PKDDMView.get())
            area.SetSelfFrame(to);
        else
            area.setFrame(to);
        running += int(height) + 5;
    };
    place(*m_5BSView, bookLevels() * 40 + 10);
    place(*m_PKDDMView, m_PKDDMView->frame().height());
    place(*m_PKBView, quoteHeight());
    place(*m_DDBView, quoteHeight());
    // In edition 3 the two tables share what is left. With panelH 600, running 315 and a margin of
    // 4, this one gets 142 - 5 = 137, running becomes 457 and the last table gets 592 - 457 = 135.
    // In other editions a visible table takes all the rest.
    place(*m_FBScrollV, ed == 3 ? std::trunc((panelH - running) / 2) - 5 : A - running);
    place(*m_DDScrollV, A - running);
}
