#pragma once
// The tick list of the detail page (tab "明 细"): every trade of the day for the shown instrument, loaded
// 30 ticks per request (the newest first, then backwards until the day is held), kept up to date by a
// refresh timer once loaded, and drawn in as many newspaper columns as fit, scrolled by vertical drags. A
// horizontal drag of more than 50 points is passed to the page as a swipe. Futures ticks also show the
// change of open interest and the trade kind.
//
// The detail page creates it, adds its view to its main area, hands it the busy indicator, and calls
// ChangeStock after each static quote, UpdateLock while another instrument opens, SetHorOrVer for layout
// and killObject at tear-down.
#include <string>
#include <vector>

#include "foundation/value.h"
#include "quote/QuoteRequester.h"
#include "quote/StockBasicInf.h"
#include "toolkit/util.h"
#include "ui/VCtrlB.h"

class LoadingCtrl;

class CJMXCtrl : public VCtrlB, public PanGestureTarget {
public:
    static constexpr int kCellWidth = 230;
    static constexpr int kCellHeight = 22;
    static constexpr int kPage = 30;

    static ns::Ref<CJMXCtrl> create() { return std::make_shared<CJMXCtrl>(); }
    CJMXCtrl();
    ~CJMXCtrl() override;

    void setTheLoadingCtrl(ns::Weak<LoadingCtrl> ctrl) { theLoadingCtrl_ = std::move(ctrl); }
    ns::Ref<LoadingCtrl> theLoadingCtrl() const { return theLoadingCtrl_.lock(); }

    void ChangeStock(const ns::Ref<StockBasicInf>& stock);
    void UpdateNet();
    void ReqNetData();
    // Rebuilds every display row from the ticks and redraws.
    void RedrawView(bool recalc = true);
    // One row per tick: cells "text|0xcolour|align|width".
    void CreateFBLShowArr(std::vector<std::vector<std::string>>& rows) const;
    void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params);
    // Drops the list's queued requests (another instrument is opening).
    void cancelRequests() { m_quote.cancel(); }

    void loadView() override;
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void ResetRect(const cg::Rect& rect) override;
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    void handlePanFrom(ui::PanGestureRecognizer& recognizer) override;
    // The drag steps with their locations in the view (the recogniser calls this; tests drive it too).
    void panOnList(ui::GestureState state, cg::Point location);
    void killObject() override;

    ns::Ref<StockBasicInf> m_basicInf;
    cg::Color m_BackColor = 0xFFFF0000;
    int m_RefurbishTime = 50;
    bool UpdateLock = false;
    // The tick requests and the refresh timer (from the first ChangeStock on).
    QuoteRequester m_quote{"CJMXReq", [this](const QuoteReply& r) { OnNetDataBack(r.reqType, r.params); }};
    ns::Ref<ns::Dictionary> m_StkPKIDict;
    std::vector<std::vector<std::string>> m_DataForDisplay;
    int m_tmpAllCount = 0;
    int m_Inited = 0;  // 0 waiting for the first reply, 1 loading older ticks, 2 loaded
    cg::Size m_ItemViewSize;
    cg::Size m_ItemViewCount;
    cg::Size m_ItemViewMod;
    int m_IndexRow = 0;
    int m_IndexRowBak = 0;
    int m_OneScreenCount = 0;
    bool m_bIsQH = false;
    cg::Point m_touchPos;
    int m_lockMove = 0;  // 0 undecided, 1 scrolling, 2 swipe, 3 swipe reported
    bool m_loaddraw = false;

private:
    bool visible() const;
    int tickCount() const;
    // The day is held (or no more can come): refreshes may start.
    void finishLoad();
    ns::Weak<LoadingCtrl> theLoadingCtrl_;
    int m_heldAtRequest = -1;  // ticks held when the older page in flight was asked for
};
