// K-line chart: views and lists, the layout rectangles, the visible range and price range, the three lists
// and the gestures (cursor, swipe and double tap to the container, two-finger scroll, pinch zoom).
#include <algorithm>
#include <cmath>

#include "chart/ChartCommon.h"
#include "chart/ChartDelegate.h"
#include "chart/ChartMath.h"
#include "chart/KLineCtrl.h"
#include "foundation/log.h"
#include "quote/QuoteRequests.h"
#include "toolkit/hq_util.h"
#include "ui/AidTxtBtn.h"
#include "ui/VGroupTxtBtn.h"
#include "uikit/gesture.h"

namespace {

// The order matters: an item's position in the list is what periodOfItem turns into a KLineType,
// and loadView preselects item 5, 日K线.
constexpr const char* kPeriodItems = "1分钟:5分钟:15分钟:30分钟:60分钟:日K线:周K线:月K线";
// The item number is stored as m_exrightType and is the adjustment mode itself: 0 none, 1 forward,
// 2 backward.
constexpr const char* kExrightItems = "不复权:前复权:后复权";
// Must keep the order of m_TechTypes, because OnTIMClick uses one item number for both the title
// and the index type.
constexpr const char* kTechItems = "VOL:MACD:KDJ:CCI:RSI:BIAS:WR:DMA:BOLL";

// The lower bound is applied last, so lo wins if the bounds cross, and a NaN also comes out as lo.
float clampf(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

void KLineCtrl::loadView() {
    VCtrlB::loadView();
    UIB* root = rootView();
    root->setClipsToBounds(true);
    const auto pool = m_quote.pool();
    // Read before the lists are built, since makeList copies m_BackColor into each of them.
    m_BackColor = cg::Color(chart::userSetting(pool.get(), "UImainBackColor", m_BackColor));
    m_RefurbishTime = chart::refreshPeriod(pool.get(), m_RefurbishTime);
    // BOLL has a calculator of its own, so laying it over the prices leaves the index held in
    // m_techIndex alone.
    m_bollList.setTechType(TechIndex::BOLL);
    m_techIndex.setTechType(m_MainTechIndex);

    auto self = std::static_pointer_cast<KLineCtrl>(shared_from_this());
    const cg::Rect frame = root->frame();
    m_frView = chart::makeSurface(*root, self, false, 2, true);
    m_cursorView = chart::makeSurface(*root, self, true, 2, false);

    // The chart keeps the buttons and the buttons keep these callbacks; a strong reference here
    // would close a cycle and the chart would never be freed.
    ns::Weak<KLineCtrl> weak = self;
    auto onButton = [weak](UIB* b) {
        if (auto s = weak.lock()) return s->OnMoveWinBtnClick(b);
        return 0;
    };
    auto makeButton = [&](const cg::Rect& r, const char* title, cg::Rect corners) {
        auto b = std::make_shared<AidTxtBtn>(r);
        b->Conners = corners;
        SetAidTxtBtnStyle(*b);
        b->setTheDelegate(self);
        b->touchesEndedSEL = onButton;
        b->ResetData(std::string(title));
        root->addSubview(b);
        return b;
    };
    // The height passed in is only a placeholder: OnMoveWinBtnClick works out the real frame from
    // the number of titles when the list's button is pressed.
    auto makeList = [&](const cg::Rect& r, int selected, const char* items, int (KLineCtrl::*action)(VGroupTxtBtn*)) {
        auto l = VGroupTxtBtn::create(r);
        l->BackColor = m_BackColor;
        l->borderSize = 4;
        l->ItemHeight = 32;
        l->SelectID = selected;
        l->SetTitle(std::string(items));
        l->setHidden(true);
        l->setTheDelegate(self);
        // The cast relies on the list passing itself as the sender.
        l->touchesEndedSEL = [weak, action](UIB* list) {
            auto s = weak.lock();
            return s ? ((*s).*action)(static_cast<VGroupTxtBtn*>(list)) : 0;
        };
        root->addSubview(l);
        return l;
    };
    const double W = frame.width();
    m_KLPBtn = makeButton(cg::Rect(1, 1, 65, 22), "日K线", cg::Rect(5, 0, 0, 0));
    m_KLPMBtn = makeList(cg::Rect(m_KLPBtn->frame().minX(), m_KLPBtn->frame().maxY(), 65, 100), 5, kPeriodItems,
                         &KLineCtrl::OnKLPMClick);
    m_KLCQBtn = makeButton(cg::Rect(W - 66, 1, 65, 22), "不复权", cg::Rect(0, 0, 5, 0));
    // The adjustment applies to KLineType 7 alone; OnKLPMClick repeats this test whenever the
    // period changes.
    m_KLCQBtn->setHidden(KLineType != 7);
    m_KLCQMBtn = makeList(cg::Rect(m_KLCQBtn->frame().minX(), m_KLCQBtn->frame().maxY(), 65, 100), 0,
                          kExrightItems, &KLineCtrl::OnKLCQMClick);
    // Without the volume box this pair is not made, so code that uses m_TIBtn or m_TIMBtn outside
    // the list's own handler has to test for null.
    if (m_VolFAble) {
        m_TIBtn = makeButton(cg::Rect(1, 1, 65, 22), "VOL", cg::Rect(5, 0, 0, 0));
        m_TIMBtn = makeList(cg::Rect(1, -239, 65, 100), 0, kTechItems, &KLineCtrl::OnTIMClick);
    }
}

void KLineCtrl::SetAidTxtBtnStyle(AidTxtBtn& btn) {
    btn.borderColor1 = btn.borderColor2 = 0;
    btn.fontColor1 = 0x88FFFFFF;
    btn.fontColor2 = 0xFFFFFFFF;
    btn.backColor1 = 0x33FFFFFF;
    btn.backColor2 = 0x16FFFFFF;
    btn.backColor3 = 0x44FFFFFF;
    btn.backColor4 = 0x22FFFFFF;
}

void KLineCtrl::ResetRect(const cg::Rect& rect) {
    if (isViewLoaded()) view()->setFrame(rect);
}

// Needs loadView to have run, as it uses the surfaces and buttons directly. An empty rect keeps
// the present frame and only lays out again.
void KLineCtrl::SetHorOrVer(const cg::Rect& rect) {
    UIB* root = rootView();
    if (rect.width() > 0 && rect.height() > 0) ResetRect(rect);
    root->setNeedsDisplay();
    // Measured after ResetRect, so that the boxes follow the new frame.
    const double W = root->frame().width(), Hv = root->frame().height();
    // A column 66 wide stays free on the left when m_PriceFAble is set; every bar area starts to
    // the right of it.
    const double L = m_PriceFAble ? 66 : 0;
    const double H = std::trunc(Hv - 46);
    // For W 400 and Hv 446, H is 400. With the volume box the main box runs from y 23 to 288 and
    // the volume box from 293 to 423; without it the main box reaches 423 itself.
    m_MainBox = m_VolFAble ? cg::Rect(0, 23, W, H - 135) : cg::Rect(0, 23, W, H);
    m_MainAct = cg::Rect(L + 2, m_MainBox.minY() + 2, m_MainBox.width() - (L + 4), m_MainBox.height() - 4);
    m_VolBox = cg::Rect(0, Hv - 153, W, 130);
    m_VolAct = cg::Rect(L + 2, m_VolBox.minY() + 25, m_VolBox.width() - (L + 4), m_VolBox.height() - 27);
    // Spans from the top of the main bar area to the bottom of the volume bar area, 25 to 421 in
    // the same example, with the same left edge and width as both. cursorIndexAt and moveCursor
    // measure x from it.
    m_ActBox = cg::Rect(L + 2, 25, W - (L + 4), H - 4);
    m_frView->SetSelfFrame(cg::Rect(0, 0, W, Hv));
    m_cursorView->SetSelfFrame(cg::Rect(0, 0, W, Hv));
    const double bw = m_KLPBtn->frame().width();
    m_KLCQBtn->setFrame(cg::Rect(W - bw - 1, 1, bw, 22));
    if (m_VolFAble && m_TIBtn) m_TIBtn->setFrame(cg::Rect(1, m_VolBox.minY() + 1, bw, 22));
    OnMoveWinBtnClick(nullptr);
    hideCursor();
    RedrawView(true);
}

// One delegate serves the root and both surfaces and tells them apart by address. The detail
// window goes on the cursor surface while the cursor is shown and on the chart surface otherwise,
// so it is not drawn twice.
bool KLineCtrl::UIB_drawRect(UIB& view, cg::Context& context) {
    const cg::Rect r = view.frame();
    if (&view == rootView()) {
        drawBackground(context, r);
    } else if (&view == m_frView.get()) {
        if (!cursorShown()) drawDetialWin(context, r);
        drawPriceText(context, r);
        drawKVolLine(context, r);
    } else if (&view == m_cursorView.get()) {
        drawDetialWin(context, r);
        drawCursor(context, r);
    }
    return false;
}

bool KLineCtrl::cursorShown() const { return m_cursor.shown(); }

void KLineCtrl::hideCursor() { m_cursor.hide(); }

// ---- visible range and price range ----------------------------------------------------------------------

namespace {
// Bars of width ksize that fit the bar area. The smallest width is the area's width / n held in a float, so
// the quotient may fall a hair short of n; without the allowance, zooming out fully would still hide a bar.
int fitOf(const cg::Rect& act, float ksize) {
    // The allowance is relative: at 500 bars it adds 0.0005 of a bar, enough to undo the float
    // rounding but not to let in a bar that does not fit. A width of zero or less fits no bars and
    // avoids the division.
    return ksize > 0 ? chart::truncSat(act.width() / ksize * (1 + 1e-6)) : 0;
}
}  // namespace

// m_offset counts the bars hidden on the newer side, so 0 shows the latest bar. With 500 bars and
// room for 120 the largest offset is 380, which shows bars 0 to 119.
int KLineCtrl::getMaxOffset() const {
    const int n = int(m_klineList->size()), fit = fitOf(m_MainAct, m_ksize[0]);
    return n > fit ? n - fit : 0;
}

// The width at which all bars just fill the area: 330 wide with 500 bars gives 0.66. An empty list
// gives 1 instead of a division by zero.
float KLineCtrl::getMinKSize() const {
    const int n = int(m_klineList->size());
    return n > 0 ? float(m_MainAct.width() / n) : 1.0f;
}

// Turns the offset into the visible index range, both ends included. With 500 bars, room for 120
// and offset 30, that is 350 to 469. An empty list gives 0 to -1, so loops over the range do
// nothing.
void KLineCtrl::calcKlineFrTo() {
    const int n = int(m_klineList->size()), fit = fitOf(m_MainAct, m_ksize[0]);
    int shown;
    if (n > fit) {
        shown = fit;
        // Fewer bars than fit would remain on the older side, so the offset is pulled back until
        // the area is full again.
        if (n - m_offset < fit) m_offset = n - fit;
    } else {
        shown = n;
        m_offset = 0;
    }
    m_nIndexFrom = n - shown - m_offset;
    m_nIndexTo = n - m_offset - 1;
}

// Uses the range set by calcKlineFrTo, so that has to be up to date. With no visible bars max
// stays 0 and min stays at the largest int; moveCursor handles such a range by its span of zero or
// less.
void KLineCtrl::calcPriceMaxMin() {
    int max = 0, min = 2147483647;
    const auto& k = *m_klineList;
    for (int i = std::max(m_nIndexFrom, 0); i <= m_nIndexTo && i < int(k.size()); ++i) {
        max = std::max(max, k[size_t(i)]->highprice);
        min = std::min(min, k[size_t(i)]->lowprice);
        if (m_AffixTechIndex != TechIndex::BOLL) {
            if (const MA_VALUE* v = m_maList.getValue(i)) {
                for (float ma : v->dMA) {
                    const int m = chart::truncSat(ma);
                    // A zero average is left out, as it would drag the minimum down to 0 and
                    // flatten the bars.
                    if (m == 0) continue;
                    max = std::max(max, m);
                    min = std::min(min, m);
                }
            }
        }
    }
    if (m_AffixTechIndex == TechIndex::BOLL) {
        float bmax = 0, bmin = 0;
        if (m_bollList.getMaxMinInfo(m_nIndexFrom, m_nIndexTo, &bmax, &bmin)) {
            // The bands are in currency units while bar prices are scaled integers. If the scale
            // is 100, a band at 12.34 is compared as 1234.
            const float scale = float(chart::priceScale(m_basicInf ? m_basicInf->decimal : 0));
            const float smax = bmax * scale, smin = bmin * scale;
            if (smax > 0 && smax > float(max)) max = chart::truncSat(smax);
            // A lower band at or below zero does not widen the range; the lowest bar price then
            // stands.
            if (smin > 0 && smin < float(min)) min = chart::truncSat(smin);
        }
    }
    m_nMaxPrice = max;
    m_nMinPrice = min;
}

// ---- lists ------------------------------------------------------------------------------------------------

int KLineCtrl::OnMoveWinBtnClick(UIB* sender) {
    // A null sender matches no button, so every list gets SHPlay(0); the layout and the list
    // handlers call it that way.
    if (!isViewLoaded()) return 0;
    const double Hv = view()->frame().height();
    struct Pair {
        AidTxtBtn* btn;
        VGroupTxtBtn* list;
        int way;  // 0 below, left-aligned; 1 below, right-aligned; 2 above
    };
    const Pair pairs[] = {{m_KLPBtn.get(), m_KLPMBtn.get(), 0},
                          {m_KLCQBtn.get(), m_KLCQMBtn.get(), 1},
                          {m_TIBtn.get(), m_TIMBtn.get(), 2}};
    for (const Pair& p : pairs) {
        if (!p.list) continue;
        if (sender && sender == p.btn) {
            // Items plus a border at both ends: the eight periods need 8 * 32 + 2 * 4 = 264. The
            // cap keeps a long list within the view's height less 50.
            const double h = std::min(Hv - 50, double(p.list->ButtonsTitle().size()) * p.list->ItemHeight +
                                                   2.0 * p.list->borderSize);
            const cg::Rect b = p.btn->frame();
            const double w = p.list->frame().width();
            cg::Rect r = p.way == 0   ? cg::Rect(b.minX() + 1, b.maxY() + 2, w, h)
                         : p.way == 1 ? cg::Rect(b.minX() - 1, b.maxY() + 2, w, h)
                                      : cg::Rect(b.minX() + 1, b.minY() - h - 2, w, h);
            p.list->SetSelfFrame(r);
            p.list->SHPlay(-1);
        } else {
            p.list->SHPlay(0);
        }
    }
    return 0;
}

int KLineCtrl::OnKLPMClick(VGroupTxtBtn* list) {
    const int item = list ? list->SelectID : -1;
    // periodOfItem must not give a positive value for -1, because list is used without another
    // test below.
    const int value = periodOfItem(item);
    if (value > 0) {
        m_KLPBtn->ResetData(list->ButtonsTitle()[size_t(item)]);
        if (value != KLineType && !isFund()) {
            KLineType = value;
            m_KLCQBtn->setHidden(KLineType != 7);
            // The offset counted bars of the old period and means nothing in the new one, so the
            // view returns to the latest bar.
            m_offset = 0;
            if (KLineType != 7 && m_exrightType != 0) {
                // Only day bars are adjusted; coming back to them shows them unadjusted, and the button
                // and its list say so.
                m_exrightType = 0;
                m_KLCQMBtn->SelectID = 0;
                if (!m_KLCQMBtn->ButtonsTitle().empty()) m_KLCQBtn->ResetData(m_KLCQMBtn->ButtonsTitle()[0]);
            }
            RetrenchReqKline(true);
            // The cached bars of the new period show at once; the reply brings the elapsed ones.
            RedrawView(true);
        }
    }
    OnMoveWinBtnClick(nullptr);
    hideCursor();
    return 0;
}

int KLineCtrl::OnKLCQMClick(VGroupTxtBtn* list) {
    const int item = list ? list->SelectID : -1;
    if (item >= 0 && item < 3) {
        m_KLCQBtn->ResetData(list->ButtonsTitle()[size_t(item)]);
        if (KLineType == 7 && item != m_exrightType && !isFund()) {
            m_exrightType = item;
            // A null result means the events are not held yet and are requested. An empty list is
            // an answer too: there is nothing to adjust and no request is made.
            auto events = QuoteReq::Exrights(*StkKLineDict);
            if (!events)
                ReqExright();
            else
                RedrawView(!events->empty());
        }
    }
    OnMoveWinBtnClick(nullptr);
    hideCursor();
    return 0;
}

// Two choices share this list: BOLL replaces the overlay on the prices and leaves m_MainTechIndex
// alone, while another item sets m_MainTechIndex and brings the moving averages back. So with MACD
// and BOLL both on, picking MACD still counts as a change.
int KLineCtrl::OnTIMClick(VGroupTxtBtn* list) {
    const int item = list ? list->SelectID : -1;
    if (item >= 0 && item < int(m_TechTypes.size())) {
        m_TIBtn->ResetData(list->ButtonsTitle()[size_t(item)]);
        const int t = m_TechTypes[size_t(item)];
        const int overlay = m_AffixTechIndex;
        bool changed = false;
        if (t == TechIndex::BOLL) {
            changed = overlay != TechIndex::BOLL;
            m_AffixTechIndex = TechIndex::BOLL;
        } else if (overlay == TechIndex::BOLL || t != m_MainTechIndex) {
            changed = true;
            if (overlay == TechIndex::BOLL) m_AffixTechIndex = kAffixMA;
            m_MainTechIndex = t;
            // VOL needs no calculation here, so m_techIndex keeps its previous type.
            if (t != TechIndex::VOL) {
                m_techIndex.setTechType(t);
                m_techIndex.calculate();
            }
        }
        // The price box is scaled to the lines over it: a new overlay brings its own range at once.
        if (m_AffixTechIndex != overlay) calcPriceMaxMin();
        if (changed) RedrawView(false);
    }
    OnMoveWinBtnClick(nullptr);
    return 0;
}

// ---- gestures ---------------------------------------------------------------------------------------------

int KLineCtrl::cursorIndexAt(float x) const {
    // With the area starting at 68, bars 6 wide and m_nIndexFrom 350, x 100 gives 350 + 5 = 355.
    const int i = m_nIndexFrom + (m_ksize[0] > 0 ? chart::truncSat((x - m_ActBox.minX()) / m_ksize[0]) : 0);
    // An empty range ends one below its start, and std::clamp requires ordered bounds, hence the
    // inner max.
    return std::clamp(i, m_nIndexFrom, std::max(m_nIndexFrom, m_nIndexTo));
}

void KLineCtrl::handleTapFrom_(ui::GestureRecognizer* recognizer) {
    m_cursor.tap(recognizer ? recognizer->view() : nullptr);
    OnMoveWinBtnClick(nullptr);
    // Takes the focus so that the arrow keys reach keyPressed.
    becomeFirstResponder();
}

void KLineCtrl::handleDblTapFrom_(ui::GestureRecognizer*) {
    if (auto d = delegateAs<EvtDblClickTarget>()) d->EvtDblClick(this, nullptr);
}

void KLineCtrl::handleLongPressFrom(ui::GestureRecognizer* recognizer) {
    if (!recognizer) return;
    m_cursor.press(*recognizer);
    becomeFirstResponder();
}

// The surface under the finger decides: on the cursor surface a pan drags the cursor, on the chart
// surface it scrolls or swipes.
void KLineCtrl::handlePanFrom(ui::PanGestureRecognizer& recognizer) {
    ui::View* v = recognizer.view();
    if (v == m_cursorView.get()) {
        m_cursor.drag(recognizer.locationInView(v));
    } else if (v == m_frView.get()) {
        panOnChart(recognizer.state(), recognizer.locationInView(v), recognizer.numberOfTouches());
    }
}

// m_lockMove holds what the gesture has become: 0 undecided, 1 one-finger swipe, 2 two-finger
// scroll, 3 swipe already reported. It is settled once, so a finger added or lifted later does not
// turn a swipe into a scroll.
void KLineCtrl::panOnChart(ui::GestureState state, cg::Point location, size_t touches) {
    if (state == ui::GestureState::Began) {
        m_touchPos = location;
        m_oldOffset = m_priorOffset = m_offset;
        m_lockMove = 0;
    } else if (state == ui::GestureState::Changed) {
        const int dx = chart::truncSat(m_touchPos.x - location.x);
        if (m_lockMove == 0) {
            if (touches == 2) m_lockMove = 2;
            else if (touches == 1) m_lockMove = 1;
        }
        if (m_lockMove == 2) {
            if (std::abs(dx) > std::max(m_ksize[0], 10.0f)) {
                // Always counted from the offset at the start, so rounding does not add up. Moving
                // 60 to the right with bars 6 wide gives dx -60 and an offset 10 higher, which
                // shows older bars.
                scrollTo(chart::truncSat(m_oldOffset - dx / m_ksize[0]));
                m_priorOffset = m_offset;
            }
        } else if (m_lockMove == 1) {
            if (std::abs(dx) > 50) {
                if (auto d = delegateAs<OnMCETarget>()) {
                    d->OnMCE(this, dx);
                    // Stops further reports, so the container gets one OnMCE for each swipe.
                    m_lockMove = 3;
                }
            }
        }
    } else if (state == ui::GestureState::Ended) {
        // Fewer than five older bars are left out of sight, so more are fetched before the user
        // runs out.
        if (m_lockMove == 2 && getMaxOffset() - m_offset < 5) loadOlderBars();
    }
}

void KLineCtrl::handlePinchFrom(ui::GestureRecognizer* recognizer) {
    auto* pinch = dynamic_cast<ui::PinchGestureRecognizer*>(recognizer);
    if (pinch) pinchOnChart(pinch->state(), pinch->scale());
}

// m_ksize holds the current width in [0], the last drawn width in [1] and the width at the start
// in [2]. The scale is relative to the start of the gesture, so it multiplies [2].
void KLineCtrl::pinchOnChart(ui::GestureState state, double scale) {
    if (state == ui::GestureState::Began) {
        m_ksize[2] = m_ksize[1] = m_ksize[0];
    } else if (state == ui::GestureState::Changed) {
        float k = float(m_ksize[2] * scale);
        k = std::max(k, getMinKSize());
        // Applied after the minimum, so the maximum wins when a few bars would need to be wider
        // than kMaxKSize to fill the area.
        k = std::min(k, kMaxKSize);
        m_ksize[0] = clampf(k, 0.01f, kMaxKSize);
        // Compares four decimals, so 6.00001 and 6.00002 cause no redraw. [1] moves only with a
        // redraw, so small steps add up until they show.
        if (chart::truncSat(m_ksize[0] * 10000.0) != chart::truncSat(m_ksize[1] * 10000.0)) {
            RedrawView(true);
            m_ksize[1] = m_ksize[0];
        }
    } else if (state == ui::GestureState::Ended) {
        if (getMaxOffset() - m_offset <= 4) loadOlderBars();
    }
}

// Stops at both ends of the data and skips the redraw when the offset does not change.
void KLineCtrl::scrollTo(int offset) {
    offset = std::clamp(offset, 0, getMaxOffset());
    if (offset == m_offset) return;
    m_offset = offset;
    RedrawView(true);
}

// ---- mouse and keys ---------------------------------------------------------------------------------------

void KLineCtrl::scrollWheel(const ui::WheelEvent& wheel) {
    if (m_klineList->empty() || m_ksize[0] <= 0) return;
    if (wheel.dx != 0) {
        // Movement of less than one bar is carried over to the next event: a rest of 15 with bars
        // 6 wide scrolls 2 bars and keeps 3.
        m_wheelRest -= wheel.dx * kWheelPan;
        const int bars = chart::truncSat(m_wheelRest / m_ksize[0]);
        m_wheelRest -= bars * double(m_ksize[0]);
        scrollTo(m_offset + bars);
        if (wheel.dx < 0 && getMaxOffset() - m_offset < 5) loadOlderBars();
    } else if (wheel.dy != 0) {
        // Each wheel event is a complete pinch starting from the current width. The power makes
        // opposite turns cancel out, as long as no width limit is reached.
        pinchOnChart(ui::GestureState::Began, 1);
        pinchOnChart(ui::GestureState::Changed, std::pow(kWheelZoom, wheel.dy));
        pinchOnChart(ui::GestureState::Ended, 1);
    }
}

void KLineCtrl::keyPressed(ui::Key key) {
    if (key != ui::Key::Left && key != ui::Key::Right) {
        VCtrlB::keyPressed(key);
        return;
    }
    // Only the chart in view takes the keys (a container hides it behind another tab).
    if (!isViewLoaded() || !view()->window() || view()->isHidden()) return;
    moveCursor(key == ui::Key::Left ? -1 : 1);
}

void KLineCtrl::moveCursor(int step) {
    if (m_klineList->empty()) return;
    // A hidden cursor first appears on the newest visible bar, whichever key was pressed.
    const int i = cursorShown() ? m_CurIndex + step : m_nIndexTo;
    if (i < m_nIndexFrom) {
        scrollTo(m_offset + (m_nIndexFrom - i));
        if (getMaxOffset() - m_offset < 5) loadOlderBars();
    } else if (i > m_nIndexTo) {
        scrollTo(m_offset - (i - m_nIndexTo));
    }
    // Reads the range again after scrolling. At either end of the data nothing scrolls, and the
    // clamp keeps the cursor on the last bar there.
    const int at = std::clamp(i, m_nIndexFrom, m_nIndexTo);
    const KLineItem& bar = *(*m_klineList)[size_t(at)];
    // The half puts the cursor in the middle of the bar, where cursorIndexAt finds the same index
    // again.
    const double x = m_ActBox.minX() + (at - m_nIndexFrom + 0.5) * m_ksize[0];
    // Where the cursor's price box reads the close (the inverse of its reading).
    const double span = double(m_nMaxPrice) - m_nMinPrice, h = m_MainAct.height();
    // A flat or empty price range puts the cursor at half height. For a range of 1100 to 1300, a
    // close of 1250 gives 0.75.
    const double share = span > 0 ? std::clamp((bar.closeprice - m_nMinPrice) / span, 0.0, 1.0) : 0.5;
    m_cursor.show(cg::Point(x, m_MainAct.minY() + h - share * (h - 1)), at);
}

void KLineCtrl::loadOlderBars() {
    // Once the first bar is held there is nothing older, and without this test each scroll to the
    // old end would send another request.
    if (QuoteReq::KLineFirstBarHeld(*StkKLineDict, KLineType)) {
        ns::Log("handlePanFrom:已得到第一根K线，不再请求");
        return;
    }
    RetrenchReqKline(false);
    ns::Log("handlePanFrom:数据不够用，重新请求。");
}
