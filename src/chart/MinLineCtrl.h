#pragma once
// The minute-line (intraday) chart of one instrument: a price line, an average-price line and per-minute
// volume bars on a time axis built from the market's trading sessions (across midnight where a session
// does), with price, percent and volume scales, a cursor with a detail line, and swipe and double tap passed
// to the container. An open-end fund shows its net-value series without a volume box.
//
// Embedding: create with MinLineCtrl::create(); the container becomes theDelegate (it receives the
// instrument's dynamic quote replies, 2940, through the requester it hands over as a ChartQuoteHost, or as a
// DataPoolProtocol itself, and may implement EvtDblClickTarget and OnMCETarget), switches SelfUpdateAble
// on, adds view(), lays it out with SetHorOrVer(rect) (again on rotation) and hands it the instrument with
// ChangeStock() once the static quote has arrived (null empties the chart). Set UpdateLock while hidden or
// while the instrument is about to change; drop its queued requests with
// DataPool::DelRequestByAppID(nullopt, chart) (or CancelRequests()) when the instrument changes or the
// container closes; call killObject() before releasing it (which drops them too). m_cursorView can be
// hidden by the container.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartCommon.h"
#include "foundation/value.h"
#include "quote/DataPoolProtocol.h"
#include "quote/QuoteRequester.h"
#include "quote/QuoteItems.h"
#include "quote/StockBasicInf.h"
#include "ui/VCtrlB.h"

class MinLineCtrl : public VCtrlB,
                    public DataPoolProtocol,
                    public UIBTapTarget,
                    public UIBDblTapTarget,
                    public UIBLongPressTarget,
                    public PanGestureTarget {
public:
    static ns::Ref<MinLineCtrl> create() { return std::make_shared<MinLineCtrl>(); }
    MinLineCtrl();
    ~MinLineCtrl() override;

    // ---- model and requests -----------------------------------------------------------------------------
    void ChangeStock(const ns::Ref<StockBasicInf>& stock);
    void UpdateNet();
    void ReqNetData();
    // Drops the chart's own queued requests (the reply of one in flight is discarded); the timer keeps
    // running. The container's dynamic quote is the container's to drop.
    void CancelRequests() { m_quote.cancel(); }
    void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params) override;
    void RedrawView(bool recalc);
    void calcMaxMinPriceVol();

    // ---- layout and drawing -------------------------------------------------------------------------------
    void loadView() override;
    void ResetRect(const cg::Rect& rect) override;
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void killObject() override;
    void viewDidUnload() override;
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    void drawBackground(cg::Context& ctx, const cg::Rect& rect);
    void drawMinVolLine(cg::Context& ctx, const cg::Rect& rect);
    void drawPriceText(cg::Context& ctx, const cg::Rect& rect);
    void drawDetialWin(cg::Context& ctx, const cg::Rect& rect);
    // The items of the detail window's header for the point at `index`: label, value and the value's colour
    // (a fund's points are dated net values). None out of range.
    struct HeadItem {
        std::string label, value;
        cg::Color colour;
    };
    std::vector<HeadItem> detailItems(int index) const;
    void drawCursor(cg::Context& ctx, const cg::Rect& rect);
    // The x of each drawn minute (writes posX) and, through `draw`, its price, average and volume points.
    // Shared by the drawing and by anything that needs the minutes placed without a drawing pass.
    void placeMinutes(const std::function<void(const StkMinLineItem& m, float x, int32_t P, int32_t A)>& draw);

    // ---- cursor and gestures ------------------------------------------------------------------------------
    int getXPosIndex(float x) const;
    void handleTapFrom_(ui::GestureRecognizer* recognizer) override;
    void handleDblTapFrom_(ui::GestureRecognizer* recognizer) override;
    void handleLongPressFrom(ui::GestureRecognizer* recognizer) override;
    void handlePanFrom(ui::PanGestureRecognizer& recognizer) override;
    void panOnChart(ui::GestureState state, cg::Point location);

    // ---- fields -------------------------------------------------------------------------------------------
    ns::Ref<StockBasicInf> m_basicInf;
    cg::Color m_BackColor = 0xFFFF0000;
    int m_RefurbishTime = 50;
    ns::Ref<UIB> m_frView;
    ns::Ref<UIB> m_cursorView;
    cg::Point m_touchPos;
    int m_lockMove = 0;
    cg::Rect m_MainBox, m_VolBox, m_VolAct, m_ActBox, m_MainAct;
    ns::Ref<ns::Array> m_mlineList;
    int m_CurIndex = 0;
    int m_nMaxPrice = 0, m_nMinPrice = 0;
    int m_nMaxVol = 0;
    int m_maxMinCount = 241;
    bool m_VolFAble = true;
    bool m_PriceFAble = true;
    bool m_PercentFAble = false;
    bool UpdateLock = false;
    ns::Ref<ns::Dictionary> StkMLineDict;
    bool SelfUpdateAble = false;
    chart::Cursor m_cursor{m_frView, m_cursorView, m_touchPos, m_CurIndex, m_ActBox,
                           [this](float x) { return getXPosIndex(x); }};

    bool isFund() const;
    bool cursorShown() const { return m_cursor.shown(); }
    StkMinLineItem* minute(size_t i) const;

private:
    // The chart's requests, its refresh timer and the pool. The queue knows the requests by the chart
    // itself, so that containers can drop them by its address.
    QuoteRequester m_quote{"MinLine", *this};
    // The dynamic quote, asked for on the container's behalf.
    void sendDynamicForContainer();
    // Minutes are placed (posX) when laid out, so a touch before any drawing pass still finds them.
    void placeIfNeeded();
    bool placed_ = false;
    // The volume box as the container set it; a fund hides it only while the fund is shown.
    bool volWanted_ = true;
};
