/*
 * Shows one instrument in two charts that share a single record, m_SBI. openStock puts the code
 * into the record and asks for the static quote; only when that answer arrives does OnNetDataBack
 * pass the record to the charts. An empty name in the record therefore marks an answer still
 * awaited. Closing merely locks the charts, so reopening the same code can refresh them without a
 * new static request.
 */
#include "detail/SmallStockDetailCtrl.h"

#include <algorithm>
#include <cmath>

#include "chart/ChartCommon.h"
#include "chart/KLineCtrl.h"
#include "chart/MinLineCtrl.h"
#include "graphics/context.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteRequests.h"
#include "ui/QELMainCtrlProtocol.h"

SmallStockDetailCtrl::SmallStockDetailCtrl()
    : theMinLineCtrl(MinLineCtrl::create()),
      theKLineCtrl(KLineCtrl::create()),
      m_SBI(std::make_shared<StockBasicInf>()),
      m_reqParams(ns::Dictionary::create()) {
    theMinLineCtrl->m_VolFAble = false;
    theMinLineCtrl->SelfUpdateAble = true;
    theKLineCtrl->m_VolFAble = false;
}

// The delegates are set here and not in the constructor, because no shared pointer owns the window
// until make_shared returns.
ns::Ref<SmallStockDetailCtrl> SmallStockDetailCtrl::create() {
    auto window = std::make_shared<SmallStockDetailCtrl>();
    window->theMinLineCtrl->setTheDelegate(window);
    window->theKLineCtrl->setTheDelegate(window);
    return window;
}

// ---- the instrument ----------------------------------------------------------------------------------------------

void SmallStockDetailCtrl::dropRequests() {
    theMinLineCtrl->UpdateLock = true;
    theKLineCtrl->UpdateLock = true;
    theMinLineCtrl->CancelRequests();
    theKLineCtrl->CancelRequests();
}

// The parameters are built from m_SBI, so its code must be set first.
void SmallStockDetailCtrl::requestStatic() {
    m_reqParams = QuoteReq::Instrument(m_SBI);
    m_quote.send(&NetDataCenter::RequestStaticInfo, m_reqParams);
}

void SmallStockDetailCtrl::openStock(const std::optional<std::string>& code) {
    if (!code) return;
    if (*code == m_SBI->code) {
        // Reopened on the same row: the charts were locked when the window closed.
        if (m_SBI->name.empty()) {
            requestStatic();
            return;
        }
        theMinLineCtrl->UpdateLock = false;
        theKLineCtrl->UpdateLock = false;
        // A chart has an instrument only after its ChangeStock, so one that never received the
        // record is not asked to refresh.
        if (theKLineCtrl->m_basicInf) theKLineCtrl->RetrenchReqKline(true);
        if (theMinLineCtrl->m_basicInf) theMinLineCtrl->ReqNetData();
        return;
    }
    // The charts may already hold this same record, so clearing it changes what they see at once.
    // Clearing also empties the name, which the reopen test above depends on.
    m_SBI->clear();
    m_SBI->code = *code;
    // Old requests are cancelled before the new one is sent; the other way round the new one would
    // be cancelled too.
    m_quote.cancel();
    dropRequests();
    requestStatic();
}

void SmallStockDetailCtrl::OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>&) {
    // The minute chart's dynamic quotes come through the same requester and must not restart the
    // charts.
    if (!QuoteReq::IsStaticInfo(reqType)) return;
    theKLineCtrl->ChangeStock(m_SBI);
    theMinLineCtrl->ChangeStock(m_SBI);
}

void SmallStockDetailCtrl::EvtDblClick(ns::Object* sender, ns::Object*) {
    const int tab = sender == theMinLineCtrl.get() ? 2 : sender == theKLineCtrl.get() ? 3 : -1;
    if (auto list = delegateAs<SmallStockDetailDelegate>()) list->EvtDblClick(*this, tab);
}

void SmallStockDetailCtrl::ContentHiddened() {
    if (theMinLineCtrl->m_cursorView) theMinLineCtrl->m_cursorView->setHidden(true);
    if (theKLineCtrl->m_cursorView) theKLineCtrl->m_cursorView->setHidden(true);
    if (auto root = RootCtrl()) root->TopCtrl_SetPrNeBtnTarget({});
    // The requests are not cancelled and the record is kept; openStock lifts these locks when the
    // same code is reopened.
    theKLineCtrl->UpdateLock = true;
    theMinLineCtrl->UpdateLock = true;
}

// The requester is closed first so that no answer reaches charts being torn down, and the charts
// lose their delegate before they are killed.
void SmallStockDetailCtrl::killObject() {
    m_quote.close();
    theMinLineCtrl->setTheDelegate({});
    theKLineCtrl->setTheDelegate({});
    dropRequests();
    theMinLineCtrl->killObject();
    theKLineCtrl->killObject();
    VCtrlB::killObject();
}

// ---- layout and drawing ---------------------------------------------------------------------------------------------

void SmallStockDetailCtrl::loadView() {
    VCtrlB::loadView();
    view()->setBackgroundColor(cg::Color(chart::userSetting(m_quote.pool().get(), "UImainBackColor", 0xFF110011)));
    view()->addSubview(theMinLineCtrl->viewRef());
    view()->addSubview(theKLineCtrl->viewRef());
}

double SmallStockDetailCtrl::heightForWidth(double width) {
    // Width 768 gives 331.03 - 42, cut to 289. Width 600 gives 216 and is raised to 242; width
    // 1024 gives 399 and is lowered to 360.
    return std::clamp(std::trunc(width / 2 / 1.16 - 42), kMinHeight, kMaxHeight);
}

void SmallStockDetailCtrl::ResetRect(const cg::Rect& rect) {
    ui::View* v = view();
    v->setFrame(cg::Rect(v->frame().minX(), rect.minY(), rect.width(), heightForWidth(rect.width())));
}

void SmallStockDetailCtrl::SetHorOrVer(const cg::Rect& rect) {
    if (rect.width() > 0 && rect.height() > 0) ResetRect(rect);
    const double W = view()->frame().width(), H = view()->frame().height();
    theMinLineCtrl->m_PriceFAble = theKLineCtrl->m_PriceFAble = H >= 230;
    // Each chart has a 5-point margin inside its half. With W = 768 both are 374 wide, at x 5 and
    // x 389.
    const double half = std::trunc(W / 2);
    theMinLineCtrl->SetHorOrVer(cg::Rect(5, 5, half - 10, H - 10));
    theKLineCtrl->SetHorOrVer(cg::Rect(half + 5, 5, half - 10, H - 10));
}

bool SmallStockDetailCtrl::UIB_drawRect(UIB& v, cg::Context& c) {
    if (!isViewLoaded() || &v != view()) return false;
    c.setShouldAntialias(false);
    c.setFillColor(cg::fromRGBA(1, 1, 1, 0.13));
    c.fillRect(cg::Rect(0, 0, v.frame().width(), v.frame().height()));
    return true;
}
