#pragma once
// The K-line (candlestick) chart of one instrument: eight bar periods, prices unadjusted or adjusted for
// ex-rights events, moving averages or Bollinger bands over the bars, volume or one indicator in a lower
// box, zoom, scroll, a cursor with a detail window, and older bars fetched when the user scrolls to the
// oldest end. The bars of every period shown are cached per instrument.
//
// Embedding: create with ns::Ref<KLineCtrl> = KLineCtrl::create(); set m_VolFAble / m_PriceFAble before the
// view loads, set theDelegate (the container; it may implement EvtDblClickTarget and OnMCETarget), add
// view() to the container's view, lay it out with SetHorOrVer(rect) (again on rotation), and hand it the
// instrument with ChangeStock() once the static quote has arrived. Set UpdateLock while hidden or while the
// instrument is about to change; drop its queued requests with DataPool::DelRequestByAppID(nullopt, chart)
// (or CancelRequests()) when the instrument changes or the container closes, and call killObject() before
// releasing it (which drops them too).
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartCommon.h"
#include "chart/TechIndex.h"
#include "foundation/value.h"
#include "quote/DataPoolProtocol.h"
#include "quote/QuoteRequester.h"
#include "quote/QuoteItems.h"
#include "quote/StockBasicInf.h"
#include "ui/VCtrlB.h"

class AidTxtBtn;
class VGroupTxtBtn;
namespace chart {
class PixelCanvas;
}

class KLineCtrl : public VCtrlB,
                  public DataPoolProtocol,
                  public UIBTapTarget,
                  public UIBDblTapTarget,
                  public UIBPinchTarget,
                  public UIBLongPressTarget,
                  public PanGestureTarget {
public:
    static constexpr int kMaxBarsPerRequest = 200;
    static constexpr float kMaxKSize = 15.0f;
    static constexpr int kAffixMA = 4096;

    static ns::Ref<KLineCtrl> create() { return std::make_shared<KLineCtrl>(); }
    KLineCtrl();
    ~KLineCtrl() override;

    // ---- model and requests -----------------------------------------------------------------------------
    // Shows another instrument (drops every cached period), asks for its first page and starts the
    // refresh timer once.
    void ChangeStock(const ns::Ref<StockBasicInf>& stock);
    // Drops the chart's queued requests (the reply of one in flight is discarded); the timer keeps running.
    void CancelRequests() { m_quote.cancel(); }
    // The refresh timer's action.
    void UpdateNet();
    // The K-line request of the current period: NO asks for the first page or older bars, YES for the bars
    // elapsed since the last request of this period.
    void RetrenchReqKline(bool refresh);
    void ReqExright();
    // YES rebuilds the shown bars and every line from the cache, then redisplays; NO only redisplays.
    void RedrawView(bool recalc);
    void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params) override;

    // ---- ex-rights adjustment -----------------------------------------------------------------------------
    // One cumulative factor per event (mode 1 forward, 2 backward; another mode leaves out empty).
    static void calcExrightData(std::vector<ns::Ref<StockExrightItem>>& out,
                                const std::vector<ns::Ref<NewExrightItem>>& events, int mode);
    // Rewrites the shown prices and flags of every bar from its received prices. Needs one bar and one
    // event at least (nothing happens otherwise); the period does not enter the computation.
    static void calcKLineExrightData(const KLineBars& bars, const std::vector<ns::Ref<NewExrightItem>>& events,
                                     int mode, int period, int decimal);

    // ---- layout, lists, gestures --------------------------------------------------------------------------
    void loadView() override;
    void ResetRect(const cg::Rect& rect) override;
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void killObject() override;
    void viewDidUnload() override;
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    void SetAidTxtBtnStyle(AidTxtBtn& btn);
    int getMaxOffset() const;
    float getMinKSize() const;
    void calcKlineFrTo();
    void calcPriceMaxMin();
    // A button opens its list and closes the others; null closes all three.
    int OnMoveWinBtnClick(UIB* sender);
    int OnKLPMClick(VGroupTxtBtn* list);
    int OnKLCQMClick(VGroupTxtBtn* list);
    int OnTIMClick(VGroupTxtBtn* list);
    void handleTapFrom_(ui::GestureRecognizer* recognizer) override;
    void handleDblTapFrom_(ui::GestureRecognizer* recognizer) override;
    void handleLongPressFrom(ui::GestureRecognizer* recognizer) override;
    void handlePanFrom(ui::PanGestureRecognizer& recognizer) override;
    void handlePinchFrom(ui::GestureRecognizer* recognizer) override;
    // The pan and pinch steps with their locations (the recognisers call these; tests drive them too).
    void panOnChart(ui::GestureState state, cg::Point location, size_t touches);
    void pinchOnChart(ui::GestureState state, double scale);

    // ---- mouse and keys (a desktop's stand-ins for the gestures) ----------------------------------------------
    // A wheel notch zooms as a pinch by kWheelZoom; a sideways notch (Shift turns the wheel sideways) scrolls
    // as a two-finger pan of kWheelPan points, to the older bars for a step left.
    static constexpr double kWheelZoom = 1.25;
    static constexpr double kWheelPan = 60;
    void scrollWheel(const ui::WheelEvent& wheel) override;
    // A click on the chart gives it the arrow keys: left and right move the cursor by one bar.
    bool canBecomeFirstResponder() const override { return true; }
    void keyPressed(ui::Key key) override;
    // Moves the cursor by `step` bars (first shown on the newest bar in view), scrolling when it passes the
    // bars in view; the cross-hair stands on the bar's close.
    void moveCursor(int step);
    // Shows the bars `offset` from the newest one (held within the history), rebuilt when that changes.
    void scrollTo(int offset);

    // ---- drawing ------------------------------------------------------------------------------------------
    void drawBackground(cg::Context& ctx, const cg::Rect& rect);
    void drawPriceText(cg::Context& ctx, const cg::Rect& rect);
    void drawKVolLine(cg::Context& ctx, const cg::Rect& rect);
    void drawKLS(cg::Context& ctx, const KLineItem& k, const KLineItem* oldK, float X);
    void drawDetialWin(cg::Context& ctx, const cg::Rect& rect);
    void drawCursor(cg::Context& ctx, const cg::Rect& rect);
    // The nine rows of the detail window of bar i: label|value texts and their colours.
    void detailRows(int i, std::vector<std::string>& texts, std::vector<cg::Color>& colours) const;
    // The texts of bar i in the legend strip over the price box (lower: over the lower box), in their order.
    struct LegendItem {
        std::string text;
        cg::Color colour;
    };
    std::vector<LegendItem> legendItems(int i, bool lower) const;

    // ---- fields -------------------------------------------------------------------------------------------
    ns::Ref<StockBasicInf> m_basicInf;
    cg::Color m_BackColor = 0xFFFF0000;
    int m_RefurbishTime = 50;
    ns::Ref<UIB> m_frView;
    ns::Ref<UIB> m_cursorView;
    ns::Ref<AidTxtBtn> m_KLPBtn;
    ns::Ref<AidTxtBtn> m_KLCQBtn;
    ns::Ref<AidTxtBtn> m_TIBtn;
    ns::Ref<VGroupTxtBtn> m_KLPMBtn;
    ns::Ref<VGroupTxtBtn> m_KLCQMBtn;
    ns::Ref<VGroupTxtBtn> m_TIMBtn;
    cg::Point m_touchPos;
    cg::Rect m_MainBox, m_VolBox, m_VolAct, m_ActBox, m_MainAct;
    std::shared_ptr<KLineBars> m_klineList;
    static const std::array<cg::Color, 6> m_maColors;
    static const std::array<int, 9> m_TechTypes;
    bool m_VolFAble = true;
    bool m_PriceFAble = true;
    CMA m_maList;
    CVOLMA m_volmaList;
    TechIndex m_techIndex;
    TechIndex m_bollList;
    bool UpdateLock = false;
    // Time of the last K-line request of each period (seconds since 1970). One time shared by all periods
    // would let a switch to a long-unseen period ask for two bars and replace its cached history with them.
    std::map<int, double> m_UDSTime;
    ns::Ref<ns::Dictionary> StkKLineDict;
    float m_ksize[3] = {8.0f, 8.0f, 8.0f};
    int m_offset = 0;
    int m_oldOffset = 0;
    int m_priorOffset = 0;
    int m_CurIndex = 0;
    int m_nMaxPrice = 0, m_nMinPrice = 0;
    int m_nMaxVol = 0, m_nMinVol = 0;
    int KLineType = 7;
    int m_AffixTechIndex = kAffixMA;
    int m_MainTechIndex = 1;
    int m_nIndexFrom = 0, m_nIndexTo = 0;
    int m_exrightType = 0;
    int m_lockMove = 0;
    chart::Cursor m_cursor{m_frView, m_cursorView, m_touchPos, m_CurIndex, m_ActBox,
                           [this](float x) { return cursorIndexAt(x); }};

    // Seconds per bar of a period (0: none, the refresh count is then 1 before clamping).
    static int secondsPerBar(int ktype);
    // The period of a list item (0..7), and the item of a period (-1 for none).
    static int periodOfItem(int item);
    static int itemOfPeriod(int ktype);
    bool isFund() const;
    bool cursorShown() const;
    void hideCursor();
    int cursorIndexAt(float x) const;

private:
    // drawKLS for a bar narrower than a pixel, on a canvas; the ex-rights mark of a bar at X.
    void drawNarrowBar(chart::PixelCanvas& canvas, const KLineItem& k, const KLineItem* oldK, float X);
    void drawExrightMark(cg::Context& ctx, const KLineItem& k, float X);
    // The pixels of the canvas for bars narrower than a pixel, kept from one redraw to the next.
    std::vector<uint32_t> m_canvasPixels;
    // Sideways wheel travel in points not yet a whole bar (a trackpad sends small steps).
    double m_wheelRest = 0;
    // The chart's requests, its refresh timer and the pool. The queue knows the requests by the chart
    // itself, so that containers can drop them by its address.
    QuoteRequester m_quote{"KLine", *this};
    ns::Ref<ns::Array> cachedList(int ktype) const;
    std::vector<ns::Ref<NewExrightItem>> exrightEvents() const;
    void loadOlderBars();
    void sendByStkCode(int32_t type, const ns::Ref<ns::Dictionary>& params);
};
