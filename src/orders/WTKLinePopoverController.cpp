/*
 * Shows a minute chart that follows the page's security. openStock empties the shared record,
 * locks the chart and asks for the static quote; the reply comes to OnNetDataBack, which hands the
 * filled record to the chart. Hiding the page tears the chart down and puts a fresh one in its
 * place, so theMinLineCtrl must not be cached by callers.
 */
#include "orders/WTKLinePopoverController.h"

#include "chart/MinLineCtrl.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteRequests.h"
#include "trade_kit/WTStyle.h"

namespace {

// The controller's root view, which reports each change of its frame.
class FrameReportingView : public UIB {
public:
    using UIB::UIB;
    std::function<void()> frameDidChange;
    // The old frame is read before the base call, so setting an equal frame does not lay the chart
    // out again.
    void setFrame(const cg::Rect& frame) override {
        cg::Rect old = this->frame();
        UIB::setFrame(frame);
        if (frameDidChange && this->frame() != old) frameDidChange();
    }
};

}  // namespace

// The chart's delegate is a weak reference to a shared object, which does not exist yet inside the
// constructor.
ns::Ref<WTKLinePopoverController> WTKLinePopoverController::create() {
    auto c = std::make_shared<WTKLinePopoverController>();
    c->theMinLineCtrl->setTheDelegate(ns::Weak<ns::Object>(c));
    return c;
}

WTKLinePopoverController::WTKLinePopoverController()
    : m_SBI(std::make_shared<StockBasicInf>()), theMinLineCtrl(MinLineCtrl::create()) {
    theMinLineCtrl->m_VolFAble = false;  // no volume box
    theMinLineCtrl->SelfUpdateAble = true;
}

WTKLinePopoverController::~WTKLinePopoverController() = default;

void WTKLinePopoverController::loadView() {
    auto v = std::make_shared<FrameReportingView>(cg::Rect(0, 0, 320, 240));
    v->setTheDelegate(ns::Weak<ns::Object>(shared_from_this()));
    v->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    v->setBackgroundColor(WTMainBackColor());
    setView(v);
    // installChart reads view(), so it has to follow setView.
    installChart();
    // A strong reference in the callback would make the view and its controller keep each other
    // alive.
    ns::Weak<WTKLinePopoverController> weak = ns::self(this);
    v->frameDidChange = [weak] {
        if (auto me = weak.lock()) me->layoutChart();
    };
}

void WTKLinePopoverController::installChart() {
    ui::View* chart = theMinLineCtrl->view();
    chart->setFrame(view()->bounds());
    chart->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view()->addSubview(theMinLineCtrl->viewRef());
}

void WTKLinePopoverController::layoutChart() {
    theMinLineCtrl->SetHorOrVer(view()->bounds());
    theMinLineCtrl->view()->setNeedsDisplay();
}

void WTKLinePopoverController::resetFrame(const cg::Rect& rect) { view()->setFrame(rect); }

void WTKLinePopoverController::openStock(const std::optional<std::string>& code) {
    if (!code || *code == m_SBI->code) return;
    m_SBI->clear();
    // Set after the clear, which empties the record.
    m_SBI->code = *code;
    m_quote.cancel();
    // The chart may still hold this same record, so its updates are locked while the record is
    // refilled.
    theMinLineCtrl->UpdateLock = true;
    if (auto pool = m_quote.pool()) pool->DelRequestByAppID(std::nullopt, theMinLineCtrl.get());
    m_quote.send(&NetDataCenter::RequestStaticInfo, QuoteReq::Instrument(m_SBI));
}

void WTKLinePopoverController::OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>&) {
    // The request was given m_SBI to fill, so the reply's parameters are not read; other kinds of
    // reply are ignored.
    if (QuoteReq::IsStaticInfo(reqType)) theMinLineCtrl->ChangeStock(m_SBI);
}

void WTKLinePopoverController::viewWillDisappear(bool animated) {
    if (theMinLineCtrl->m_cursorView) theMinLineCtrl->m_cursorView->setHidden(true);
    theMinLineCtrl->UpdateLock = true;
    m_quote.cancel();
    theMinLineCtrl->killObject();
    // A torn-down chart draws no more: a fresh one takes its place, so that the page shown again shows
    // its instrument again (the record is forgotten, so the same code is asked for anew).
    if (isViewLoaded()) theMinLineCtrl->view()->removeFromSuperview();
    // The settings of the constructor and of create() are repeated for the new chart; a change
    // there belongs here too.
    theMinLineCtrl = MinLineCtrl::create();
    theMinLineCtrl->m_VolFAble = false;
    theMinLineCtrl->SelfUpdateAble = true;
    theMinLineCtrl->setTheDelegate(ns::Weak<ns::Object>(shared_from_this()));
    m_SBI->clear();
    m_SBI->code.clear();
    // Without a view there is nothing to attach to yet, and loadView installs the chart later.
    if (isViewLoaded()) installChart();
    VCtrlB::viewWillDisappear(animated);
}
