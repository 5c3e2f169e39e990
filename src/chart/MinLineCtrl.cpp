// Minute-line chart: requests and refresh, the price and volume ranges, the layout, and the cursor gestures.
#include "chart/MinLineCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chart/ChartCommon.h"
#include "chart/ChartDelegate.h"
#include "chart/ChartMath.h"
#include "quote/DataPool.h"
#include "quote/MarketTimes.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "quote/QuoteRequests.h"
#include "toolkit/hq_util.h"
#include "uikit/gesture.h"

// Keeps one instrument's minutes in m_mlineList and carries them from request to screen.
// ChangeStock empties the old data and calls ReqNetData; the reply reaches OnNetDataBack, where
// RedrawView(true) recomputes the scale, moves m_CurIndex to the last minute, places the minutes
// and asks for a repaint, which UIB_drawRect splits over three surfaces. SetHorOrVer derives the
// boxes that placement and drawing read, so a new layout also forces a new placement. Touches go
// back from x to minute through the posX values that placement stored.
MinLineCtrl::MinLineCtrl() : m_mlineList(ns::Array::create()), StkMLineDict(ns::Dictionary::create()) {}

MinLineCtrl::~MinLineCtrl() = default;

bool MinLineCtrl::isFund() const { return m_basicInf && HQUtil::belongToMarket("OF", m_basicInf->code); }

// Null when the entry is not a StkMinLineItem, which is why the loops test each result. The
// pointer is borrowed: the list owns the item, so don't keep it across a change of m_mlineList.
StkMinLineItem* MinLineCtrl::minute(size_t i) const {
    return m_mlineList->objectAtIndex(i).objectAs<StkMinLineItem>().get();
}

// Reads m_basicInf without a test; ReqNetData, its caller, has already returned if there is no
// instrument. A container that is a ChartQuoteHost sends through its own requester, otherwise the
// request goes straight to the pool in the container's name.
void MinLineCtrl::sendDynamicForContainer() {
    const std::string& code = m_basicInf->code;
    if (auto host = delegateAs<ChartQuoteHost>()) {
        host->chartHostQuote().send(&NetDataCenter::RequestByStkCode, code, QuoteMsg::DynamicInfo, StkMLineDict);
        return;
    }
    // A container that is a requester itself hears the reply; without a container it still updates the
    // instrument record the chart scales by.
    if (auto pool = m_quote.pool())
        pool->IO_NetDataCenter->RequestByStkCode(delegateAs<DataPoolProtocol>(), code, QuoteMsg::DynamicInfo,
                                                 StkMLineDict);
}

// The order matters: isFund() looks at m_basicInf, so the container's volume choice is saved while
// the old instrument is still set and applied once the new one is. If the box was switched off for
// a stock, it stays off after a detour through a fund, because the fund's forced false is not
// saved.
void MinLineCtrl::ChangeStock(const ns::Ref<StockBasicInf>& stock) {
    // Funds have no volume; any other instrument shows the box only if the container wants it (the
    // order page's small chart switches it off).
    if (!isFund()) volWanted_ = m_VolFAble;
    m_basicInf = stock;
    m_cursor.hide();
    UpdateLock = false;
    m_VolFAble = volWanted_ && !isFund();
    // The empty rect keeps the current frame and only recomputes the boxes, since m_VolFAble may
    // just have changed the height of the price panel.
    if (isViewLoaded()) SetHorOrVer(cg::Rect());
    StkMLineDict->removeAllObjects();
    m_mlineList->removeAllObjects();
    // With the list just emptied this sets m_CurIndex to -1, so the detail line and the cross-hair
    // draw nothing until minutes arrive.
    RedrawView(true);
    // Without an instrument the chart is only emptied.
    if (!m_basicInf) return;
    // Started at most once: later instruments reuse the running timer, whose ticks UpdateNet
    // ignores while there is no instrument.
    if (!m_quote.refreshing() && SelfUpdateAble)
        m_quote.startRefresh(double(m_RefurbishTime), [this] { UpdateNet(); });
    ReqNetData();
}

// The timer's tick. It skips a locked or hidden chart, whereas ReqNetData tests only for an
// instrument, so a direct call requests even then.
void MinLineCtrl::UpdateNet() {
    if (UpdateLock || !m_basicInf) return;
    if (isViewLoaded() && view()->isHidden()) return;
    ReqNetData();
}

void MinLineCtrl::ReqNetData() {
    if (!m_basicInf) return;
    QuoteReq::CompleteMinuteLine(*StkMLineDict, m_basicInf, m_mlineList);
    if (!isFund()) {
        // The dynamic quote goes to the container, which shares the instrument's record with the chart.
        sendDynamicForContainer();
        m_quote.send(&NetDataCenter::RequestMinLine, m_basicInf->code, StkMLineDict);
    } else {
        // A fund's points are dropped before each request, while other instruments keep their
        // minutes. Until the reply comes the list is empty, and detailItems rejects the old
        // m_CurIndex as out of range.
        m_mlineList->removeAllObjects();
        m_quote.send(&NetDataCenter::RequestByStkCode, m_basicInf->code, QuoteMsg::FundKLine, StkMLineDict);
    }
}

void MinLineCtrl::OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>&) {
    if (reqType == QuoteMsg::MinLine || reqType == QuoteMsg::FundKLine) RedrawView(true);
}

// With recalc false this only repaints. With true, m_maxMinCount has to be set before placement,
// which spreads the minutes over that many steps, and placed_ has to be cleared or placeIfNeeded
// would return at once.
void MinLineCtrl::RedrawView(bool recalc) {
    if (recalc) {
        calcMaxMinPriceVol();
        m_CurIndex = int(m_mlineList->count()) - 1;
        if (m_basicInf && !m_basicInf->code.empty()) m_maxMinCount = MarketTimes::Instance().getMinCount(m_basicInf->code);
        placed_ = false;
        placeIfNeeded();
    }
    if (m_frView) m_frView->setNeedsDisplay();
}

// A fund's scale runs from the lowest to the highest of its two series. Any other scale is
// symmetric about the previous close, which puts that close in the middle of the panel. Without an
// instrument, or for a fund without points, the old range stays.
void MinLineCtrl::calcMaxMinPriceVol() {
    const size_t n = m_mlineList->count();
    if (!m_basicInf) return;
    if (isFund()) {
        if (n == 0) return;
        int top = -99999, bottom = 999999;
        for (size_t i = 0; i < n; ++i) {
            const StkMinLineItem* m = minute(i);
            if (!m) continue;
            top = std::max({top, m->price, m->ave});
            bottom = std::min({bottom, m->price, m->ave});
        }
        m_nMaxPrice = top;
        m_nMinPrice = bottom;
        return;
    }
    // 64-bit, so that the sums and differences below cannot overflow before truncSat brings them
    // back to int.
    const int64_t close = m_basicInf->closeprice;
    int64_t hi = m_basicInf->highprice, lo = m_basicInf->lowprice;
    const bool index = m_basicInf->type == 0;
    // The quote's own high and low are enough unless one is missing; for type 0 the minutes always
    // widen them.
    const bool scan = index || hi < 1 || lo < 1;
    // A quote without a low (nothing traded yet) gives the scan no floor of 0: that would stretch the
    // scale to twice the previous close. The minutes alone then set the low.
    constexpr int64_t kNoLow = INT64_MAX;
    if (lo < 1) lo = kNoLow;
    int maxVol = 0;
    for (size_t i = 0; i < n; ++i) {
        const StkMinLineItem* m = minute(i);
        if (!m) continue;
        if (scan) {
            hi = std::max<int64_t>({hi, m->ave, m->price});
            if (m->price > 0 && m->ave > 0) lo = std::min<int64_t>({lo, m->price, m->ave});
        }
        maxVol = std::max(maxVol, m->vol);
    }
    if (lo == kNoLow) lo = close;
    // The larger distance serves both sides: close 1000, high 1030 and low 990 give 30, so the
    // scale is 970 to 1030.
    int64_t d = std::max(hi - close, close - lo);
    if (!index) {
        // At least 1% each way, so tiny moves don't fill the panel: close 1000 with d = 3 becomes
        // 990 to 1010.
        if (close > 0 && float(d) / float(close) < 0.01f) d = chart::truncSat(0.01 * double(close));
    } else {
        int percent = 1;
        // Rounded up to a whole percent: close 3000 with d = 40 is 1.33%, taken as 2%, so d
        // becomes 60.
        if (close >= 1) percent = chart::truncSat(std::ceil(double(float(d) / float(close)) * 100));
        percent = std::max(percent, 1);
        d = chart::truncSat(double(close) * percent / 100);
    }
    m_nMaxPrice = chart::truncSat(double(close + d));
    m_nMinPrice = chart::truncSat(double(close - d));
    // Must come last, as it replaces the range above: with at most one minute the scale is 10%
    // each way, 900 to 1100 for a close of 1000.
    if (n <= 1 && close > 0) {
        m_nMaxPrice = chart::truncSat(double(close) * 1.1);
        m_nMinPrice = chart::truncSat(double(close) * 0.9);
    }
    m_nMaxVol = maxVol;
}

// ---- layout ---------------------------------------------------------------------------------------------

void MinLineCtrl::loadView() {
    VCtrlB::loadView();
    UIB* root = rootView();
    root->setClipsToBounds(true);
    const auto pool = m_quote.pool();
    m_BackColor = cg::Color(chart::userSetting(pool.get(), "UImainBackColor", m_BackColor));
    m_RefurbishTime = chart::refreshPeriod(pool.get(), m_RefurbishTime);
    // shared_from_this() needs the chart to be owned by a shared_ptr already, as create()
    // arranges.
    auto self = std::static_pointer_cast<MinLineCtrl>(shared_from_this());
    m_frView = chart::makeSurface(*root, self, false, 1, false);
    m_cursorView = chart::makeSurface(*root, self, true, 1, false);
}

void MinLineCtrl::ResetRect(const cg::Rect& rect) {
    if (isViewLoaded()) view()->setFrame(rect);
}

void MinLineCtrl::SetHorOrVer(const cg::Rect& rect) {
    UIB* root = rootView();
    if (rect.width() > 0 && rect.height() > 0) ResetRect(rect);
    root->setNeedsDisplay();
    const double W = root->frame().width(), H = root->frame().height();
    // 46 is the 23-point strip for the detail line plus the 23-point strip for the times. For H =
    // 300, h is 254 and v is 60: the price box spans 23 to 212, then a gap of 5, and the volume
    // box 217 to 277.
    const double h = std::trunc(H - 46), v = std::trunc(H * 0.2);
    const double p = m_PriceFAble ? 66 : 0, q = m_PercentFAble ? 66 : 0;
    m_MainBox = m_VolFAble ? cg::Rect(0, 23, W, h - (v + 5)) : cg::Rect(0, 23, W, h);
    m_MainAct = cg::Rect(p + 2, m_MainBox.minY() + 2, m_MainBox.width() - (p + q + 4), m_MainBox.height() - 4);
    m_VolBox = cg::Rect(0, H - 23 - v, W, v);
    m_VolAct = cg::Rect(p + 2, m_VolBox.minY() + 2, m_VolBox.width() - (p + q + 4), m_VolBox.height() - 4);
    // Covers both plots and the gap between them, so the cursor's vertical line can run through
    // price and volume.
    m_ActBox = cg::Rect(p + 2, 25, W - (p + q + 4), h - 4);
    m_frView->SetSelfFrame(cg::Rect(0, 0, W, H));
    m_cursorView->SetSelfFrame(cg::Rect(0, 0, W, H));
    m_cursor.hide();
    placed_ = false;
    placeIfNeeded();
}

bool MinLineCtrl::UIB_drawRect(UIB& view, cg::Context& context) {
    const cg::Rect r = view.frame();
    if (&view == rootView()) {
        drawBackground(context, r);
    } else if (&view == m_frView.get()) {
        // While the cursor is shown its own surface draws the detail line, so the line must not
        // appear here as well.
        if (!cursorShown()) drawDetialWin(context, r);
        drawMinVolLine(context, r);
        drawPriceText(context, r);
    } else if (&view == m_cursorView.get()) {
        drawDetialWin(context, r);
        drawCursor(context, r);
    }
    return true;
}

void MinLineCtrl::placeIfNeeded() {
    if (placed_ || !isViewLoaded()) return;
    placeMinutes(nullptr);
    placed_ = true;
}

void MinLineCtrl::killObject() {
    m_quote.close();
    if (m_frView) m_frView->setTheDelegate({});
    if (m_cursorView) m_cursorView->setTheDelegate({});
    VCtrlB::killObject();
}

void MinLineCtrl::viewDidUnload() {
    m_frView.reset();
    m_cursorView.reset();
    VCtrlB::viewDidUnload();
}

// ---- cursor and gestures --------------------------------------------------------------------------------

int MinLineCtrl::getXPosIndex(float x) const {
    float prev = float(m_ActBox.minX());
    for (size_t i = 0; i < m_mlineList->count(); ++i) {
        const StkMinLineItem* m = minute(i);
        if (!m) continue;
        if (prev <= x && x <= float(m->posX)) return int(i);
        prev = float(m->posX);
    }
    return m_CurIndex;
}

void MinLineCtrl::handleTapFrom_(ui::GestureRecognizer* recognizer) {
    m_cursor.tap(recognizer ? recognizer->view() : nullptr);
}

void MinLineCtrl::handleDblTapFrom_(ui::GestureRecognizer*) {
    if (auto d = delegateAs<EvtDblClickTarget>()) d->EvtDblClick(this, nullptr);
}

void MinLineCtrl::handleLongPressFrom(ui::GestureRecognizer* recognizer) {
    if (recognizer) m_cursor.press(*recognizer);
}

void MinLineCtrl::handlePanFrom(ui::PanGestureRecognizer& recognizer) {
    ui::View* v = recognizer.view();
    const cg::Point p = recognizer.locationInView(v);
    if (v == m_cursorView.get()) {
        m_cursor.drag(p);
    } else if (v == m_frView.get()) {
        panOnChart(recognizer.state(), p);
    }
}

// m_lockMove takes a pan from 0 (started) over 1 (moved more than 50 points) to 3 (reported), so
// the container hears of one swipe at most once. d is start minus current x, so positive means
// leftwards: from 200 to 140 reports 60.
void MinLineCtrl::panOnChart(ui::GestureState state, cg::Point location) {
    if (state == ui::GestureState::Began) {
        m_touchPos = location;
        m_lockMove = 0;
    } else if (state == ui::GestureState::Changed) {
        const int d = chart::truncSat(m_touchPos.x - location.x);
        if (std::abs(d) > 50 && m_lockMove == 0) m_lockMove = 1;
        if (m_lockMove == 1) {
            if (auto target = delegateAs<OnMCETarget>()) {
                target->OnMCE(this, d);
                m_lockMove = 3;
            }
        }
    }
}
